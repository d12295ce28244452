// One frame of a gun duel in its rounds, with the rounds' camera cutscene
// ("CS_RotationCamera") moving the arena camera and the duel's HUD over it.
// The duel and its HUD (the shipped in-game screen, both fighters' panels
// over the arena) are built from the same objects as the duel example and
// started as it starts them, for mission 1, stage 2. Both fighters get
// 999999 hp, record and panel alike (at 42 a shot, some 16 hours of game
// time of rounds), so the duel stays in its rounds however long the
// measurement runs: every shot still lands, counts a panel down and bleeds. The run goes past the intro
// cutscene and two seconds into the rounds before measuring; each figure checks it is still there.
// - "duel/logic": the frame undrawn (offscreen renderer open, drawing only
//   for screenshots, as headless runs do). "budget": its time over a 60 fps
//   frame (1/60 s).
// - "duel/bare_sdl": a plain SDL program on its own 540x960 software renderer
//   making the same SDL calls with the same data as one frame the engine
//   drew (captured once after the warm-up).
// - "duel/drawn": the whole frame drawn offscreen; "duel/render" the draw
//   step alone on a still world. Their "bare_ratio" is their time over the
//   bare program's.
// STICKDUEL_BENCH_SHOT=/tmp/shot writes the captured frame to
// /tmp/shot-duel.png, to see what was measured.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/frame_replay.h"
#include "corelib/collections.h"
#include "engine/content/tree.h"
#include "engine/core/world.h"
#include "engine/timeline/director.h"
#include "game/battle/duel_player.h"
#include "game/battle/gd_controller.h"
#include "game/screens/ui_info_character.h"
#include "game/screens/view_ingame.h"
#include "services/cutscene/cutscene.h"
#include "services/sound/easy_sound.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using bench::kFrameBudget;
using bench::TimeLoop;

constexpr int kMission = 1;
constexpr int kStage = 2;
constexpr int kFighterHp = 999999;
constexpr int kIntroFrameLimit = 60 * 60;  // the intro ends well within a minute
constexpr int kRoundsWarmUpFrames = 120;   // two seconds into the rounds

// Starts the duel once every object has woken, as the duel example does:
// the HUD is built and the fight request refills both fighters' records from
// the tables and their panels; then the records get their huge hp.
class Starter : public engine::Component {
public:
    game::GD_Controller* duel = nullptr;
    game::ViewIngame* hud = nullptr;
    void Start() override;
};

struct Session {
    std::unique_ptr<engine::Context> ctx;
    bench::RecordingRenderer* renderer = nullptr;
    game::GD_Controller* duel = nullptr;
    bench::CapturedFrame frame;
    std::string error;

    ~Session() { ctx.reset(); }

    // True while the duel is in its rounds with their camera cutscene playing.
    bool InRounds() const {
        services::Cutscene* player = services::Cutscene::Current();
        services::FilmScript* film = player ? player->Find(game::GD_Controller::kCutRounds) : nullptr;
        engine::PlayableDirector* director = film ? film->playableDirector.get() : nullptr;
        return duel->m_state == 1 && director && director->state() == engine::PlayState::Playing;
    }
};

std::unique_ptr<Session> g_session;
double g_bareSeconds = 0;

// Raises both fighters' records to hp no duel can use up; the panels start
// over from the new records.
void RaiseFighters(game::UI_InfoCharacter* info) {
    for (const char* name : {"Duel.Player", "Duel.Enemy"}) {
        auto* record = engine::Assets::Current().FindAs<game::DuelPlayerAsset>(name);
        if (!record || !record->Value()) continue;
        record->Value()->hp = record->Value()->maxHp = kFighterHp;
        record->FinishEditValueDirectly();
    }
    if (!info) return;
    info->heroControl.ResetUI();
    info->enemyControl.ResetUI();
}

void Starter::Start() {
    using namespace engine;
    if (hud) hud->StartController();
    varasset::VUtils::SafeTrigger(Assets::Current().FindAs<varasset::VEvent>("Game.ActionUserFightBattle"));
    RaiseFighters(hud ? hud->infoCharacter.get() : nullptr);
    duel->SetUp();
    duel->Play();
}

