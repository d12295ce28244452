// A button with a sound: tapping FIRE plays the "Shoot" clip (synthesised
// from content/audio/sounds.json) on the button's audio source and logs
// which clip it played; the button shows its pressed look, a ring pulses
// out and the shot counter goes up.
// Headless runs use the silent sound backend (the clip still plays in time,
// unheard) and tap the button by themselves.
//   example_button_sound                          a window, with sound
//   example_button_sound --screenshot shot.png    headless, one PNG
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"

using namespace engine;
using namespace examples::ui;

namespace {

// Shows the clip's name while a source still plays it.
class NowPlaying : public Component {
public:
    Text* label = nullptr;
    WeakRef<AudioSource> source;
    std::string clipName;
    void Update() override {
        AudioSource* s = source.get();
        bool playing = s && s->isPlaying();
        label->text = playing
                          ? "\xE2\x99\xAA " + clipName + "  " + std::to_string(int(s->time() * 1000)) + " ms"
                          : "(silence)";
        label->color = playing ? kGold : kMist;
    }
};

void Build(Context& ctx, const examples::ExampleRun& run) {
    auto& audio = AudioSystem::Current();
    auto device = run.headless ? nullptr : MakeSdlAudioBackend();
    audio.SetBackend(device ? std::move(device) : MakeSilentAudioBackend());
    audio.LoadRecipes(ctx.paths().content / "audio");
    AudioClip* shot = audio.FindClip("Shoot");
    if (!shot) {
        LogError("No \"Shoot\" clip in " + (ctx.paths().content / "audio").string());
        return;
    }

    auto& canvas = CanvasRoot("Canvas", true);
    auto& bg = Backdrop(canvas, "background", kNight);
    bg.GetComponent<Image>()->raycastTarget = false;

    Label(bg, "title", {0, 400}, {520, 70}, "BUTTON + SOUND", 44, kGold);
    Label(bg, "subtitle", {0, 350}, {520, 40}, "tap FIRE: the \"Shoot\" clip plays", 22, kMist, false);
    Label(bg, "backend", {0, 310}, {520, 34}, std::string("sound backend: ") + audio.backendName(), 18, kMist,
          false);

    Shape(bg, "halo", {0, 0}, {420, 420}, kHalo, ImageShape::Ellipse).raycastTarget = false;
    auto& ring = Shape(bg, "ring", {0, 0}, {300, 300}, kChalk.WithAlpha(0), ImageShape::Ellipse);
    ring.raycastTarget = false;

    auto& fire = Element(bg, "btnFire", {0, 0}, {260, 260});
    Shape(fire, "shadow", {0, -10}, {260, 260}, kGoldDeep, ImageShape::Ellipse).raycastTarget = false;
    auto& face = Shape(fire, "face", {0, 0}, {260, 260}, kGold, ImageShape::Ellipse);
    Shape(fire, "bullet", {0, 36}, {34, 70}, kBulletRed, ImageShape::RoundedRectangle).raycastTarget = false;
    Label(fire, "label", {0, -40}, {260, 70}, "FIRE!", 52, kInk);
    auto& button = fire.AddComponent<Button>();
    button.targetGraphic = &face;

    auto& count = Label(bg, "count", {0, -300}, {520, 60}, "Shots: 0", 36, kChalk);
    auto& playing = Label(bg, "playing", {0, -360}, {520, 40}, "(silence)", 24, kMist);
    // The button's speaker: one source that restarts its clip on every tap.
    auto& speaker = bg.AddComponent<AudioSource>();
    speaker.clip = shot;
    auto& now = bg.AddComponent<NowPlaying>();
    now.label = &playing;
    now.clipName = shot->name();
    now.source = &speaker;
    // The click callback is copied each time the button runs it, so the
    // count lives outside it.
    auto shots = std::make_shared<int>(0);

    button.onClick.AddListener([shot, &speaker, &ring, &count, shots] {
        speaker.Play();
        LogInfo("Played clip " + shot->name() + " (" + std::to_string(shot->length()).substr(0, 4) + " s)");
        count.text = "Shots: " + std::to_string(++*shots);
        // A ring pulses out from the button and fades.
        Tween::Kill(&ring);
        ring.transform().localScale = glm::vec3(0.85f, 0.85f, 1);
        ring.color = kChalk.WithAlpha(0.45f);
        Tween::Scale(ring.transform(), 1.35f, 0.45f).SetTarget(&ring);
        Tween::To([&ring] { return ring.color.a; }, [&ring](float a) { ring.color.a = a; }, 0.0f, 0.45f)
            .SetTarget(&ring);
    });

    if (run.headless) {
        auto& taps = canvas.AddComponent<ScriptedTaps>();
        taps.at = {270, 480};
        taps.downFrames = {run.frames - 60, run.frames - 20};
        taps.holdFrames = 8;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - button with a sound",
                                [](Context& ctx, const examples::ExampleRun& run) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx, run);
                                });
}
