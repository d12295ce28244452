// The shoot training alone: the stickman on the shooting range fires at the
// targets on the beat; tap (click, or press space) to fire faster with both
// hands and break every target. The training's objects are the ones the game
// scene carries (shoot_training.json beside this file), started with
// StandardAlone.
//   example_shoot_training                            a window
//   example_shoot_training --screenshot shot.png      headless, one PNG
//   example_shoot_training --tapping --screenshot s.png --frames 200
//                                                     headless, tapping five times a second
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "corelib/collections.h"
#include "corelib/easy_pool.h"
#include "engine/audio/audio.h"
#include "engine/content/tree.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/input.h"
#include "examples/support/example_app.h"
#include "examples/support/game_example.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/training/tap_control.h"
#include "game/training/ts_controller.h"
#include "services/sound/easy_sound.h"

using namespace engine;

namespace {

// Starts the training once every object has woken, then taps for a headless
// run that asks for it; in a window, space taps.
class Director : public Component {
public:
    game::TS_Controller* training = nullptr;
    bool tapping = false;

    void Start() override {
        training->StandardAlone();
        keys_ = Input::Current().AddKeyHandler([this](const std::string& key) {
            if (key == "space") Tap();
        });
    }
    void Update() override {
        if (tapping && GameTime().frameCount % 12 == 0) Tap();
    }
    void OnDestroy() override { Input::Current().RemoveKeyHandler(keys_); }

private:
    void Tap() {
        if (game::ControlTapTap* tap = training->_controlTapTap.get()) tap->HandleUseTap();
    }
    int keys_ = 0;
};

void Build(Context& ctx, bool headless, bool tapping) {
    if (!examples::StartGameContent(ctx, headless)) return;
    examples::BuildObjects(STICKDUEL_EXAMPLE_DIR "/shoot_training.json", "shoot_training.json");
    SceneObject* root = CurrentWorld().Find("TrainingShoot");
    auto* training = root ? root->GetComponent<game::TS_Controller>() : nullptr;
    if (!training) return;
    auto& director = CurrentWorld().CreateObject("Director").AddComponent<Director>();
    director.training = training;
    director.tapping = tapping;
}

}  // namespace

int main(int argc, char** argv) {
    bool tapping = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--tapping"))
            tapping = true;
        else
            rest.push_back(argv[i]);
    }
    return examples::RunExample(static_cast<int>(rest.size()), rest.data(), "stickduel - shoot training",
                                [tapping](Context& ctx, const examples::ExampleRun& run) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx, run.headless, tapping);
                                });
}
