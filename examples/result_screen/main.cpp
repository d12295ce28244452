// The result screen on the shipped template and tables, after a win of
// mission 1 stage 3 over a plain arena: the stage on the mission bar and as
// a percentage, the reward, the advert and take buttons. At frame 60 the
// advert button is pressed and at 100 the simulated advert is watched to the end and the reward counts up to
// three times; the cash is paid and the screen closes. Taps work in the window.
//   example_result_screen                                    a window
//   example_result_screen --screenshot shot.png              headless, one PNG
//                                                            (--frames 110: counting)
#include <functional>
#include <memory>

#include "corelib/async.h"
#include "corelib/easy_pool.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/user_info.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/effect_cash.h"
#include "game/screens/view_complete.h"

using namespace engine;
using namespace examples::ui;

namespace {

// The player presses the advert button at frame 60; the advert ends,
// watched, at frame 100.
class Advert : public Component {
public:
    game::ViewComplete* screen = nullptr;
    std::function<void(bool)> pending;
    void Update() override {
        if (GameTime().frameCount == 60) screen->OnRewardButton();
        if (GameTime().frameCount == 100 && pending) std::exchange(pending, nullptr)(true);
    }
};

void Build(Context& ctx) {
    corelib::Async::Initialize();
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) return;
    if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    if (auto* record = dynamic_cast<game::UserInfoAsset*>(game::GlobalVA::userInfoAsset())) record->OnLoad();
    game::GlobalVA::userInfo()->missionInfo.mission = 1;
    game::GlobalVA::userInfo()->missionInfo.stage = 3;
    game::GlobalVA::userInfo()->missionInfo.confirm = true;

    auto& arena = CanvasRoot("ArenaCanvas", false);
    auto& sky = Backdrop(arena, "sky", Color::Hex(0xf4a259));
    Shape(sky, "skyLow", {0, -60}, {540, 280}, Color::Hex(0xf7c07a));
    Shape(sky, "ground", {0, -330}, {540, 300}, Color::Hex(0xe9c46a));

    auto& canvas = CurrentWorld().CreateObject("CompleteCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = 40;
    canvas.AddComponent<GraphicRaycaster>();
    auto& holder = CurrentWorld().CreateObject("Complete", &canvas);
    holder.SetActive(false);
    holder.AddComponent<RectTransform>().Stretch();
    auto& view = holder.AddComponent<View>();
    holder.AddComponent<GraphicRaycaster>();
    auto& screen = holder.AddComponent<game::ViewComplete>();
    auto& advert = holder.AddComponent<Advert>();
    advert.screen = &screen;
    screen.rewardAdShow = [&advert](std::function<void(bool)> done) { advert.pending = std::move(done); };
    screen.interShow = [] {};
    // The cash that flies from the reward into the counter, as in the game
    // scene, its pieces from the game's pool.
    corelib::EasyPool::Initialize();
    auto& burst = CurrentWorld().CreateObject("EffectMoney", &holder);
    burst.AddComponent<RectTransform>().Stretch();
    screen.effectMoney = &burst.AddComponent<game::EffectCash>();
    holder.SetActive(true);
    screen.StartController();
    view.Show();
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - result screen",
                                [](Context& ctx, const examples::ExampleRun&) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx);
                                });
}
