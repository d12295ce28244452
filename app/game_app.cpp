#include "app/game_app.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace app {

std::filesystem::path FindContentFolder(const char*) {
    if (const char* env = std::getenv("STICKDUEL_CONTENT"); env && *env) return env;
    return STICKDUEL_CONTENT_DIR;
}

GameApp::GameApp(const Options& options) : options_(options) {}

GameApp::~GameApp() = default;

bool GameApp::Start() {
    auto& ctx = engine::Context::Current();
    engine::LogInfo("stickduel " STICKDUEL_VERSION " starting (data in " + ctx.paths().persistentData.string() + ")");
    ctx.world().LoadScene(0);
    return true;
}

void GameApp::BeforeFrame() { frameStart_ = engine::Context::Current().clock().RealSeconds(); }

void GameApp::AfterFrame(long) {
    auto& ctx = engine::Context::Current();
    if (options_.headless) return;
    // Without a window to wait on, keep a steady 60 frames a second.
    double spent = ctx.clock().RealSeconds() - frameStart_;
    double left = 1.0 / 60.0 - spent;
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

void GameApp::Quit() {
    auto& world = engine::Context::Current().world();
    world.Quit();
    engine::LogInfo("stickduel stopped");
}

}  // namespace app
