// Adverts: a plain screen with a WATCH VIDEO button that shows a rewarded
// advert through AdSystem, over the desktop advert network, with the shipped
// advert settings (content/assets.json, "Config.Ads.*"). Watch it to the end
// for 100 coins; its close button shows after a few seconds, and closing it
// early gives nothing. SHOW ADVERT shows an interstitial, which the
// controller keeps loaded in the background. Space taps WATCH VIDEO.
// Headless runs tap WATCH VIDEO by themselves once the video has loaded
// (SHOW ADVERT with --interstitial).
//   example_advert                                        a window
//   example_advert --frames 330 --screenshot shot.png     headless, mid-advert
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "services/ads/ad_mediation_controller.h"
#include "services/ads/ad_system.h"
#include "services/analytics/analytic_system.h"

using namespace engine;
using namespace examples::ui;

namespace {

constexpr int kReward = 100;
// Screen points (y up) of the buttons.
constexpr glm::vec2 kWatchAt{270, 420};
constexpr glm::vec2 kAdvertAt{270, 300};

// The coins and what the last advert said.
class Wallet : public Component {
public:
    Text* coinsLabel = nullptr;
    Text* statusLabel = nullptr;
    Image* watchFace = nullptr;
    int coins = 0;
    std::string status = "Loading a video...";

    void Update() override {
        coinsLabel->text = "Coins " + std::to_string(coins);
        bool ready = ::services::AdSystem::rewardAd_hasCache();
        if (ready && status == "Loading a video...")
            status = "Watch a video to earn " + std::to_string(kReward) + " coins";
        statusLabel->text = status;
        watchFace->color = ready ? kGold : kGold.WithAlpha(0.4f);
    }
};

Button& PrimaryButton(SceneObject& parent, const char* name, glm::vec2 position, const char* text,
                      Image*& face) {
    auto& o = Element(parent, name, position, {320, 96});
    face = &o.AddComponent<Image>();
    face->color = kGold;
    face->shape = ImageShape::RoundedRectangle;
    face->cornerRadius = 16;
    Label(o, "label", {0, 0}, {320, 96}, text, 24, kInk);
    return o.AddComponent<Button>();
}

Button& SecondaryButton(SceneObject& parent, const char* name, glm::vec2 position, const char* text) {
    auto& o = Element(parent, name, position, {320, 80});
    auto& outline = o.AddComponent<Image>();
    outline.color = kEdge;
    outline.shape = ImageShape::RoundedRectangle;
    outline.cornerRadius = 16;
    Shape(o, "face", {0, 0}, {316, 76}, kHalo, ImageShape::RoundedRectangle, 14).raycastTarget = false;
    Label(o, "label", {0, 0}, {320, 80}, text, 24, kChalk);
    return o.AddComponent<Button>();
}

void Build(Context& ctx, const examples::ExampleRun& run, bool interstitial) {
    ctx.paths().persistentData = std::filesystem::temp_directory_path() / "stickduel-advert-example";
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) return;
    if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    if (run.headless) Graphics::Current().drawOnlyForScreenshots = true;

    ::services::AnalyticSystem::Initialize();
    ::services::AdSystem::Initialize();
    ::services::AdMediationController::Initialize();

    auto& canvas = CanvasRoot("Screen", true);
    auto& bg = Backdrop(canvas, "background", kNight);
    bg.GetComponent<Image>()->raycastTarget = false;
    auto& coins = Label(bg, "coins", {0.5f, 1}, {0, -64}, {300, 48}, "", 32, kGold);
    Label(bg, "title", {0, 200}, {492, 64}, "REWARD VIDEO", 48, kChalk);
    auto& status = Label(bg, "status", {0, 136}, {492, 32}, "", 18, kMist, false);

    Image* watchFace = nullptr;
    auto& wallet = bg.AddComponent<Wallet>();
    auto& watch = PrimaryButton(bg, "btnWatch", kWatchAt - glm::vec2(270, 480), "WATCH VIDEO", watchFace);
    wallet.coinsLabel = &coins;
    wallet.statusLabel = &status;
    wallet.watchFace = watchFace;
    watch.onClick.AddListener(&watch, [&wallet] {
        ::services::AdSystem::RewardAd_Show([&wallet](bool rewarded) {
            if (rewarded) wallet.coins += kReward;
            wallet.status = rewarded ? "Reward earned: +" + std::to_string(kReward) + " coins"
                                     : "Closed early: no reward";
        });
    });
    auto& inter = SecondaryButton(bg, "btnAdvert", kAdvertAt - glm::vec2(270, 480), "SHOW ADVERT");
    inter.onClick.AddListener(&inter, [] { ::services::AdSystem::Inter_Show(); });
    Label(bg, "hint", {0.5f, 0}, {0, 72}, {492, 24}, "space: watch video", 14, kMist, false);
    Input::Current().MapKeyToTap("space", kWatchAt);

    if (run.headless) {
        // The video loads two seconds after the start, the interstitial two
        // seconds after the controller's first request a second in: tap half
        // a second after.
        auto& taps = canvas.AddComponent<ScriptedTaps>();
        taps.at = interstitial ? kAdvertAt : kWatchAt;
        taps.downFrames = {interstitial ? 210L : 150L};
        taps.holdFrames = 4;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool interstitial = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--interstitial"))
            interstitial = true;
        else
            rest.push_back(argv[i]);
    }
    return examples::RunExample(static_cast<int>(rest.size()), rest.data(), "stickduel - adverts",
                                [interstitial](Context& ctx, const examples::ExampleRun& run) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx, run, interstitial);
                                });
}
