// The money counter and a cash burst on the shipped templates: a reward card
// pays out in a burst of banknotes that fly into the counter at the top,
// each landing counting the money up; the idle income ticks in every second
// and the ring fills with its cycle, sparkling as it passes 65 per cent.
// The burst comes again two seconds after the last piece lands.
//   example_money                            a window
//   example_money --screenshot shot.png      headless, one PNG
//                                            (--frames 30: pieces bursting, the money mid-count)
#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"
#include "examples/support/game_example.h"
#include "examples/support/ui_kit.h"
#include "game/progress/user_info.h"
#include "game/screens/effect_cash.h"
#include "game/screens/resource_cash.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

using namespace engine;
using namespace examples::ui;

namespace {

constexpr int kReward = 1500;
constexpr int kIdle = 12;

// The player's money as the counter reads it, and what moves it: the idle
// income once a second (the ring's cycle), a share of the reward per piece landed.
class Wallet : public Component {
public:
    int money = 1200;
    game::ResourceCash* counter = nullptr;
    game::EffectCash* burst = nullptr;
    varasset::FloatAsset* fill = nullptr;

    void Pay(int amount) {
        money = static_cast<int>(std::min<long long>(static_cast<long long>(money) + amount, INT_MAX));
        counter->SetDirty();
    }
    void Update() override {
        cycle_ += GameTime().deltaTime;
        // A little after the start, so a short headless run catches the money counting.
        if (cycle_ >= 1.0f || (first_ && GameTime().frameCount == 22)) {
            cycle_ = first_ ? 0.37f : cycle_ - 1.0f;
            first_ = false;
            Pay(kIdle);
        }
        if (fill) fill->Value(cycle_);
    }
    void StartBurst() {
        burst->AddCallbackPiece([this] { Pay(kReward / 10); });
        burst->AddCallbackDone([this] { Tween::Delay(2.0f, [this] { StartBurst(); }).SetTarget(this); });
        burst->StartController();
    }

private:
    float cycle_ = 0.37f;
    bool first_ = true;
};

void Build(Context& ctx, bool headless) {
    if (!examples::StartGameContent(ctx, headless)) return;
    auto& assets = Assets::Current();
    auto& world = CurrentWorld();

    // The main base's look: the deep background, a reward card in the middle.
    auto& base = CanvasRoot("MainbaseCanvas", true);
    base.GetComponent<Canvas>()->sortingOrder = 20;
    auto& bg = Backdrop(base, "background", kNight);
    Shape(bg, "halo", {0, 40}, {420, 420}, kHalo, ImageShape::Ellipse);
    Shape(bg, "cardEdge", {0, 40}, {304, 184}, kEdge, ImageShape::RoundedRectangle, 24);
    Shape(bg, "card", {0, 40}, {300, 180}, Color::Hex(0x24305a), ImageShape::RoundedRectangle, 22);
    Label(bg, "title", {0, 90}, {280, 40}, "REWARD", 24, kMist);
    Label(bg, "amount", {0, 30}, {280, 56}, "+1.5K", 48, kGold);
    Label(bg, "hint", {0, -180}, {460, 30}, "Money flies to the counter and counts up", 18, kMist, false);

    // The screen's module with its empty counter holder at the top centre (24 px margin).
    auto& screen = world.CreateObject("Screen", &bg);
    screen.AddComponent<RectTransform>().Stretch();
    auto& module = screen.AddComponent<corelib::PrefabModule>();
    auto& holder = Element(screen, "resourceCash", {0.5f, 1}, {0, -60}, {300, 72});
    module.lstElement.push_back({"resourceCash", {WeakRef<Object>(&holder)}});

    auto& wallet = world.CreateObject("Wallet").AddComponent<Wallet>();
    corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetUserMoney, [&wallet] { return wallet.money; });
    corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetIdleMoney, [] { return kIdle; });

    game::ResourceCash* counter = game::ResourceCash::AttachTo(module);
    if (!counter) return;
    counter->MatchingParameter(counter->module(), assets.FindAs<varasset::BoolAsset>("Game.BoolUpdateMoney"),
                               assets.FindAs<varasset::BoolAsset>("Game.IsX2Money"), nullptr);

    // The burst flies above the screens, from below the card into the counter.
    auto& fxCanvas = world.CreateObject("EffectCanvas");
    fxCanvas.AddComponent<Canvas>().sortingOrder = 40;
    auto& fx = world.CreateObject("EffectCash", &fxCanvas);
    fx.AddComponent<RectTransform>().Stretch();
    auto& burst = fx.AddComponent<game::EffectCash>();
    burst.trainingStepResult = assets.FindAs<varasset::BoolAsset>("Game.TrainingStepResult");
    if (burst.trainingStepResult) burst.trainingStepResult->Value(true);
    burst.toTransform = counter->landingPoint();

    wallet.counter = counter;
    wallet.burst = &burst;
    wallet.fill = assets.FindAs<varasset::FloatAsset>("Game.FarmMoneyPercentFill");
    wallet.StartBurst();
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - money",
                                [](Context& ctx, const examples::ExampleRun& run) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx, run.headless);
                                });
}
