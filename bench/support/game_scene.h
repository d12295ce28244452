// The shipped game scene (content/scenes/1.json) as the benchmarks of whole
// screens see it: built once in its own context on the recording offscreen
// renderer, started by its main controller, and run until the current
// training shows. The player's money is the bench's own (the money commands
// answer from `money`), so the record is never saved and a test of the money
// path cannot fill the disk. Screens are the scene's registered views; any
// view can be shown alone over the training.
#pragma once
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/frame_replay.h"
#include "corelib/api_system.h"
#include "engine/content/scenes.h"
#include "engine/core/world.h"
#include "engine/render/input.h"
#include "engine/ui/view.h"
#include "game/progress/user_info.h"
#include "game/progress/user_info_asset.h"

namespace bench {

class GameScene {
public:
    static constexpr int kStartFrames = 90;   // the controller's start and the first training's fade
    static constexpr int kSettleFrames = 45;  // a screen's show animation and its own first moves
    static constexpr glm::vec2 kTapPoint{270, 480};

    std::unique_ptr<engine::Context> ctx;
    RecordingRenderer* renderer = nullptr;
    long long money = 12000;
    int idleMoney = 12;
    std::string error;

    ~GameScene() { ctx.reset(); }

    // False with `error` set when the scene does not come up.
    bool Open(const char* contentDir, const char* dataName) {
        using namespace engine;
        ctx = std::make_unique<Context>();
        renderer = OpenGame(*ctx, contentDir, dataName, error);
        if (!renderer) return false;
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetUserMoney,
                                       [this] { return static_cast<int>(money); });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetIdleMoney, [this] { return idleMoney; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_ChangeUserMoney, [this](int amount) {
            if (money + amount < 0) return false;
            money = std::min<long long>(money + amount, INT_MAX);
            return true;
        });
        // The record's other commands (training stats, settings) as the game has them.
        if (auto* record = dynamic_cast<game::UserInfoAsset*>(game::GlobalVA::userInfoAsset())) {
            record->OnLoad();
            record->VerifyDataUser();
            // A returning player past the tutorial: the scene comes up on the
            // training and the main base, not on a new player's dialogue
            // (the trainings wait for its end).
            record->info().missionInfo.confirm = true;
            record->info().statusTutorial = 1;
            record->info().scenaristTutorial = game::ScenaristTutorial::None;
        }
        InstallSceneBuilder(ctx->world(), ctx->paths().content / "scenes");
        ctx->world().LoadScene(1);
        for (int i = 0; i < kStartFrames; ++i) ctx->world().Frame();
        if (!ctx->world().Find("GameController")) {
            error = "the game scene did not load";
            return false;
        }
        if (ViewNames().empty()) error = "the game scene has no views";
        return error.empty();
    }

    // Every view the scene registered, by name.
    std::vector<std::string> ViewNames() const {
        auto names = engine::Views::Current().names();
        std::sort(names.begin(), names.end());
        return names;
    }

    // Hides every other view, shows `name` and plays its show through.
    // False with `error` set when it is not shown at the end.
    bool ShowAlone(const std::string& name) {
        auto& views = engine::Views::Current();
        engine::View* view = views.Find(name);
        if (!view) {
            error = "no view " + name;
            return false;
        }
        for (const auto& other : views.names())
            if (engine::View* v = views.Find(other); v && v != view) v->Hide();
        view->Show();
        for (int i = 0; i < kSettleFrames; ++i) ctx->world().Frame();
        if (view->state() != engine::ViewState::Shown) {
            error = name + " is not shown after its show";
            return false;
        }
        return true;
    }

    bool Shown(const std::string& name) const {
        engine::View* view = engine::Views::Current().Find(name);
        return view && view->state() == engine::ViewState::Shown;
    }

    // A frame; with `tapEvery` set, a tap on the training every that many frames.
    void Frame(int tapEvery = 0) {
        if (tapEvery && frames_ % tapEvery == 0) engine::Input::Current().InjectClick(kTapPoint);
        ++frames_;
        ctx->world().Frame();
    }
    long frames() const { return frames_; }

private:
    long frames_ = 0;
};

}  // namespace bench
