// One frame of each training (the run, the shoot range) while the player
// taps, built from the same object trees as the two training examples and
// run a second of game time before measuring. A tap arrives every few frames
// through Input, as a click on the training's tap area.
// - "<training>/logic": the frame undrawn (offscreen renderer open, drawing
//   only for screenshots, as headless runs do). Counters: "budget", its time
//   over a 60 fps frame (1/60 s); "empty_ratio", its time over an empty
//   world's frame in the same run.
// - "<training>/bare_sdl": a plain SDL program on its own 540x960 software
//   renderer making the same SDL calls with the same data as one frame the
//   engine drew (captured once after the warm-up): clear, camera fills,
//   triangle lists, rectangles, texture copies.
// - "<training>/drawn": the whole frame drawn offscreen; "/render" the draw
//   step alone on a still world. Their "bare_ratio" is their time over the
//   bare program's.
// STICKDUEL_BENCH_SHOT=/tmp/shot writes the captured frames to
// /tmp/shot-run.png and /tmp/shot-shoot.png, to see what was measured.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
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
#include "engine/render/sdl_renderer.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/training/run_controller.h"
#include "game/training/tap_control.h"
#include "game/training/ts_controller.h"
#include "services/sound/easy_sound.h"
#include "varasset/vevent.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameBudget = 1.0 / 60;
constexpr int kWarmUpFrames = 60;  // a second of game time
constexpr int kTapEvery = 10;      // six taps a second
constexpr glm::vec2 kTapPoint{270, 480};

enum class Training { Run, Shoot };

const char* Name(Training t) {
    return t == Training::Run ? "run" : "shoot";
}

// How a texture was made, so the bare program can make its own copy.
struct TextureRecipe {
    std::string file;  // a picture; else a text
    std::string text;
    engine::TextStyle style;
};

