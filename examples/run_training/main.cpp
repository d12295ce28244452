// The run training alone: the stickman runs the park track, jumps the
// obstacles of his exercise level and fails one in every budget + 1 unless
// you tap. Click, touch or press space to tap; the label shows the free
// jumps left and the speed factor.
//   example_run_training                                  a window
//   example_run_training --screenshot shot.png --frames N headless, one PNG
//   ... --auto-tap                                        taps by itself, six times a second
//   ... --ability N --exercise N                          the hero's run stats
// The objects are those of training_run.json beside this file: what the
// game scene holds for the run training.
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "corelib/collections.h"
#include "corelib/easy_pool.h"
#include "engine/audio/audio.h"
#include "engine/content/templates.h"
#include "engine/content/tree.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/training/run_controller.h"
#include "game/training/tap_control.h"
#include "services/sound/easy_sound.h"

using namespace engine;

namespace {

struct Options {
    bool autoTap = false;
    int ability = 2;
    int exercise = 10;
};

// Taps the training's tap area by itself, as a steady player would.
class AutoTapper : public Component {
public:
    game::TJ_Controller* run = nullptr;
    void Update() override {
        wait_ -= GameTime().deltaTime;
        if (wait_ > 0) return;
        wait_ = 1.0f / 6;
        if (game::ControlTapTap* tap = run->_controlTapTap.get()) tap->HandleUseTap();
    }

private:
    float wait_ = 0;
};

class Hud : public Component {
public:
    game::TJ_Controller* run = nullptr;
    Text* label = nullptr;
    void LateUpdate() override {
        char text[96];
        std::snprintf(text, sizeof text, "free jumps %d / %d     speed x%.1f", run->m_nJumpSuccess,
                      run->m_totalJumpSuccess, run->_factorSpeed);
        label->text = text;
    }
};

std::unique_ptr<corelib::SoundCollector> effects;

// The sound library the game scene holds, with the clips the run plays.
void Sounds(Context& ctx, bool headless) {
    auto& audio = AudioSystem::Current();
    auto backend = headless ? nullptr : MakeSdlAudioBackend();
    audio.SetBackend(backend ? std::move(backend) : MakeSilentAudioBackend());
    audio.LoadRecipes(ctx.paths().content / "audio");
    effects = std::make_unique<corelib::SoundCollector>("Sounds.Run");
    for (const char* name : {"Jump", "JumpFail", "Tap"})
        if (AudioClip* clip = audio.FindClip(name)) effects->list.emplace_back(clip);
    auto& library = CurrentWorld().CreateObject("EasySound");
    library.AddComponent<services::EasySound>().sounds.emplace_back(effects.get());
}

void Build(Context& ctx, const examples::ExampleRun& run, const Options& o) {
    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
    ctx.paths().persistentData = std::filesystem::temp_directory_path() / "stickduel-run-example";
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) return;
    if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    if (game::UserInfo* user = game::GlobalVA::userInfo()) {
        user->GetTrainingStat("ability", "run")->level = o.ability;
        user->GetTrainingStat("exercise", "run")->level = o.exercise;
    }
    corelib::EasyPool::Initialize();
    Sounds(ctx, run.headless);

    auto tree = BuildTree(ReadContentJson(STICKDUEL_EXAMPLE_DIR "/training_run.json"), nullptr,
                          {"training_run.json", ""});
    auto* training = tree.roots.front()->GetComponent<game::TJ_Controller>();
    training->StandardAlone();
    Input::Current().MapKeyToTap("space", {270, 480});

    auto& canvas = examples::ui::CanvasRoot("Hud", false);
    canvas.GetComponent<Canvas>()->sortingOrder = 10;
    auto& label = examples::ui::Label(canvas, "state", {0.5f, 1}, {0, -60}, {500, 40}, "", 24,
                                      examples::ui::kInk, true);
    auto& hud = canvas.AddComponent<Hud>();
    hud.run = training;
    hud.label = &label;
    if (o.autoTap) canvas.AddComponent<AutoTapper>().run = training;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--auto-tap"))
            o.autoTap = true;
        else if (!std::strcmp(argv[i], "--ability") && i + 1 < argc)
            o.ability = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--exercise") && i + 1 < argc)
            o.exercise = std::atoi(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    return examples::RunExample(static_cast<int>(rest.size()), rest.data(), "stickduel - run training",
                                [&o](Context& ctx, const examples::ExampleRun& run) { Build(ctx, run, o); });
}
