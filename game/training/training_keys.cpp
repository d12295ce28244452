/*
 * Listens for named keys while enabled and selects a training, through the tab command if
 * something answers it and otherwise by writing the mode asset.
 */
#include "game/training/training_keys.h"

#include "corelib/api_system.h"
#include "engine/render/input.h"
#include "varasset/vasset.h"

namespace game {

void TrainingKeys::HandleKey(const std::string& key) {
    std::string training = key == "1" ? "run" : key == "2" ? "shoot" : "";
    if (training.empty()) return;
    if (corelib::ApiSystem::Has(CMD_PressTrainingTab.id))
        corelib::ApiSystem::Execute(CMD_PressTrainingTab, training);
    else if (mode)
        mode->Value(training);
}

void TrainingKeys::OnEnable() {
    // A handler_ of 0 means not registered, so enabling twice adds no second handler.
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