void Build(Session& s) {
    using namespace engine;
    Context& ctx = *s.ctx;
    s.renderer = bench::OpenGame(ctx, STICKDUEL_CONTENT_DIR, "stickduel-duel-bench", s.error);
    if (!s.renderer) return;
    auto& sound = CurrentWorld().CreateObject("EasySound").AddComponent<services::EasySound>();
    if (auto* effects = Assets::Current().FindAs<corelib::SoundCollector>("Sounds.Effects"))
        sound.sounds.emplace_back(effects);
    if (game::UserInfo* user = game::GlobalVA::userInfo()) {
        user->missionInfo.mission = kMission;
        user->missionInfo.stage = kStage;
    }
    BuildTree(ReadContentJson(STICKDUEL_SOURCE_DIR "/examples/duel/duel.json")["objects"], nullptr,
              {"duel.json", "/objects"});
    SceneObject* root = CurrentWorld().Find("BattleGunDuel");
    s.duel = root ? root->GetComponent<game::GD_Controller>() : nullptr;
    if (!s.duel) {
        s.error = "no duel in its tree";
        return;
    }
    SceneObject* hud = CurrentWorld().Find("HudCanvas/Ingame");
    auto& starter = CurrentWorld().CreateObject("Starter").AddComponent<Starter>();
    starter.duel = s.duel;
    starter.hud = hud ? hud->GetComponent<game::ViewIngame>() : nullptr;
    if (!starter.hud) {
        s.error = "no HUD in the duel's tree";
        return;
    }
    for (int i = 0; i < kIntroFrameLimit && !s.InRounds(); ++i) ctx.world().Frame();
    for (int i = 0; i < kRoundsWarmUpFrames; ++i) ctx.world().Frame();
    if (!s.InRounds()) {
        s.error = "the duel is not in its rounds after the warm-up";
        return;
    }
    const char* shot = std::getenv("STICKDUEL_BENCH_SHOT");
    std::string file = shot ? std::string(shot) + "-duel.png" : "";
    s.frame = bench::CaptureFrame(*s.renderer, shot ? file.c_str() : nullptr);
}

Session* Use(benchmark::State& state) {
    if (!g_session) {
        g_session = std::make_unique<Session>();
        g_session->ctx = std::make_unique<engine::Context>();
        Build(*g_session);
    }
    if (!g_session->error.empty()) {
        state.SkipWithError(g_session->error.c_str());
        return nullptr;
    }
    return g_session.get();
}

// Ends a measurement with an error when the duel left its rounds during it.
void CheckStillInRounds(benchmark::State& state, const Session& s) {
    if (!s.InRounds()) state.SkipWithError("the duel left its rounds while measured");
}

void BM_LogicFrame(benchmark::State& state) {
    Session* s = Use(state);
    if (!s) return;
    engine::Graphics::Current().drawOnlyForScreenshots = true;
    double seconds = TimeLoop(state, [&] { s->ctx->world().Frame(); });
    state.counters["budget"] = seconds / kFrameBudget;
    CheckStillInRounds(state, *s);
}

void BM_BareSdlFrame(benchmark::State& state) {
    Session* s = Use(state);
    if (!s) return;
    g_bareSeconds = bench::ReplayBare(state, s->frame);
}

void SetBareRatio(benchmark::State& state, double seconds) {
    state.counters["budget"] = seconds / kFrameBudget;
    if (g_bareSeconds > 0) state.counters["bare_ratio"] = seconds / g_bareSeconds;
}

void BM_DrawnFrame(benchmark::State& state) {
    Session* s = Use(state);
    if (!s) return;
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    double seconds = TimeLoop(state, [&] {
        s->ctx->world().Frame();
        SDL_RenderFlush(s->renderer->sdl());
    });
    graphics.drawOnlyForScreenshots = true;
    SetBareRatio(state, seconds);
    CheckStillInRounds(state, *s);
}

void BM_RenderOnly(benchmark::State& state) {
    Session* s = Use(state);
    if (!s) return;
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    double seconds = TimeLoop(state, [&] {
        graphics.Render();
        SDL_RenderFlush(s->renderer->sdl());
    });
    graphics.drawOnlyForScreenshots = true;
    SetBareRatio(state, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The bare program and the render-only run first: they draw the world as
    // it stood when the frame was captured.
    benchmark::RegisterBenchmark("duel/bare_sdl", BM_BareSdlFrame);
    benchmark::RegisterBenchmark("duel/render", BM_RenderOnly);
    benchmark::RegisterBenchmark("duel/logic", BM_LogicFrame);
    benchmark::RegisterBenchmark("duel/drawn", BM_DrawnFrame);
    benchmark::RunSpecifiedBenchmarks();
    g_session.reset();
    benchmark::Shutdown();
    return 0;
}
