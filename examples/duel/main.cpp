// A whole gun duel of one mission and stage, from the intro cutscene to the
// battle-stop event: the fighters' records come from the level tables, the
// arena from the stage's fight. Tap (click, or press space) to run the
// rounds twice as fast. The duel's objects are the ones the game scene
// carries (duel.json beside this file).
//   example_duel --mission 2 --stage 4                 a window
//   example_duel --mission 5 --stage 1 --screenshot s.png
//                 headless: a frame from the middle of the rounds; exits 0
//                 once the battle-stop event is raised, 1 when the duel has
//                 not ended within 5 minutes of game time
//   --screenshot-at SECONDS   the screenshot at this much game time instead
//   --tapping     headless, tapping five times a second
#include <cstdio>
#include <cstdlib>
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
#include "engine/render/graphics.h"
#include "engine/render/input.h"
#include "examples/support/example_app.h"
#include "examples/support/game_example.h"
#include "game/battle/gd_controller.h"
#include "game/battle/gun_man.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/screens/view_ingame.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/tap_control.h"
#include "services/sound/easy_sound.h"
#include "varasset/vevent.h"

using namespace engine;

namespace {

constexpr float kGameTimeLimit = 5 * 60;

struct Options {
    int mission = 1;
    int stage = 1;
    bool tapping = false;
    std::string screenshot;
    float screenshotAt = -1;  // game seconds; below 0: after the hero's second shot
};

bool g_stopped = false;

// Starts the duel once every object has woken, as a fight request would:
// the HUD is built and the fight-request event refills both fighters'
// records and their panels. Takes the screenshot when the hero's second shot
// lands (or at the asked game time), and ends a headless run after the
// battle-stop event.
class Director : public Component {
public:
    game::GD_Controller* duel = nullptr;
    game::ViewIngame* hud = nullptr;
    Options options;
    bool headless = false;

    void Start() override {
        if (game::UserInfo* user = game::GlobalVA::userInfo()) {
            user->missionInfo.mission = options.mission;
            user->missionInfo.stage = options.stage;
        }
        if (hud) hud->StartController();
        varasset::VUtils::SafeTrigger(
            Assets::Current().FindAs<varasset::VEvent>("Game.ActionUserFightBattle"));
        if (duel->eventBattleStop) duel->eventBattleStop->AddListener(this, "stopped", [this] { Stopped(); });
        duel->SetUp();
        // After SetUp: the fighters' models, and their event hubs, exist now.
        for (auto* fighter : {duel->hero.get(), duel->enemy.get()})
            if (fighter)
                fighter->hero->AddEvent("shoot", varasset::Listener(this, "shot", [this] { Shot(); }));
        duel->Play();
        keys_ = Input::Current().AddKeyHandler([this](const std::string& key) {
            if (key == "space") Tap();
        });
    }
    void Update() override {
        if (options.tapping && GameTime().frameCount % 12 == 0) Tap();
        if (!options.screenshot.empty()) {
            bool at = options.screenshotAt >= 0 ? !shotTaken_ && GameTime().time >= options.screenshotAt
                                                : shotFrame_ > 0 && GameTime().frameCount == shotFrame_;
            if (at) {
                shotTaken_ = true;
                Graphics::Current().RequestScreenshot(options.screenshot);
            }
        }
        if (!headless) return;
        if (g_stopped && GameTime().time >= stoppedAt_ + 1.0f) CurrentWorld().RequestQuit();
        if (!g_stopped && GameTime().time > kGameTimeLimit) {
            std::fprintf(stderr, "The duel of mission %d stage %d has not ended within %g s of game time\n",
                         options.mission, options.stage, kGameTimeLimit);
            CurrentWorld().RequestQuit();
        }
    }
    void OnDestroy() override { Input::Current().RemoveKeyHandler(keys_); }

private:
    void Tap() {
        if (game::ControlTapTap* tap = duel->_controlTapTap.get()) tap->HandleUseTap();
    }
    void Shot() {
        // The hero's second shot is the third of the duel; a frame a little
        // after it shows the hit and its blood.
        if (++shots_ == 3) shotFrame_ = GameTime().frameCount + 6;
    }
    void Stopped() {
        // A duel over before the hero's second shot: its last frame instead.
        if (!shotTaken_ && options.screenshotAt < 0 && !options.screenshot.empty())
            Graphics::Current().RequestScreenshot(options.screenshot);
        g_stopped = true;
        stoppedAt_ = GameTime().time;
        std::fprintf(stderr, "Battle stopped after %.2f s of game time\n", stoppedAt_);
    }
    int keys_ = 0;
    int shots_ = 0;
    long shotFrame_ = 0;
    bool shotTaken_ = false;
    float stoppedAt_ = 0;
};

void Build(Context& ctx, const Options& options, bool headless) {
    if (!examples::StartGameContent(ctx, headless)) return;
    examples::BuildObjects(STICKDUEL_EXAMPLE_DIR "/duel.json", "duel.json");
    SceneObject* root = CurrentWorld().Find("BattleGunDuel");
    auto* duel = root ? root->GetComponent<game::GD_Controller>() : nullptr;
    if (!duel) return;
    auto& director = CurrentWorld().CreateObject("Director").AddComponent<Director>();
    director.duel = duel;
    director.options = options;
    director.headless = headless;
    if (SceneObject* hud = CurrentWorld().Find("HudCanvas/Ingame"))
        director.hud = hud->GetComponent<game::ViewIngame>();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool frames = false, headless = false;
    std::vector<std::string> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool value = i + 1 < argc;
        if (a == "--tapping") {
            options.tapping = true;
        } else if (a == "--mission" && value) {
            options.mission = std::atoi(argv[++i]);
        } else if (a == "--stage" && value) {
            options.stage = std::atoi(argv[++i]);
        } else if (a == "--screenshot" && value) {
            // Taken by the director in the middle of the rounds, not at the end.
            options.screenshot = argv[++i];
            headless = true;
        } else if (a == "--screenshot-at" && value) {
            options.screenshotAt = static_cast<float>(std::atof(argv[++i]));
        } else {
            frames = frames || a == "--frames";
            headless = headless || a == "--headless";
            rest.push_back(a);
        }
    }
    if (headless) {
        rest.push_back("--headless");
        // One frame more than the limit: the director ends the run first.
        if (!frames) rest.insert(rest.end(), {"--frames", std::to_string(int(kGameTimeLimit * 60) + 2)});
    }
    std::vector<char*> args;
    for (auto& s : rest) args.push_back(s.data());
    int code = examples::RunExample(static_cast<int>(args.size()), args.data(), "stickduel - gun duel",
                                    [&options](Context& ctx, const examples::ExampleRun& run) {
                                        examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                        Build(ctx, options, run.headless);
                                    });
    if (code != 0) return code;
    return headless && !g_stopped ? 1 : 0;
}
