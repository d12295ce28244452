// The story line on the shipped screen: lines on their timeline, typed at 50
// letters a second with a click, hurried by a tap, skipped, and always ending
// in one confirmation of the mission and one hand-back to the trainings,
// also when the table has nothing (or nothing readable) for the mission. And
// the typewriter underneath: its pace whatever the frame length, its pause at
// line breaks, its end event.
#include "game/screens/view_story_line.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "corelib/api_system.h"
#include "corelib/collections.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/content/scenes.h"
#include "engine/core/assets.h"
#include "engine/render/camera.h"
#include "engine/services/recording.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/user_info.h"
#include "game/screens/typewriter_effect.h"
#include "game/training/run_controller.h"
#include "game/training/tap_control.h"
#include "game/training/training_manager.h"
#include "game/training/ts_controller.h"
#include "services/ads/ad_mediation_controller.h"
#include "services/ads/ad_system.h"
#include "services/analytics/analytic_system.h"
#include "services/sound/easy_sound.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

using namespace engine;

namespace {

// Both story fixtures load the shipped data from here. Without STICKDUEL_SOURCE in the environment
// the path is relative, so the tests must then run from the folder that holds "content".
std::filesystem::path ContentFolder() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content";
}

// A bare typewriter in the story's style: 0.02 s a letter in one blank step,
// spaces at once, a quarter second at a line break.
class TypewriterTest : public testing_support::GameTest {
protected:
    // The fields are set before frame() runs, so the component's first frame already finds them.
    // With m_StartEffectOnStart off, typing begins when a test calls DisplayText.
    TypewriterTest() {
        auto& o = world().CreateObject("Message");
        text = &o.AddComponent<Text>();
        typewriter = &o.AddComponent<game::TypewriterEffect>();
        typewriter->m_StartEffectOnStart = false;
        typewriter->m_CursorBlinkOnEnd = typewriter->m_CursorBlinkOnLineEnd = false;
        typewriter->m_PauseTimeOnLineFeed = 0.25f;
        typewriter->m_DelayBetweenLetters = 0.02f;
        typewriter->m_InterLettersCount = 1;
        typewriter->m_UseSpecificCharacters = true;
        typewriter->m_PossibleChar = {' '};
        frame();
    }
    // Letters of the target shown so far (the blank placeholder not counted).
    size_t Shown() const {
        // The letter being typed is shown as a blank, the one entry of m_PossibleChar, so trailing
        // spaces are cut before counting. Spaces that end the target itself would be cut too,
        // which is why the pace test types a line of x's.
        std::string s = text->text;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s.size();
    }

    Text* text = nullptr;
    game::TypewriterEffect* typewriter = nullptr;
};

// The same typewriter is restarted for each frame length. A frame of 1/20 s spans two and a half
// letters, so the pace holds only if several letters can appear in one frame.
TEST_F(TypewriterTest, TypesFiftyLettersASecondWhateverTheFrameLength) {
    const std::string line(30, 'x');
    for (double dt : {1.0 / 60, 1.0 / 20, 1.0 / 144}) {
        SCOPED_TRACE("frames of " + std::to_string(dt) + " s");
        typewriter->DisplayText(line, true);
        float start = GameTime().time;
        struct Mark {
            float at;
            size_t letters;
        } marks[] = {{0.1f, 5}, {0.2f, 10}, {0.4f, 20}};
        // The 1e-4 s of slack keeps float rounding from costing a whole extra frame at a mark. The
        // tolerance is one letter plus the letters of one frame: about 1.8 letters at 1/60 s and
        // 3.5 at 1/20 s.
        for (const Mark& m : marks) {
            while (GameTime().time - start < m.at - 1e-4f) frame(dt);
            EXPECT_NEAR(static_cast<double>(Shown()), m.letters, 1 + dt / 0.02) << "at " << m.at << " s";
        }
        while (!typewriter->IsFullDisplayed() && GameTime().time - start < 2) frame(dt);
        EXPECT_EQ(text->text, line);
        // 30 letters at 0.02 s make 0.6 s. The end may be seen one frame late, and 0.021 adds one
        // letter's delay with a little room for rounding.
        EXPECT_NEAR(GameTime().time - start, 0.6, dt + 0.021) << "30 letters in 0.6 s";
    }
}