// One SDL call sequence of the engine's SDL backend, with its data already in
// SDL's form.
struct DrawOp {
    enum Kind { Clear, ClearRect, Geometry, FillRect, Copy } kind = Clear;
    SDL_Color color{};
    SDL_FRect rect{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const engine::Texture* texture = nullptr;
    std::optional<SDL_Rect> source;
};

DrawOp Op(DrawOp::Kind kind, SDL_Color color, SDL_FRect rect = {}) {
    DrawOp op;
    op.kind = kind;
    op.color = color;
    op.rect = rect;
    return op;
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color ToSdl(engine::Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
SDL_FRect ToSdl(const engine::RectF& r) {
    return {r.x, r.y, r.w, r.h};
}

// The engine's offscreen SDL backend, passed through; while `recording` it
// also writes down each call it is given.
class RecordingRenderer : public engine::Renderer {
public:
    explicit RecordingRenderer(std::unique_ptr<engine::SdlRenderer> sdl) : sdl_(std::move(sdl)) {}
    bool recording = false;
    std::vector<DrawOp> ops;
    std::map<const engine::Texture*, TextureRecipe> recipes;
    SDL_Renderer* sdl() const { return sdl_->sdl(); }

    glm::ivec2 logicalSize() const override { return sdl_->logicalSize(); }
    void BeginFrame(engine::Color clear) override {
        if (recording) ops.push_back(Op(DrawOp::Clear, ToSdl(clear)));
        sdl_->BeginFrame(clear);
    }
    void ClearRect(const engine::RectF& rect, engine::Color color) override {
        if (recording) ops.push_back(Op(DrawOp::ClearRect, ToSdl(color), ToSdl(rect)));
        sdl_->ClearRect(rect, color);
    }
    void Draw(const engine::Mesh2D& mesh, const engine::Texture* texture) override {
        if (recording && !mesh.empty()) {
            DrawOp op = Op(DrawOp::Geometry, {});
            op.indices = mesh.indices;
            op.texture = texture;
            for (auto& v : mesh.vertices)
                op.vertices.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
            ops.push_back(std::move(op));
        }
        sdl_->Draw(mesh, texture);
    }
    void FillRect(const engine::RectF& rect, engine::Color color) override {
        if (recording) ops.push_back(Op(DrawOp::FillRect, ToSdl(color), ToSdl(rect)));
        sdl_->FillRect(rect, color);
    }
    void DrawTexture(const engine::Texture& texture, const engine::RectF& dest, engine::Color tint,
                     const std::optional<engine::RectF>& source) override {
        if (recording) {
            DrawOp op = Op(DrawOp::Copy, ToSdl(tint), ToSdl(dest));
            op.texture = &texture;
            if (source)
                op.source =
                    SDL_Rect{static_cast<int>(source->x), static_cast<int>(source->y),
                             static_cast<int>(std::ceil(source->w)), static_cast<int>(std::ceil(source->h))};
            ops.push_back(std::move(op));
        }
        sdl_->DrawTexture(texture, dest, tint, source);
    }
    void EndFrame() override { sdl_->EndFrame(); }
    std::shared_ptr<engine::Texture> LoadTexture(const std::filesystem::path& file) override {
        auto t = sdl_->LoadTexture(file);
        if (t) recipes[t.get()].file = file.string();
        return t;
    }
    std::shared_ptr<engine::Texture> RenderText(std::string_view utf8,
                                                const engine::TextStyle& style) override {
        auto t = sdl_->RenderText(utf8, style);
        if (t) recipes[t.get()] = {"", std::string(utf8), style};
        return t;
    }
    glm::ivec2 MeasureText(std::string_view utf8, const engine::TextStyle& style) override {
        return sdl_->MeasureText(utf8, style);
    }
    engine::Pixels Capture() override { return sdl_->Capture(); }

private:
    std::unique_ptr<engine::SdlRenderer> sdl_;
};

// Starts the shoot training once every object has woken, as its example does.
class ShootStarter : public engine::Component {
public:
    game::TS_Controller* training = nullptr;
    void Start() override { training->StandardAlone(); }
};

// One training built and running in its own context.
struct Session {
    Training training;
    std::unique_ptr<engine::Context> ctx;
    RecordingRenderer* renderer = nullptr;
    std::unique_ptr<corelib::SoundCollector> runSounds;
    engine::WeakRef<game::ControlTapTap> tap;
    std::vector<DrawOp> frame;  // one drawn frame's calls
    std::map<const engine::Texture*, TextureRecipe> recipes;
    long frames = 0;
    int taps = 0;  // taps the tap area took
    std::string error;

    ~Session() {
        // The world goes first: its objects hold the sounds and the tap area.
        tap = {};
        ctx.reset();
    }

    // A frame, with a click on the tap area every kTapEvery frames.
    void Frame() {
        if (frames++ % kTapEvery == 0) engine::Input::Current().InjectClick(kTapPoint);
        ctx->world().Frame();
    }
};

std::unique_ptr<Session> g_session;
double g_emptySeconds = 0;
std::map<Training, double> g_bareSeconds;

void Build(Session& s) {
    using namespace engine;
    Context& ctx = *s.ctx;
    ctx.paths().content = STICKDUEL_CONTENT_DIR;
    ctx.paths().persistentData = std::filesystem::temp_directory_path() / "stickduel-training-bench";
    ctx.SetClock(std::make_unique<ManualClock>(kFrameBudget));
    auto sdl = SdlRenderer::Create(SdlOptions{});
    if (!sdl) {
        s.error = "no offscreen renderer";
        return;
    }
    auto recorder = std::make_unique<RecordingRenderer>(std::move(sdl));
    s.renderer = recorder.get();
    Graphics::Current().Open(std::move(recorder));
    Graphics::Current().drawOnlyForScreenshots = true;
    auto& audio = AudioSystem::Current();
    audio.SetBackend(MakeSilentAudioBackend());
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) {
        s.error = "the game content did not load";
        return;
    }
    if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    corelib::EasyPool::Initialize();
    auto& sound = CurrentWorld().CreateObject("EasySound").AddComponent<services::EasySound>();

    if (s.training == Training::Run) {
        audio.LoadRecipes(ctx.paths().content / "audio");
        if (game::UserInfo* user = game::GlobalVA::userInfo()) {
            user->GetTrainingStat("ability", "run")->level = 2;
            user->GetTrainingStat("exercise", "run")->level = 10;
        }
        s.runSounds = std::make_unique<corelib::SoundCollector>("Sounds.Run");
        for (const char* name : {"Jump", "JumpFail", "Tap"})
            if (AudioClip* clip = audio.FindClip(name)) s.runSounds->list.emplace_back(clip);
        sound.sounds.emplace_back(s.runSounds.get());
        auto tree =
            BuildTree(ReadContentJson(STICKDUEL_SOURCE_DIR "/examples/run_training/training_run.json"),
                      nullptr, {"training_run.json", ""});
        auto* training = tree.roots.front()->GetComponent<game::TJ_Controller>();
        training->StandardAlone();
        s.tap = training->_controlTapTap;
    } else {
        if (auto* effects = Assets::Current().FindAs<corelib::SoundCollector>("Sounds.Effects"))
            sound.sounds.emplace_back(effects);
        BuildTree(
            ReadContentJson(STICKDUEL_SOURCE_DIR "/examples/shoot_training/shoot_training.json")["objects"],
            nullptr, {"shoot_training.json", "/objects"});
        SceneObject* root = CurrentWorld().Find("TrainingShoot");
        auto* training = root ? root->GetComponent<game::TS_Controller>() : nullptr;
        if (!training) {
            s.error = "no shoot training in its tree";
            return;
        }
        CurrentWorld().CreateObject("Starter").AddComponent<ShootStarter>().training = training;
        ctx.world().Frame();  // the starter's Start builds the training
        s.tap = training->_controlTapTap;
    }
    if (!s.tap) {
        s.error = "the training has no tap area";
        return;
    }
    if (varasset::VEvent* e = s.tap->eventUserTapTap) e->AddListener(&s, "bench taps", [&s] { ++s.taps; });
    for (int i = 0; i < kWarmUpFrames; ++i) s.Frame();
    if (s.taps == 0) {
        s.error = "the clicks did not reach the tap area";
        return;
    }
    // The world as it stands drawn once and written down for the bare program;
    // the render-only run draws this same world again.
    Graphics::Current().drawOnlyForScreenshots = false;
    s.renderer->recording = true;
    Graphics::Current().Render();
    s.renderer->recording = false;
    s.frame = std::move(s.renderer->ops);
    s.recipes = s.renderer->recipes;
    if (const char* shot = std::getenv("STICKDUEL_BENCH_SHOT")) {
        Graphics::Current().RequestScreenshot(std::string(shot) + "-" + Name(s.training) + ".png");
        Graphics::Current().Render();
    }
    Graphics::Current().drawOnlyForScreenshots = true;
}

// The running session of `t`, built on first use (the other one is closed first).
Session* Use(Training t, benchmark::State& state) {
    if (!g_session || g_session->training != t) {
        g_session.reset();
        g_session = std::make_unique<Session>();
        g_session->training = t;
        g_session->ctx = std::make_unique<engine::Context>();
        Build(*g_session);
    }
    if (!g_session->error.empty()) {
        state.SkipWithError(g_session->error.c_str());
        return nullptr;
    }
    return g_session.get();
}

template <class F>
double TimeLoop(benchmark::State& state, F&& body) {
    double total = 0;
    long iterations = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        body();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        ++iterations;
    }
    return iterations ? total / static_cast<double>(iterations) : 0;
}

void BM_EmptyWorldFrame(benchmark::State& state) {
    g_session.reset();  // contexts nest: this one stands alone
    engine::Context ctx;
    ctx.SetClock(std::make_unique<engine::ManualClock>(kFrameBudget));
    engine::Input::Current();  // the input phase a training's world has too
    g_emptySeconds = TimeLoop(state, [&] { ctx.world().Frame(); });
    state.counters["budget"] = g_emptySeconds / kFrameBudget;
}

void BM_LogicFrame(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    engine::Graphics::Current().drawOnlyForScreenshots = true;
    int tapsBefore = s->taps;
    double seconds = TimeLoop(state, [&] { s->Frame(); });
    state.counters["budget"] = seconds / kFrameBudget;
    if (g_emptySeconds > 0) state.counters["empty_ratio"] = seconds / g_emptySeconds;
    state.counters["taps"] = s->taps - tapsBefore;
}

// No engine here: its own surface and renderer, its own textures made the
// same way, and the captured calls replayed.
void BM_BareSdlFrame(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    TTF_Init();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    std::map<const engine::Texture*, SDL_Texture*> textures;
    std::vector<TTF_Font*> fonts;
    for (auto& op : s->frame) {
        if (!op.texture || textures.count(op.texture)) continue;
        auto recipe = s->recipes.find(op.texture);
        SDL_Surface* pixels = nullptr;
        if (recipe == s->recipes.end()) {
            state.SkipWithError("a texture of unknown making");
            break;
        }
        if (!recipe->second.file.empty()) {
            pixels = IMG_Load(recipe->second.file.c_str());
        } else {
            const auto& style = recipe->second.style;
            TTF_Font* font = TTF_OpenFont(style.bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                                     : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          std::clamp(style.size, 4, 400));
            fonts.push_back(font);
            TTF_SetFontWrappedAlign(font, style.align == engine::TextAlignH::Center ? TTF_WRAPPED_ALIGN_CENTER
                                          : style.align == engine::TextAlignH::Right
                                              ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_LEFT);
            pixels = TTF_RenderUTF8_Blended_Wrapped(font, recipe->second.text.c_str(),
                                                    SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, style.wrapWidth)));
        }
        SDL_Texture* texture = pixels ? SDL_CreateTextureFromSurface(r, pixels) : nullptr;
        if (pixels) SDL_FreeSurface(pixels);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures[op.texture] = texture;
    }
    long calls = 0;
    double seconds = TimeLoop(state, [&] {
        for (auto& op : s->frame) {
            const SDL_Color& c = op.color;
            switch (op.kind) {
                case DrawOp::Clear:
                    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
                    SDL_RenderClear(r);
                    break;
                case DrawOp::ClearRect:
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
                    SDL_RenderFillRectF(r, &op.rect);
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    break;
                case DrawOp::Geometry:
                    SDL_RenderGeometry(r, op.texture ? textures[op.texture] : nullptr, op.vertices.data(),
                                       static_cast<int>(op.vertices.size()), op.indices.data(),
                                       static_cast<int>(op.indices.size()));
                    break;
                case DrawOp::FillRect:
                    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
                    SDL_RenderFillRectF(r, &op.rect);
                    break;
                case DrawOp::Copy: {
                    SDL_Texture* texture = textures[op.texture];
                    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(texture, c.a);
                    SDL_RenderCopyF(r, texture, op.source ? &*op.source : nullptr, &op.rect);
                    break;
                }
            }
            ++calls;
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(surface->pixels);
    });
    g_bareSeconds[t] = seconds;
    state.counters["budget"] = seconds / kFrameBudget;
    long triangles = 0;
    for (auto& op : s->frame) triangles += static_cast<long>(op.indices.size() / 3);
    state.counters["calls"] = static_cast<double>(s->frame.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    for (auto& [key, texture] : textures)
        if (texture) SDL_DestroyTexture(texture);
    for (TTF_Font* font : fonts)
        if (font) TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    TTF_Quit();
}

void SetBareRatio(benchmark::State& state, Training t, double seconds) {
    state.counters["budget"] = seconds / kFrameBudget;
    if (g_bareSeconds[t] > 0) state.counters["bare_ratio"] = seconds / g_bareSeconds[t];
}

void BM_DrawnFrame(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    double seconds = TimeLoop(state, [&] {
        s->Frame();
        SDL_RenderFlush(s->renderer->sdl());
    });
    graphics.drawOnlyForScreenshots = true;
    SetBareRatio(state, t, seconds);
}

void BM_RenderOnly(benchmark::State& state, Training t) {
    Session* s = Use(t, state);
    if (!s) return;
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    double seconds = TimeLoop(state, [&] {
        graphics.Render();
        SDL_RenderFlush(s->renderer->sdl());
    });
    graphics.drawOnlyForScreenshots = true;
    SetBareRatio(state, t, seconds);
}

void Register() {
    benchmark::RegisterBenchmark("empty_world", BM_EmptyWorldFrame);
    for (Training t : {Training::Run, Training::Shoot}) {
        std::string name = Name(t);
        // The bare program and the render-only run first: they draw the world
        // as it stood when the frame was captured.
        benchmark::RegisterBenchmark((name + "/bare_sdl").c_str(), BM_BareSdlFrame, t);
        benchmark::RegisterBenchmark((name + "/render").c_str(), BM_RenderOnly, t);
        benchmark::RegisterBenchmark((name + "/logic").c_str(), BM_LogicFrame, t);
        benchmark::RegisterBenchmark((name + "/drawn").c_str(), BM_DrawnFrame, t);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    g_session.reset();
    benchmark::Shutdown();
    return 0;
}
