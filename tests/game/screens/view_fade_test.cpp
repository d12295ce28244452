// The fade screen over a switch of trainings: it is built hidden, it covers
// the whole screen in the deepest background colour from before the old
// training pauses until after the new one plays, then hides and tells the
// main base; taps meanwhile still reach the trainings' tap areas below it.
#include "game/screens/view_fade.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/content/templates.h"
#include "engine/ui/button.h"
#include "game/data/startup/game_content.h"
#include "game/training/training_controller.h"
#include "game/training/training_manager.h"
#include "services/analytics/analytic_system.h"
#include "services/sound/audio_mixer_controller.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

using namespace engine;
using testing_support::Near;

namespace {

const Color kNight = Color::Hex(0x0f1530);

std::filesystem::path ContentFolder() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content";
}

// What the fade looked like at one moment of a switch.
struct Seen {
    std::string what;
    float at = 0;  // game time
    bool canvasOn = false;
    float alpha = 0;
};

// A training drawn as a full-screen sheet of its own colour, with a tap
// area that counts taps; it notes the fade whenever the manager pauses or
// plays it.
class SheetTraining : public Component, public game::ITrainingController, public PointerHandler {
public:
    std::string name;
    game::ViewFade* fade = nullptr;
    std::vector<Seen>* seen = nullptr;
    int taps = 0;

    const std::string& id() const override { return name; }
    void SetUp() override {}
    void Play() override {
        Note(name + ".Play");
        SetStatus(true);
    }
    void Pause() override {
        Note(name + ".Pause");
        SetStatus(false);
    }
    void SetStatus(bool show) override { gameObject().GetComponent<Canvas>()->SetEnabled(show); }
    void ShowStill() override {}
    void OnPointerClick(const PointerEvent&) override { ++taps; }

    void Note(const std::string& what) {
        Image* overlay = fade->view()->GetElementT<Image>("overlay");
        seen->push_back({what, GameTime().time, fade->canvas()->enabled(), overlay->color.a});
    }
};

class ViewFadeTest : public testing_support::UiTest {
protected:
    ViewFadeTest() {
        ctx_.paths().content = ContentFolder();  // the animator controllers
        game::RegisterGameContent();
        // Only the fade screen, so other templates cannot get in the way.
        std::filesystem::copy_file(ContentFolder() / "templates" / "screens" / "Screen - Fade.json",
                                   TempFolder() / "Screen - Fade.json");
        EXPECT_TRUE(Templates::Current().LoadFolder(TempFolder()).empty());
        ::services::AnalyticSystem::Initialize();
        corelib::ApiSystem::AddCommand(::services::AudioMixerController::CMD_EnableTrainingMusic,
                                       [] { return true; });

        // Fields first, then enabled, as content builds it.
        // A raycaster on its canvas, to show the sheet itself lets taps through.
        auto& holder = MakeCanvas("ViewFade", 1000);
        holder.SetActive(false);
        fade = &holder.AddComponent<game::ViewFade>();
        fade->viewID = {"Screen - Fade"};
        fade->showViewMain = &showViewMain;
        holder.SetActive(true);
        showViewMain.AddListener(this, "count", [this] { ++mainShown; });
    }
    ~ViewFadeTest() override { world().Clear(); }

    Image* overlay() const { return fade->view()->GetElementT<Image>("overlay"); }

    // The two trainings under a manager, the fade as its fade callback, and
    // the run training playing once its first switch is over.
    void Trainings() {
        mode.onChange = &modeChanged;
        mode.Value(std::string("run"));
        auto& center = world().CreateObject("TrainingCenter");
        center.SetActive(false);
        manager = &center.AddComponent<game::MiniTrainingManager>();
        manager->mode = &mode;
        run = &Sheet("run", Color::Hex(0x4cc46a));
        shoot = &Sheet("shoot", Color::Hex(0xe2483d));
        manager->lstTraining = {run, shoot};
        center.SetActive(true);
        fade->StartController();
        manager->AddShowViewFadeCallback([this] { fade->Show(); });
        manager->SetUp(true);
        tick(1.5);
        ASSERT_EQ(manager->current(), run);
        seen.clear();
        mainShown = 0;
    }
    SheetTraining& Sheet(const std::string& id, Color color) {
        auto& o = MakeCanvas("Training " + id);
        o.AddComponent<RectTransform>().Stretch();
        o.AddComponent<Image>().color = color;
        auto& t = o.AddComponent<SheetTraining>();
        t.name = id;
        t.fade = fade;
        t.seen = &seen;
        t.SetStatus(false);
        return t;
    }

