// An animator firing events: the "fade" controller of content/anim/ plays
// its "Fade" state over and over. The state's curve gives the card a little
// pulse, and its two animation events change what you see: "covered" (at
// 0.3 s) turns day into night and back, "done" (at 0.6 s) counts the round
// and starts the next one after a pause. The timeline under the card shows
// where the state is and where its events sit; the log lists each event
// with the state time it fired at.
//   example_animator_events                          a window
//   example_animator_events --screenshot shot.png    headless, one PNG
#include <cstdio>
#include <deque>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"

using namespace engine;
using namespace examples::ui;

namespace {

// Hears the animator's events on its own object and turns them into
// something visible.
class DayNight : public Component, public AnimationEventReceiver {
public:
    Animator* animator = nullptr;
    Image *sky = nullptr, *hill = nullptr, *sun = nullptr, *cursor = nullptr;
    Text *caption = nullptr, *rounds = nullptr, *log = nullptr;

    void Start() override { animator->Play("Fade"); }

    void Update() override {
        // The cursor runs along the 0.6 s timeline while the state plays.
        float t = animator->IsInState("Fade") ? animator->stateTime() : 0.6f;
        cursor->transform().localPosition.x = (t / 0.6f - 0.5f) * 400;
    }

    void OnAnimationEvent(const std::string& name) override {
        char line[64];
        std::snprintf(line, sizeof line, "t=%.2f s  %s", animator->stateTime(), name.c_str());
        lines_.push_back(line);
        if (lines_.size() > 4) lines_.pop_front();
        std::string text;
        for (auto& l : lines_) text += l + "\n";
        log->text = text;
        LogInfo(std::string("Animation event: ") + line);

        if (name == "covered") {
            night_ = !night_;
            sky->color = night_ ? kNightSky : kSky;
            hill->color = night_ ? kNightHill : kHill;
            sun->color = night_ ? kMoon : kSun;
            sun->transform().localPosition = night_ ? glm::vec3(-90, 0, 0) : glm::vec3(0);
            caption->text = night_ ? "NIGHT" : "DAY";
            caption->color = night_ ? kChalk : kInk;
        } else if (name == "done") {
            rounds->text = "rounds: " + std::to_string(++rounds_);
            Tween::Delay(0.15f, [this] { animator->Play("Fade"); }).SetTarget(this);
        }
    }

private:
    std::deque<std::string> lines_;
    bool night_ = false;
    int rounds_ = 0;
};

void Build() {
    auto controller = AnimatorControllers::Get("fade");
    if (!controller) return;  // the loader logged why

    auto& canvas = CanvasRoot("Canvas", false);
    auto& bg = Backdrop(canvas, "background", kNight);

    Label(bg, "title", {0, 400}, {520, 70}, "ANIMATOR EVENTS", 44, kGold);
    Label(bg, "subtitle", {0, 350}, {520, 40}, "state \"Fade\": \"covered\" at 0.3 s, \"done\" at 0.6 s", 20,
          kMist, false);

    // The animator's object; its curve drives the child named "overlay".
    auto& stage = Element(bg, "stage", {0, 110}, {400, 360});
    auto& overlay = Element(stage, "overlay", {0, 0}, {400, 360});
    Shape(overlay, "frame", {0, 0}, {412, 372}, kEdge, ImageShape::RoundedRectangle, 30);
    auto& sky = Shape(overlay, "sky", {0, 0}, {400, 360}, kSky, ImageShape::RoundedRectangle, 24);
    auto& sun = Shape(overlay, "sun", {90, 90}, {90, 90}, kSun, ImageShape::Ellipse);
    auto& hill = Shape(overlay, "hill", {0, -120}, {400, 120}, kHill, ImageShape::RoundedRectangle, 24);
    auto& caption = Label(overlay, "caption", {0, -10}, {400, 80}, "DAY", 56, kInk);

    // The state's timeline: a track, a mark per event, and a cursor.
    auto& timeline = Element(bg, "timeline", {0, -150}, {400, 60});
    Shape(timeline, "track", {0, 0}, {412, 14}, kInk, ImageShape::RoundedRectangle, 7);
    for (float t : {0.3f, 0.6f}) {
        float x = (t / 0.6f - 0.5f) * 400;
        Shape(timeline, "mark", {x, 0}, {8, 36}, kGold, ImageShape::RoundedRectangle, 4);
        char at[16];
        std::snprintf(at, sizeof at, "%.1f s", t);
        Label(timeline, "markLabel", {x, 34}, {80, 28}, at, 18, kMist);
    }
    auto& cursor = Shape(timeline, "cursor", {0, 0}, {22, 22}, kChalk, ImageShape::Ellipse);

    auto& rounds = Label(bg, "rounds", {0, -215}, {520, 44}, "rounds: 0", 28, kChalk);
    auto& log = Label(bg, "log", {0, -330}, {420, 150}, "", 22, kMist, false, TextAnchor::UpperLeft);

    auto& animator = stage.AddComponent<Animator>();
    animator.SetController(controller);
    auto& show = stage.AddComponent<DayNight>();
    show.animator = &animator;
    show.sky = &sky;
    show.hill = &hill;
    show.sun = &sun;
    show.cursor = &cursor;
    show.caption = &caption;
    show.rounds = &rounds;
    show.log = &log;
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - animator events",
                                [](Context& ctx, const examples::ExampleRun&) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build();
                                });
}
