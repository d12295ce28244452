#include "game/training/training_keys.h"

#include "engine/render/input.h"
#include "varasset/vasset.h"

namespace game {

void TrainingKeys::HandleKey(const std::string& key) {
    if (!mode) return;
    if (key == "1") mode->Value(std::string("run"));
    if (key == "2") mode->Value(std::string("shoot"));
}

void TrainingKeys::OnEnable() {
    if (handler_) return;
    handler_ = engine::Input::Current().AddKeyHandler([this](const std::string& key) { HandleKey(key); });
}

void TrainingKeys::OnDisable() {
    if (handler_) engine::Input::Current().RemoveKeyHandler(handler_);
    handler_ = 0;
}

void TrainingKeys::Declare(engine::ComponentType<TrainingKeys>& t) {
    t.Field("mode", &TrainingKeys::mode);
}

}  // namespace game
