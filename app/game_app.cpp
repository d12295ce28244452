#include "app/game_app.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/play_report.h"
#include "corelib/async.h"
#include "corelib/loader.h"
#include "engine/audio/audio.h"
#include "engine/content/scenes.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/render/input.h"
#include "engine/services/services.h"
#include "engine/ui/view.h"
#include "game/autoplay/autoplay.h"
#include "game/data/startup/external_config.h"
#include "game/data/startup/game_content.h"
#include "game/data/table_files.h"
#include "game/progress/save_file.h"
#include "game/progress/user_properties.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"

namespace app {
namespace {

// A desktop session the window can open on.
bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

// The player record's user properties go to the analytics service.
class AnalyticsUserProperties : public game::IUserPropertySink {
public:
    void SetUserProperty(std::string_view name, std::string_view value) override {
        engine::services::Current().analytics().SetUserProperty(std::string(name), std::string(value));
    }
};

// With a config URL every authored table is fetched from BASE + its file name.
void FetchTablesFrom(const std::string& base, engine::Assets& assets) {
    auto* list = assets.FindAs<game::ListExternalConfigAsset>("ExternalConfigs");
    if (!list) return;
    auto entries = std::make_shared<std::vector<game::ExternalConfig>>();
    std::string prefix = base.empty() || base.back() == '/' ? base : base + "/";
    for (const game::TableFile& t : game::AuthoredTables()) {
        std::string file(t.file);
        bool json = file.size() > 5 && file.ends_with(".json");
        // Version 1 for every table: bump it here when the served tables must
        // replace what players have cached.
        entries->push_back({std::string(t.asset), 1, prefix + file, json ? "json" : "tsv"});
    }
    list->Value(entries);
}

}  // namespace

void SayWhyItCannotStart(const Options& options, const std::string& why) {
    engine::LogError(why);
    if (!options.headless && HasDisplay()) engine::Graphics::ShowMessage("stickduel", why);
}

std::filesystem::path FindContentFolder(const char*) {
    if (const char* env = std::getenv("STICKDUEL_CONTENT"); env && *env) return env;
    return STICKDUEL_CONTENT_DIR;
}

GameApp::GameApp(const Options& options) : options_(options) {}

GameApp::~GameApp() = default;

bool GameApp::Start() {
    auto& ctx = engine::Context::Current();

    // A window (or an offscreen picture for headless runs, so screenshots
    // work there too) and sound (silent when headless or without a device).
    engine::GraphicsOptions graphics;
    graphics.window = !options_.headless && HasDisplay();
    if (!options_.headless && !graphics.window)
        engine::LogWarning("No display (DISPLAY and WAYLAND_DISPLAY are not set): playing offscreen");
    if (!engine::Graphics::Current().Open(graphics)) {
        engine::LogError(options_.headless ? "stickduel cannot start: the offscreen renderer did not open"
                                           : "stickduel cannot open a window (is there a display?); "
                                             "run with --headless to play without one");
        return false;
    }
    engine::Graphics::Current().drawOnlyForScreenshots = options_.headless;
    // The space bar is a tap at the middle of the screen, through the UI like any other.
    engine::Input::Current().MapKeyToTap("space", engine::Graphics::ScreenSize() * 0.5f);
    // Escape does what the close button of the topmost open popup does.
    engine::Views::Current().CloseOnKey("escape");
    auto& audio = engine::AudioSystem::Current();
    auto backend = options_.headless ? nullptr : engine::MakeSdlAudioBackend();
    if (!options_.headless && !backend) engine::LogWarning("No sound device: the game plays silently");
    audio.SetBackend(backend ? std::move(backend) : engine::MakeSilentAudioBackend());

    game::RegisterGameContent();

    auto& services = engine::services::Current();
    services.remoteConfigUrl = options_.remoteConfigUrl;
    services.openUrls = !options_.headless;
    userProperties_ = std::make_unique<AnalyticsUserProperties>();
    game::UserPropertyTarget::Current().sink = userProperties_.get();

    // The record's saves go to a writer thread: an fsync never holds a frame.
    game::SaveFile::WriteOffFrame(true);
    if (!game::LoadGameContent(ctx.paths().content)) return false;
    if (!options_.configUrl.empty()) FetchTablesFrom(options_.configUrl, engine::Assets::Current());

    corelib::Async::Initialize();
    corelib::Loader::Initialize();
    services::AnalyticSystem::Initialize();
    services::NimbusSystem::Initialize();

    // The bot plays with --autoplay; F1 lets it take over a game, or hands
    // the game back. Stuck, it ends the run with status 3.
    autoplay_ = std::make_unique<game::Autoplay>();
    autoplay_->SetEnabled(options_.autoplay);
    autoplay_->onStuck = [this](const std::string&) {
        exitStatus_ = 3;
        engine::CurrentWorld().RequestQuit();
    };
    engine::Input::Current().AddKeyHandler([this](const std::string& key) {
        if (key == "f1") autoplay_->SetEnabled(!autoplay_->enabled());
    });

    if (!options_.until.empty() || !options_.playReport.empty())
        report_ = std::make_unique<PlayReport>(options_.playReport, ParseMissionStage(options_.until));

    engine::InstallSceneBuilder(ctx.world(), ctx.paths().content / "scenes");
    ctx.world().LoadScene(0);
    return true;
}

void GameApp::BeforeFrame(long frame) {
    auto& ctx = engine::Context::Current();
    frameStart_ = ctx.clock().RealSeconds();
    if (report_) report_->BeforeFrame();
    if (!options_.screenshot.empty() && frame == options_.screenshotFrame)
        engine::Graphics::Current().RequestScreenshot(options_.screenshot);
    // Scripted taps take the player's path: the input queue, then the UI.
    for (const ScriptedTap& tap : options_.taps)
        if (tap.frame == frame)
            engine::Input::Current().InjectClick({tap.x, engine::Graphics::ScreenSize().y - tap.y});
}

void GameApp::AfterFrame(long) {
    auto& ctx = engine::Context::Current();
    if (report_ && report_->AfterFrame()) {
        engine::LogInfo("The run reached " + options_.until + ": stopping");
        ctx.world().RequestQuit();
    }
    if (options_.headless) return;
    // Without a window to wait on, keep a steady frame rate.
    double spent = ctx.clock().RealSeconds() - frameStart_;
    double left = 1.0 / std::max(1, ctx.time().targetFrameRate) - spent;
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

void GameApp::Quit() {
    auto& world = engine::Context::Current().world();
    world.Quit();
    if (report_) report_->Finish();
    engine::LogInfo("stickduel stopped");
}

}  // namespace app