TEST_F(TypewriterTest, SpacesComeAtOnceAndALineBreakPausesAQuarterSecond) {
    // content holds a backslash and an n as two characters, the way a table row writes a line
    // break; typed holds the real line feed that must come out of it.
    struct Case {
        const char* content;
        const char* typed;
        float seconds;  // to type it all
    } cases[] = {
        {"ab    cd", "ab    cd", 0.08f},       // four letters; the spaces cost nothing
        {"ab\\ncd", "ab\ncd", 0.06f + 0.25f},  // the letter after the break comes with it
        {"ab\\n", "ab\n", 0.06f + 0.25f},      // a text ending in a break ends after the pause
        {"\\n", "\n", 0.02f + 0.25f},         {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        int ends = 0;
        // Assigning replaces the handler of the previous case, which counted into that pass's own
        // variable. The count of 1 is expected for the empty text as well, so whoever waits for
        // the end event is not left hanging.
        typewriter->m_EventOnEnd = {[&] { ++ends; }};
        typewriter->DisplayText(c.content, true);
        float start = GameTime().time;
        while (!typewriter->IsFullDisplayed() && GameTime().time - start < 2) frame();
        EXPECT_EQ(text->text, c.typed);
        // The tolerance is about 0.042 s: wide enough for a frame or two of delay, far too narrow
        // to hide a missing quarter-second pause.
        EXPECT_NEAR(GameTime().time - start, c.seconds, 2.5 / 60);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(typewriter->IsTyping());
    }
}

TEST_F(TypewriterTest, ShowingAllDuringTypingFiresTheEndFirstAndStopsTyping) {
    std::string atEnd;
    // The handler copies the text as it stands when the event fires, which is how the test can
    // tell the order of the event and the completed text.
    typewriter->m_EventOnEnd = {[&] { atEnd = text->text; }};
    typewriter->DisplayText("Rookie! Bandits hold the desert trail.", true);
    tick(0.1);
    typewriter->DisplayAllTargetText(true, true);
    EXPECT_NE(atEnd, "Rookie! Bandits hold the desert trail.") << "the end event comes before the text";
    EXPECT_EQ(text->text, "Rookie! Bandits hold the desert trail.");
    EXPECT_FALSE(typewriter->IsTyping());
    // The line has 33 letters besides its spaces, 0.66 s of typing, so in one second a typewriter
    // still running would have had time to write over the finished text.
    tick(1);
    EXPECT_EQ(text->text, "Rookie! Bandits hold the desert trail.") << "nothing types on";
}

// The screen as the game scene holds it: a view on its canvas, built when
// first shown, on the shipped template and content, with the record's two
// mission commands counted.
class StoryLineTest : public testing_support::UiTest {
protected:
    // The order matters: content is registered, then loaded, then the GlobalVA registry is
    // initialised, and only after that is the user info read through it. The commands, the sound
    // library and the listener are in place before the view exists, so its first frame can use
    // them.
    StoryLineTest() {
        ctx_.paths().content = ContentFolder();
        graphics().drawOnlyForScreenshots = true;  // seconds of dialogue, one picture
        AudioSystem::Current().SetBackend(MakeSilentAudioBackend());
        game::RegisterGameContent();
        loaded_ = game::LoadGameContent(ctx_.paths().content);
        if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
        game::GlobalVA::userInfo()->missionInfo.mission = 1;
        ::services::AnalyticSystem::Initialize();
        // The two commands stand in for the player's record. Confirming sets the flag that the
        // first command reports, so a later CheckShow in the same test sees a confirmed mission.
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_HasComfirmMission, [this] { return confirmed; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_ConfirmMission, [this] {
            ++confirms;
            confirmed = true;
            return true;
        });
        // Every click is heard as a missing clip: a sound library without clips.
        world().CreateObject("EasySound").AddComponent<::services::EasySound>().sounds.emplace_back(&noClips);
        showTraining.AddListener(this, "count", [this] { ++handedBack; });

        auto& canvas = MakeCanvas("StorylineCanvas", 70);
        auto& holder = world().CreateObject("Storyline", &canvas);
        // The holder stays inactive until its components are added and their fields filled, so
        // that nothing of the story line runs with half of its references set.
        holder.SetActive(false);
        holder.AddComponent<RectTransform>().Stretch();
        view = &holder.AddComponent<View>();
        view->viewName = "Storyline";
        // A show without duration is finished as soon as Show() is called, which lets Open() check
        // the built screen straight away instead of ticking through an animation.
        view->showDuration = 0;
        // The view's own canvas takes the screen's taps.
        holder.AddComponent<GraphicRaycaster>();
        story = &holder.AddComponent<game::ViewStoryLine>();
        story->viewId = "Screen - StoryLine";
        story->eventShowTraining = &showTraining;
        story->isPauseFarmMoney = &pause;
        story->soundTyingName = Assets::Current().FindAs<corelib::StringCollector>("Story.TypingSounds");
        holder.SetActive(true);
        frame();
    }
    // The story line, the sound library and the event hold pointers to members of this fixture.
    // Clearing the world in the destructor's body removes the objects while those members still
    // exist.
    ~StoryLineTest() override { world().Clear(); }

    // Each row gives mission, start time in seconds from the beginning of the dialogue, speaker,
    // text and duration, separated by tabs. The assertion leaves only this helper when it fails;
    // the test itself goes on.
    void Lines(const std::string& rows) {
        ASSERT_TRUE(
            game::GlobalVA::storyLine()->FromTSV("mission\ttime\tspeakerIndex\tcontent\tduration\n" + rows));
    }
    // Shown on "GE_Storyline": the view's finished show starts the dialogue.
    void Open() {
        // Showing the view builds the screen if it is not built yet, with one box per speaker: 0
        // is the commander, 1 the hero.
        view->Show();
        ASSERT_TRUE(story->isInitFinish());
        ASSERT_EQ(story->lstItems.size(), 2u);
    }
    game::ViewStoryLineItem& Box(int speaker) {
        return *story->lstItems.at(static_cast<size_t>(speaker)).get();
    }
    std::string Said(int speaker) { return Box(speaker).storyLineTxt->text; }
    std::string BoxState(int speaker) { return Box(speaker).anim->currentState(); }
    // Frames until `done` holds; the game time that took (or -1 past `limit`).
    template <class F>
    float Until(F done, float limit = 20) {
        // The condition is tested before the first frame, so one that already holds gives 0. That
        // is why some callers demand more than 0 and others accept it. Time advances in whole
        // frames, so results are compared with a tolerance of a frame or more.
        float start = GameTime().time;
        while (!done()) {
            if (GameTime().time - start > limit) return -1;
            frame();
        }
        return GameTime().time - start;
    }
    void TapDialogue() { Click({270, 160}); }
    // The point works out to (444, 904). It is fixed, so moving the button in the template means
    // changing it here and in the scene tests below, which click the same spot.
    void TapSkip() { Click({540 - 24 - 72, 960 - 24 - 32}); }
    // No clip exists in these tests, so each click leaves a warning naming its sound, and counting
    // the warnings counts the clicks. The count runs from the start of the test, so silence is
    // proved by comparing two readings.
    int Clicks(const char* sound) {
        return CountLines(LogLevel::Warning, std::string("Missing Sound with name ") + sound + ".");
    }
    // Lines must match in full; a sound whose name merely begins the same way is not counted.
    int CountLines(LogLevel level, const std::string& text) {
        int n = 0;
        for (auto& t : log_.Texts(level)) n += t == text;
        return n;
    }
    bool Logged(const std::string& event) { return log_.Has(LogLevel::Info, "------> LogEvent: " + event); }

    // Kept for the test bodies to check, since a fatal assertion cannot be used in a constructor.
    bool loaded_ = false;
    bool confirmed = false;
    // Counted apart from the flag, because a second confirmation would leave `confirmed` unchanged
    // and go unnoticed.
    int confirms = 0;
    int handedBack = 0;
    varasset::VEvent showTraining;
    varasset::BoolAsset pause;
    corelib::SoundCollector noClips{"NoClips"};
    View* view = nullptr;
    game::ViewStoryLine* story = nullptr;
};

TEST_F(StoryLineTest, LinesFollowTheirTimelineAndTheEndConfirmsOnceAndHandsBack) {
    ASSERT_TRUE(loaded_);
    // The start times 0, 2 and 5 decide when lines change; the first line's duration of 3 does not
    // hold back the second at 2. Only the last line uses its duration: 5 + 4 ends the dialogue at
    // 9 s. The row of mission 2 must be left out, which the logged count of 3 confirms.
    Lines("1\t0\t0\tFirst.\t3\n1\t2\t1\tSecond.\t3\n1\t5\t0\tThird.\t4\n2\t0\t0\tNot this mission.\t3");
    Open();
    EXPECT_EQ(story->txtMission()->text, "Dust on the Trail") << "the mission's title";
    EXPECT_TRUE(pause.Value()) << "no idle income during the dialogue";
    tick(0.5);
    EXPECT_EQ(Said(0), "First.");
    EXPECT_EQ(BoxState(0), "Brief Dialogue Show");
    // Half a second has already passed, so 1.5 s remain until the second line.
    EXPECT_NEAR(Until([&] { return BoxState(1) == "Brief Dialogue Show"; }), 1.5, 1.5 / 60)
        << "line 2 two seconds after line 1";
    EXPECT_EQ(BoxState(0), "Brief Dialogue Hide") << "the speaker changed";
    EXPECT_NEAR(Until([&] { return BoxState(0) == "Brief Dialogue Show"; }), 3, 1.5 / 60)
        << "line 3 three seconds later";
    EXPECT_EQ(handedBack, 0);
    EXPECT_NEAR(Until([&] { return handedBack > 0; }), 4, 1.5 / 60) << "the last line stays its own duration";
    EXPECT_EQ(confirms, 1);
    EXPECT_TRUE(Logged("story_line_message_view\n\tfinish_tap_box: 3\n"));
    EXPECT_EQ(BoxState(0), "Brief Dialogue Hide");
    EXPECT_EQ(BoxState(1), "Brief Dialogue Hide");
    EXPECT_EQ(story->gameObject().children().front()->GetComponent<Animator>()->currentState(), "Hide");
    // The dialogue is over but its screen still exists, so late taps can reach it; they must
    // neither confirm nor hand back again.
    tick(1);
    TapSkip();
    TapDialogue();
    EXPECT_EQ(confirms, 1) << "once, whatever comes after";
    EXPECT_EQ(handedBack, 1);
    for (auto& w : log_.Texts(LogLevel::Warning))
        EXPECT_TRUE(w.rfind("Missing Sound with name Typing_", 0) == 0 ||
                    w.rfind("Don't have sound with name : Typing_", 0) == 0)
            << "only the test's silent clicks: " << w;
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// A box that left when its speaker fell silent stays gone while the dialogue
// fades out; the one still open leaves with one fade, as it came.
TEST_F(StoryLineTest, AtTheEndOnlyTheOpenBoxFadesAndAnEarlierOneStaysGone) {
    // The second line starts at 1 s and lasts 1 s, so the dialogue ends at 2 s, long after the
    // commander's box has faded out.
    Lines("1\t0\t0\tFirst.\t1\n1\t1\t1\tSecond.\t1");
    Open();
    ASSERT_GT(Until([&] { return BoxState(1) == "Brief Dialogue Show"; }), 0);
    tick(0.5);
    auto& commander = *Box(0).gameObject().GetComponent<CanvasGroup>();
    auto& hero = *Box(1).gameObject().GetComponent<CanvasGroup>();
    ASSERT_FLOAT_EQ(commander.alpha, 0) << "the commander's box left when the hero spoke";
    ASSERT_FLOAT_EQ(hero.alpha, 1);
    ASSERT_GE(Until([&] { return handedBack > 0; }), 0);
    // Measuring starts in the frame of the hand-back. The highest alpha of one box and the rises
    // of the other are tracked frame by frame, because a box that flashed up and faded again would
    // look right at the end of the 30 frames.
    float commanderMost = commander.alpha, heroBefore = hero.alpha;
    int heroRises = 0;
    for (int i = 0; i < 30; ++i) {
        frame();
        commanderMost = std::max(commanderMost, commander.alpha);
        heroRises += hero.alpha > heroBefore + 1e-4f;
        heroBefore = hero.alpha;
    }
    EXPECT_FLOAT_EQ(commanderMost, 0) << "the commander's box never shows again";
    EXPECT_EQ(heroRises, 0) << "the hero's box only fades";
    EXPECT_FLOAT_EQ(hero.alpha, 0);
}

// "Next Mission" may show an interstitial that is still up when the new
// mission's story line shows: the dialogue waits under it, untouched, and
// starts from its first line once the advert has closed.
TEST_F(StoryLineTest, UnderAnAdvertTheDialogueWaitsAndStartsWhenTheAdvertCloses) {
    auto sdk = std::make_unique<engine::services::ScriptedAds>();
    // The reference is taken before the pointer is moved into the services, which own the object
    // from then on; the test uses it to open and close the advert.
    engine::services::ScriptedAds& ads = *sdk;
    ctx_.Get<engine::services::Services>().SetAds(std::move(sdk));
    ::services::AdSystem::Initialize();
    ::services::AdMediationController::Initialize();
    frame();
    Lines("1\t0\t0\tFirst.\t3\n1\t2\t1\tSecond.\t3");
    // The advert must be up before the view shows, because the show is what would start the
    // dialogue.
    ads.InterstitialShown();
    Open();
    // Three seconds go past the second line's start at 2 s, so a timeline that ran on under the
    // advert would have put text into both boxes.
    tick(3);
    EXPECT_EQ(Said(0), "") << "no line is said under the advert";
    EXPECT_EQ(Said(1), "");
    EXPECT_FALSE(story->isPlaying());
    TapSkip();  // the advert's close button sits there
    EXPECT_EQ(handedBack, 0) << "nothing to skip yet";
    EXPECT_EQ(confirms, 0);
    ads.InterstitialClosed();
    tick(0.5);
    EXPECT_EQ(Said(0), "First.") << "the dialogue starts once the advert has gone";
    EXPECT_TRUE(pause.Value());
    // Line two is due 2 s after the restart and 0.5 s are gone. The tolerance is three frames
    // here, since the dialogue starts a frame after the advert closes.
    EXPECT_NEAR(Until([&] { return BoxState(1) == "Brief Dialogue Show"; }), 1.5, 3.0 / 60)
        << "on its own timeline, from a frame after the close";
}

TEST_F(StoryLineTest, ATapCompletesTheLineForOneMoreSecondAndASecondTapMovesOn) {
    Lines(
        "1\t0\t0\tThen I am riding out, and nobody stops me on the trail.\t3\n"
        "1\t10\t0\tNot yet.\t3\n1\t20\t1\tUnderstood.\t3");
    Open();
    // The line has 44 letters besides its spaces, about 0.88 s of typing, so at 0.2 s the tap
    // falls in the middle of it.
    tick(0.2);
    ASSERT_FALSE(Box(0).fullyDisplayed());
    TapDialogue();
    frame();
    EXPECT_EQ(Said(0), "Then I am riding out, and nobody stops me on the trail.");
    // The next row is due at 10 s. A change after one second can therefore come only from the tap.
    EXPECT_NEAR(Until([&] { return Said(0) != "Then I am riding out, and nobody stops me on the trail."; }),
                1, 1.5 / 60)
        << "one second more, whatever the timeline's gap";
    tick(0.5);
    ASSERT_TRUE(Box(0).fullyDisplayed());
    EXPECT_EQ(BoxState(0), "Brief Dialogue Show") << "the same speaker keeps the box open";
    // The box has been open for about 0.2 + 1 + 0.5 = 1.7 s. Had the second line played the show
    // state again, its time would be about 0.5 s.
    float shownFor = Box(0).anim->stateTime();
    EXPECT_GT(shownFor, 1.4f) << "and does not pop it again";
    TapDialogue();
    EXPECT_EQ(BoxState(0), "Brief Dialogue Hide") << "complete: the tap moves on at once";
    EXPECT_EQ(BoxState(1), "Brief Dialogue Show") << "to the hero's line, ten seconds early";
    // "Understood." is 11 letters, 0.22 s of typing, so the limit of 0.3 s also proves that typing
    // starts with the tap.
    EXPECT_LT(Until([&] { return Said(1) == "Understood."; }), 0.3f);
    EXPECT_EQ(confirms, 0);
}

TEST_F(StoryLineTest, SkipAfterTwoLinesLogsBothEventsConfirmsAndStopsTheClicks) {
    Lines(
        "1\t0\t0\tRookie!\t3\n1\t1\t1\tThen I am riding out, and nobody stops me on the trail.\t3\n"
        "1\t9\t0\tNot yet.\t3");
    Open();
    tick(0.5);
    EXPECT_GT(Clicks("Typing_Commander"), 0) << "the commander's typing clicks";
    // "Rookie!" takes 0.14 s to type, so at 0.5 s the commander's clicks are complete and this
    // count must stand still from here on.
    int commander = Clicks("Typing_Commander");
    tick(0.6);
    EXPECT_EQ(Clicks("Typing_Commander"), commander) << "silent once the line is typed";
    // At 1.1 s the hero has been typing for 0.1 s of his 0.88 s, so the skip interrupts a line
    // that is still clicking.
    ASSERT_FALSE(Box(1).fullyDisplayed());
    EXPECT_GT(Clicks("Typing_Player"), 0) << "the hero's clicks are his own";
    EXPECT_TRUE(view->closable()) << "Escape skips too";
    TapSkip();
    EXPECT_TRUE(Logged("story_line_message_view\n\tfinish_tap_box: 2\n"));
    EXPECT_TRUE(Logged("story_line_skip\n\tmission_id: 1\n"));
    auto lines = log_.Texts(LogLevel::Info);
    // Both searches return positions in the same copy of the log, so comparing them compares the
    // order of the events. A line not found would give the end position; the two checks above rule
    // that out.
    auto at = [&](const std::string& t) {
        return std::find(lines.begin(), lines.end(), "------> LogEvent: " + t);
    };
    EXPECT_LT(at("story_line_message_view\n\tfinish_tap_box: 2\n"), at("story_line_skip\n\tmission_id: 1\n"));
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(handedBack, 1);
    EXPECT_FALSE(pause.Value());
    // Read after the skip, with most of the hero's letters untyped, so any typing that carried on
    // would raise it.
    int player = Clicks("Typing_Player");
    tick(10);
    EXPECT_EQ(Clicks("Typing_Player"), player) << "a skipped line types no more";
    EXPECT_EQ(confirms, 1) << "the timeline does not end it a second time";
    EXPECT_EQ(handedBack, 1);
}

TEST_F(StoryLineTest, AMissionWithoutLinesIsConfirmedAtOnceWithAWarning) {
    // Missions 1 and 3 have lines and mission 2 has none, so the table is neither empty nor short;
    // a lookup that fell through to a neighbouring mission would fail here.
    Lines("1\t0\t0\tFirst.\t3\n3\t0\t0\tThird.\t3");
    game::GlobalVA::userInfo()->missionInfo.mission = 2;
    EXPECT_FALSE(story->CheckShow()) << "nothing plays: the trainings start";
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Don't have StoryLine Data of current missing : 2"));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(handedBack, 1);
    Open();
    // CheckShow and the view's show are separate ways in, and each hands back by itself when there
    // is nothing to play. Without that the trainings would wait for a dialogue that cannot end.
    EXPECT_EQ(handedBack, 2) << "shown anyway, it hands back again at once";
    tick(1);
    EXPECT_EQ(Said(0), "");
}

TEST_F(StoryLineTest, AMissionPastTheAuthoredOnesTellsTheLinesOfTheMissionItReplays) {
    Lines("1\t0\t0\tFirst.\t3\n2\t0\t0\tSecond.\t3");
    // Missions 1 and 2 make one lap, so 3 and 4 replay them and 4 tells the lines of 2.
    game::GlobalVA::userInfo()->missionInfo.mission = 4;  // the second lap's second mission
    EXPECT_TRUE(story->CheckShow());
    Open();
    tick(1);
    EXPECT_EQ(Said(0), "Second.");
}

TEST_F(StoryLineTest, AnEmptyLineTypesNothingAndTheDialogueGoesOn) {
    Lines("1\t0\t0\t\t3\n1\t1\t1\t\\n\t3\n1\t2\t0\tStill here.\t2");
    Open();
    tick(0.9);
    EXPECT_EQ(Said(0), "");
    tick(0.5);
    EXPECT_EQ(Said(1), "\n");
    // 1.4 s have passed, so 0.6 s remain until the line's start at 2 s. Its ten letters take 0.2
    // s, and one more letter's delay makes the 0.22.
    EXPECT_NEAR(Until([&] { return Said(0) == "Still here."; }), 0.6 + 0.22, 2.0 / 60);
    EXPECT_EQ(Clicks("Typing_Player"), 0) << "nothing to read, nothing heard";
    // The last line's duration runs from its start, not from the end of its typing: of the 2 s,
    // 0.22 are already used.
    EXPECT_NEAR(Until([&] { return handedBack > 0; }), 2 - 0.22, 2.0 / 60);
    EXPECT_EQ(confirms, 1);
}

TEST_F(StoryLineTest, ALongLineWrapsInsideItsBoxAndTheBoxGrowsToHoldIt) {
    std::string longLine =
        "The canyon road is an ambush waiting to happen: riders on both ridges, a wagon across the ford and "
        "a sharpshooter in the old mission bell tower. Keep your head down and your gun arm loose.";
    // All three rows belong to the same speaker, so one box goes from short to long and back
    // without being closed in between.
    Lines("1\t0\t0\tShort.\t1\n1\t1\t0\t" + longLine + "\t8\n1\t3\t0\tShort again.\t1");
    Open();
    auto& box = *Box(0).gameObject().GetComponent<RectTransform>();
    auto& message = *Box(0).storyLineTxt->gameObject().GetComponent<RectTransform>();
    tick(0.5);
    float shortHeight = box.sizeDelta.y;
    EXPECT_FLOAT_EQ(shortHeight, 136) << "a short line keeps the authored box";
    tick(1);
    // Called on the box instead of tapping, because a tap would also cut the line to one more
    // second and shift the rest of the timeline.
    Box(0).ShowAllText();
    // This fixture draws only for screenshots, so a picture has to be taken before the text's
    // rendered size can be read.
    Shot();
    EXPECT_GT(box.sizeDelta.y, shortHeight + 40) << "grown for the long line";
    glm::ivec2 drawn = Box(0).storyLineTxt->renderedSize();
    EXPECT_LE(drawn.x, message.rect().w) << "wrapped at the box's width";
    EXPECT_LE(drawn.y, message.rect().h) << "and held by its height";
    // Corner 0 is taken as the lower edge and corner 2 as the upper one: the text must lie between
    // the box's edges, not merely be smaller than the box.
    auto boxCorners = box.GetWorldCorners(), textCorners = message.GetWorldCorners();
    EXPECT_GE(textCorners[0].y, boxCorners[0].y);
    EXPECT_LE(textCorners[2].y, boxCorners[2].y);
    EXPECT_GE(boxCorners[0].y, 120) << "clear of the hint at the bottom";
    tick(2);
    EXPECT_EQ(Said(0).substr(0, 5), "Short");
    EXPECT_FLOAT_EQ(box.sizeDelta.y, shortHeight) << "back to its size for a short line";
}

TEST_F(StoryLineTest, TheSceneStartEntryConfirmsAndTheViewsShowRestartsTheDialogue) {
    Lines("1\t0\t0\tFirst.\t3\n1\t2\t1\tSecond.\t3");
    // Set by hand, without the command, so the count of confirmations still starts from zero for
    // the steps below.
    confirmed = true;
    EXPECT_FALSE(story->CheckShow()) << "a confirmed mission has no dialogue";
    EXPECT_FALSE(story->isInitFinish()) << "and the screen is not built";
    confirmed = false;
    EXPECT_TRUE(story->CheckShow());
    EXPECT_EQ(confirms, 1) << "confirmed as it starts";
    EXPECT_TRUE(story->isPlaying());
    tick(2.5);
    EXPECT_FALSE(Said(1).empty());
    // The mission counts as confirmed by now, yet the view's show plays the dialogue again: only
    // CheckShow refuses a confirmed mission. The screen built by CheckShow is used again, hence
    // the single child further down.
    Open();
    EXPECT_EQ(Said(1), "") << "the show starts again from the first line";
    tick(0.5);
    EXPECT_EQ(Said(0), "First.");
    EXPECT_EQ(story->gameObject().children().size(), 1u) << "one copy of the template";
    story->Init();
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Can't init 2 times."));
    EXPECT_EQ(handedBack, 0);
}

TEST_F(StoryLineTest, FewerTypingSoundsThanSpeakersAreReusedWithAWarning) {
    corelib::StringCollector one("OneSound");
    one.list = {"Typing_Commander"};
    // The list is replaced before Open(), because the screen is built, and the sounds compared
    // with the number of speakers, on the first show.
    story->soundTyingName = &one;
    // The line goes to speaker 1, the one without a sound of his own; speaker 0 would click even
    // without any reuse.
    Lines("1\t0\t1\tHello.\t1");
    Open();
    EXPECT_TRUE(
        log_.Has(LogLevel::Warning, "Required different sound for each Speaker! nSpeakers=2 nSounds=1"));
    tick(0.1);
    EXPECT_GT(Clicks("Typing_Commander"), 0) << "the hero types with the one sound there is";
}

}  // namespace

// The game scene as shipped, for a new player: the main controller asks the
// story line first, so the trainings wait for the dialogue, which the view's
// show on "GE_Storyline" plays from its first line.
class StoryLineSceneTest : public testing_support::UiTest {
protected:
    StoryLineSceneTest() {
        ctx_.paths().content = ContentFolder();
        graphics().drawOnlyForScreenshots = true;
        AudioSystem::Current().SetBackend(MakeSilentAudioBackend());
        game::RegisterGameContent();
        loaded_ = game::LoadGameContent(ctx_.paths().content);
        if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
        game::GlobalVA::userInfo()->missionInfo.mission = 1;
        // The answer comes from the counter itself, so the mission counts as confirmed from the
        // first confirmation on, and later ones still show in the number.
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_HasComfirmMission,
                                       [this] { return confirms > 0; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_ConfirmMission, [this] { return ++confirms > 0; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetIdleMoney, [] { return 0; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_ChangeUserMoney, [](int) { return true; });
        ::services::AnalyticSystem::Initialize();
        auto* showTraining = Assets::Current().FindAs<varasset::VEvent>("Game.EventShowTraining");
        if (showTraining) showTraining->AddListener(this, "count", [this] { ++handedBack; });
        // The builder and the commands must be in place before the scene is loaded, because its
        // main controller asks about the mission as soon as it runs.
        InstallSceneBuilder(world(), ctx_.paths().content / "scenes");
        world().LoadScene(1);
        frame();
    }
    ~StoryLineSceneTest() override { world().Clear(); }

    bool loaded_ = false;
    int confirms = 0;
    int handedBack = 0;
};

TEST_F(StoryLineSceneTest, ANewMissionsDialogueHoldsTheTrainingsUntilItEnds) {
    ASSERT_TRUE(loaded_);
    frame();  // the main controller's first frame
    SceneObject* holder = world().Find("StorylineCanvas/Storyline");
    ASSERT_NE(holder, nullptr);
    auto* story = holder->GetComponent<game::ViewStoryLine>();
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->isPlaying()) << "asked at scene start";
    EXPECT_EQ(confirms, 1);
    auto* trainings = world().Find("TrainingCenter")->GetComponent<game::MiniTrainingManager>();
    // Two seconds give a training ample time to begin if the dialogue did not hold it back.
    tick(2);
    EXPECT_EQ(trainings->current(), nullptr) << "no training plays under the dialogue";

    GameEvents::Current().Send("GE_Storyline");
    View* view = Views::Current().Find("Storyline");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->state(), ViewState::Shown) << "at once: the screen fades its own content in";
    // The first line needs 0.66 s to type, so 0.8 s shows it complete. The dialogue had already
    // run for 2 s before the event, so this text also proves the restart.
    tick(0.8);
    EXPECT_EQ(story->lstItems.at(0)->storyLineTxt->text, "Rookie! Bandits hold the desert trail.")
        << "started again from the first line";
    Click({540 - 24 - 72, 960 - 24 - 32});
    EXPECT_EQ(handedBack, 1) << "Skip hands back to the trainings";
    // One confirmation came from the scene's start and one from the view's show, although the
    // mission was already confirmed by then.
    EXPECT_EQ(confirms, 2);
}

TEST_F(StoryLineSceneTest, BehindTheDialogueTheStagesTrainingStandsStillUntilItEnds) {
    ASSERT_TRUE(loaded_);
    // Shooting selected last (quietly: the scene is up and listening already).
    Assets::Current()
        .FindAs<varasset::StringAsset>("Game.Mode")
        ->SetValue(std::string("shoot"), std::nullopt, std::nullopt, false);
    frame();  // the main controller's first frame
    tick(2);
    auto* trainings = world().Find("TrainingCenter")->GetComponent<game::MiniTrainingManager>();
    auto* shoot = world().Find("TrainingShoot")->GetComponent<game::TS_Controller>();
    auto* run = world().Find("TrainingRun")->GetComponent<game::TJ_Controller>();
    EXPECT_EQ(trainings->current(), nullptr);
    // The selected training is loaded with its camera on, as the picture behind the dialogue,
    // while its status, its update and its tap input are off. All of them are checked because each
    // could let the training run on its own.
    ASSERT_TRUE(shoot->m_camera) << "the range is loaded to be seen";
    EXPECT_TRUE(shoot->m_camera->enabled());
    EXPECT_FALSE(shoot->m_status);
    EXPECT_FALSE(shoot->updateCore->enabled()) << "nothing of the training runs";
    ASSERT_TRUE(shoot->_controlTapTap);
    EXPECT_FALSE(shoot->_controlTapTap->canvasGetInteraction->enabled()) << "no tap counts";
    // The other training may have no camera at all yet; both that and a disabled one are accepted.
    EXPECT_FALSE(run->m_camera && run->m_camera->enabled());

    GameEvents::Current().Send("GE_Storyline");
    tick(0.5);
    Click({540 - 24 - 72, 960 - 24 - 32});  // Skip
    // The hand-back does not have to start the training in the same frame; the test allows it 1.5
    // s before looking.
    tick(1.5);
    ASSERT_NE(trainings->current(), nullptr);
    EXPECT_EQ(trainings->current()->id(), "shoot");
    EXPECT_TRUE(shoot->m_status);
    EXPECT_TRUE(shoot->m_camera->enabled());
    EXPECT_FALSE(run->m_camera && run->m_camera->enabled()) << "one world shows";
}