    game::ViewFade* fade = nullptr;
    varasset::VEvent showViewMain;
    int mainShown = 0;
    varasset::VEvent modeChanged;
    varasset::StringAsset mode;
    game::MiniTrainingManager* manager = nullptr;
    SheetTraining* run = nullptr;
    SheetTraining* shoot = nullptr;
    std::vector<Seen> seen;
};

TEST_F(ViewFadeTest, StartControllerBuildsTheOverlayOnceAndHidden) {
    fade->StartController();
    fade->StartController();
    ASSERT_NE(fade->view(), nullptr);
    EXPECT_EQ(fade->gameObject().children().size(), 1u) << "one copy of the template";
    ASSERT_NE(fade->animator(), nullptr);
    ASSERT_NE(fade->canvas(), nullptr);
    EXPECT_FALSE(fade->canvas()->enabled());
    EXPECT_TRUE(fade->animator()->IsInState("Idle"));

    fade->Show();
    tick(1.2);
    EXPECT_EQ(mainShown, 1) << "\"done\" is heard once after two builds";
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(ViewFadeTest, TheOverlayCoversTheScreenFromThePauseOfTheOldTrainingToThePlayOfTheNew) {
    Trainings();
    const Color green = Color::Hex(0x4cc46a), red = Color::Hex(0xe2483d);
    EXPECT_PRED2(Near, At(Shot(), 270, 480), green) << "the run training, uncovered";

    float start = GameTime().time;
    mode.Value(std::string("shoot"));
    EXPECT_TRUE(fade->canvas()->enabled()) << "the switch shows the fade at once";
    EXPECT_NEAR(overlay()->color.a, 0.0f, 1e-3f);
    tick(0.1);
    Color mid = At(Shot(), 270, 480);
    EXPECT_FALSE(Near(mid, green) || Near(mid, kNight)) << "half faded in";
    tick(0.4);
    auto img = Shot();
    for (glm::vec2 p : {glm::vec2{2, 2}, glm::vec2{270, 480}, glm::vec2{537, 957}})
        EXPECT_PRED2(Near, At(img, p.x, p.y), kNight) << "covered at " << p.x << "," << p.y;
    while (seen.size() < 2 && GameTime().time - start < 1) frame();
    EXPECT_PRED2(Near, At(Shot(), 270, 480), kNight) << "still covering the new training's first frame";

    ASSERT_EQ(seen.size(), 2u);
    // Each of the manager's waits ends on the first frame past it.
    struct Case {
        const char* what;
        float at;
    } cases[] = {{"run.Pause", 0.25f}, {"shoot.Play", 0.75f}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(seen[i].what, cases[i].what);
        EXPECT_GE(seen[i].at - start, cases[i].at - 1e-3f);
        EXPECT_LE(seen[i].at - start, cases[i].at + 2.5f / 60);
        EXPECT_TRUE(seen[i].canvasOn);
        EXPECT_FLOAT_EQ(seen[i].alpha, 1.0f) << "fully opaque";
    }
    EXPECT_EQ(mainShown, 0);

    tick(0.4);
    EXPECT_FALSE(fade->canvas()->enabled()) << "hidden once the fade is done";
    EXPECT_EQ(mainShown, 1);
    EXPECT_PRED2(Near, At(Shot(), 270, 480), red) << "the shoot training, uncovered";
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(ViewFadeTest, TapsDuringTheFadeReachTheTrainingBelow) {
    Trainings();
    mode.Value(std::string("shoot"));
    tick(0.1);
    Click({270, 480});  // the run training still plays under the fading-in sheet
    EXPECT_EQ(run->taps, 1);
    tick(0.75);
    Click({270, 480});  // the shoot training plays under the fading-out sheet
    EXPECT_TRUE(fade->canvas()->enabled());
    EXPECT_EQ(shoot->taps, 1);
}

TEST_F(ViewFadeTest, DoneShowHidesTheOverlayAndTellsTheMainBaseWhenItIsSet) {
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "showViewMain set" : "showViewMain not set");
        mainShown = 0;
        fade->showViewMain = bound ? &showViewMain : nullptr;
        fade->StartController();
        fade->Show();
        tick(0.5);
        float held = fade->animator()->stateTime();
        fade->DoneShow();
        EXPECT_FALSE(fade->canvas()->enabled());
        EXPECT_EQ(mainShown, bound ? 1 : 0);
        tick(0.5);
        EXPECT_FLOAT_EQ(fade->animator()->stateTime(), held) << "playback stopped";
        EXPECT_EQ(mainShown, bound ? 1 : 0) << "the animation's own \"done\" never comes";
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

}  // namespace
