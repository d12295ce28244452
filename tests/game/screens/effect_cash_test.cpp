// The flying cash on the shipped piece template: a burst has 7 or 10 pieces
// by the last training step, chimes the matching sound when piece 0 lands,
// lands every piece on the counter and raises its done event once; the
// touch throw sends one piece per tap along a lifted curve, none during a
// fight until the main base shows again, and none while no counter is
// published.
#include "game/screens/effect_cash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "corelib/collections.h"
#include "engine/content/scenes.h"
#include "engine/ui/game_events.h"
#include "game/training/effects.h"
#include "services/analytics/analytic_system.h"
#include "services/sound/easy_sound.h"
#include "tests/game/screens/money_fixture.h"
#include "varasset/vref_kinds.h"

namespace {

using engine::LogLevel;

class EffectCashTest : public testing_support::MoneyTest {
protected:
    EffectCashTest() {
        // A sound library with no clips: each chime asked for leaves its name in the log.
        sound_ = &world().CreateObject("EasySound").AddComponent<services::EasySound>();
        sound_->sounds = {&noClips_};
        canvas_ = &MakeCanvas("EffectCanvas", 50, false);
        counter_ = &world().CreateObject("Counter", canvas_);
        counter_->AddComponent<engine::RectTransform>().Place({0.5f, 1}, {0, -60}, {300, 72});
    }

    engine::SceneObject& Stretched(const char* name) {
        auto& o = world().CreateObject(name, canvas_);
        o.SetActive(false);
        o.AddComponent<engine::RectTransform>().Stretch();
        return o;
    }
    // The counter's middle in a full-screen effect's space (the screen's middle at 0).
    static glm::vec3 CounterMiddle() { return {0, 480 - 60, 0}; }

    std::vector<engine::SceneObject*> Pieces(engine::SceneObject& effect, bool activeOnly = true) {
        std::vector<engine::SceneObject*> out;
        for (auto& c : effect.children())
            if (!activeOnly || c->activeSelf()) out.push_back(c.get());
        return out;
    }

    corelib::SoundCollector noClips_{"NoClips"};
    services::EasySound* sound_ = nullptr;
    engine::SceneObject* canvas_ = nullptr;
    engine::SceneObject* counter_ = nullptr;
};

TEST_F(EffectCashTest, ABurstHasSevenOrTenPiecesAndPieceZeroChimesAsItLands) {
    ASSERT_TRUE(loaded_);
    struct Case {
        bool clean;
        size_t pieces;
        const char* name0;
        const char* sound;
    } cases[] = {{false, 7, "0", "Get_Money_Small"}, {true, 10, "1", "Get_Money_Full"}};
    varasset::BoolAsset result("Game.TrainingStepResult");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        auto& o = Stretched(c.clean ? "BurstClean" : "BurstFailed");
        auto& burst = o.AddComponent<game::EffectCash>();
        burst.trainingStepResult = &result;
        burst.toTransform = counter_->GetComponent<engine::RectTransform>();
        o.SetActive(true);
        frame();
        result.Value(c.clean);
        int landed = 0, done = 0;
        burst.AddCallbackPiece([&] { ++landed; });
        burst.AddCallbackDone([&] { ++done; });
        log_.Clear();
        burst.StartController();

        auto pieces = Pieces(o);
        ASSERT_EQ(pieces.size(), c.pieces);
        int named = 0;
        for (auto* p : pieces) named += p->name() == c.name0 ? 1 : p->name() == "effCash" ? 0 : 100;
        EXPECT_EQ(named, 1) << "piece 0 named for its sound, the rest \"effCash\"";

        tick(1.0);
        EXPECT_EQ(landed, 0) << "still bursting and gathering";
        tick(3.0);
        EXPECT_EQ(landed, static_cast<int>(c.pieces));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(log_.Texts(LogLevel::Warning),
                  (std::vector<std::string>{"Don't have sound with name : " + std::string(c.sound),
                                            "Missing Sound with name " + std::string(c.sound) + "."}))
            << "one chime, piece 0's";
        EXPECT_TRUE(Pieces(o).empty()) << "every piece back in the pool";
        for (auto* p : Pieces(o, false)) EXPECT_EQ(p->transform().localPosition, CounterMiddle()) << "landed";
    }
}

TEST_F(EffectCashTest, TwoBurstsInFlightNeverShareAPieceAndEachCallbackReplacesTheLast) {
    ASSERT_TRUE(loaded_);
    auto& o = Stretched("Burst");
    auto& burst = o.AddComponent<game::EffectCash>();
    burst.toTransform = counter_->GetComponent<engine::RectTransform>();
    o.SetActive(true);
    frame();
    int first = 0, second = 0;
    burst.AddCallbackDone([&] { ++first; });
    burst.AddCallbackDone([&] { ++second; });
    burst.StartController();
    tick(0.5);
    burst.StartController();
    EXPECT_EQ(Pieces(o).size(), 14u) << "two bursts of 7, no piece taken twice";
    tick(4.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(Pieces(o, false).size(), 14u);

    o.SetActive(false);
    EXPECT_TRUE(burst._donePieceCallback->listeners().empty());
    EXPECT_TRUE(burst._doneCallBack->listeners().empty());
}

class EffectCashTouchTest : public EffectCashTest {
protected:
    EffectCashTouchTest() {
        auto& o = Stretched("CashTouch");
        auto& from = world().CreateObject("From", &o);
        from.AddComponent<engine::RectTransform>().sizeDelta = {0, 0};
        touch_ = &o.AddComponent<game::EffectCashTouch>();
        touch_->fromTransform = from.GetComponent<engine::RectTransform>();
        touch_->toRecTransformRef = &target_;
        touch_->publishRef = &published_;
        touch_->actionUserFightBattle = &fight_;
        touch_->eventBattleStop = &stop_;
        o.SetActive(true);
        frame();
    }
    // The world goes before the assets its objects listen to.
    ~EffectCashTouchTest() override { world().Clear(); }
    std::vector<engine::SceneObject*> Thrown() {
        std::vector<engine::SceneObject*> out;
        for (auto* p : Pieces(touch_->gameObject()))
            if (p->name() != "From") out.push_back(p);
        return out;
    }
    size_t Flying() { return Thrown().size(); }

    varasset::VRef_RectTransform target_{"Game.RefTransMoney"};
    varasset::VRef_ScriptPart published_{"Game.RefEffCashTouch"};
    varasset::VEvent fight_, stop_;
    game::EffectCashTouch* touch_ = nullptr;
};

TEST_F(EffectCashTouchTest, ATapThrowsOnePieceAlongALiftedCurveOntoTheCounter) {
    ASSERT_TRUE(loaded_);
    EXPECT_EQ(published_.get(), touch_) << "published for the tap areas";
    log_.Clear();
    touch_->PlayEffect({-100, -200, 0});
    EXPECT_EQ(Flying(), 0u) << "no counter published yet";
    EXPECT_TRUE(log_.Lines().empty()) << "and nothing said about it";

    target_.Value(counter_->GetComponent<engine::RectTransform>());
    const glm::vec3 tap{-200, 420, 0}, end = CounterMiddle();  // level with the counter
    touch_->PlayEffect(tap);
    auto pieces = Thrown();
    ASSERT_EQ(pieces.size(), 1u);
    engine::SceneObject& piece = *pieces.front();
    EXPECT_EQ(piece.name(), "effCashTouch");
    EXPECT_EQ(piece.transform().localPosition, tap) << "starts at the tap";
    float highest = tap.y;
    for (int i = 0; i < 40; ++i) {
        frame();
        highest = std::max(highest, piece.transform().localPosition.y);
    }
    EXPECT_GT(highest, tap.y + 60) << "an arc through a lifted middle point, not a straight line";
    tick(0.6);  // at most 1.2 s of flight
    EXPECT_EQ(piece.transform().localPosition, end);
    EXPECT_TRUE(piece.activeSelf()) << "rests on the counter a moment";
    tick(1.0);
    EXPECT_FALSE(piece.activeSelf()) << "back in the pool";
}

TEST_F(EffectCashTouchTest, TapsDuringADuelThrowNothingUntilTheMainBaseShows) {
    ASSERT_TRUE(loaded_);
    target_.Value(counter_->GetComponent<engine::RectTransform>());
    auto& events = engine::GameEvents::Current();
    struct Step {
        const char* what;
        std::function<void()> act;
        size_t thrown;
    } steps[] = {
        {"before the fight", [] {}, 1},
        {"fight requested", [&] { fight_.Trigger(); }, 0},
        {"search screen", [&] { events.Send("GE_Search"); }, 0},
        {"battle stopped", [&] { stop_.Trigger(); }, 0},
        {"result screen", [&] { events.Send("GE_Complete"); }, 0},
        {"main base", [&] { events.Send("GE_Mainbase"); }, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        tick(2.5);  // the last throw is back in the pool
        ASSERT_EQ(Flying(), 0u);
        touch_->PlayEffect({0, 0, 0});
        EXPECT_EQ(Flying(), s.thrown);
    }
}

}  // namespace

// The game scene as it ships: its touch effects are published for the tap
// areas, and a tap on the running training throws cash once a counter is
// published to land on, without a word before.
class CashInTheGameSceneTest : public testing_support::MoneyTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded_);
        // A returning player: the mission's story line was told already.
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_HasComfirmMission, [] { return true; });
        services::AnalyticSystem::Initialize();
        engine::InstallSceneBuilder(world(), ctx_.paths().content / "scenes");
        world().LoadScene(1);
        frame();  // builds the scene at the frame's end
        tick(1);  // the controller starts the trainings; the first one shows after the fade
    }
    size_t Thrown() {
        size_t n = 0;
        for (auto& c : world().Find("CashTouchCanvas/CashTouch")->children())
            if (c->activeSelf() && c->name() == "effCashTouch") ++n;
        return n;
    }
};

TEST_F(CashInTheGameSceneTest, ATrainingTapThrowsCashOnceACounterIsPublished) {
    auto& cashRef = Asset<varasset::VRef_ScriptPart>("Game.RefEffCashTouch");
    auto& vfxRef = Asset<varasset::VRef_ScriptPart>("Game.RefVfxTouch");
    EXPECT_TRUE(cashRef.As<game::EffectCashTouch>());
    EXPECT_TRUE(vfxRef.As<game::VFXTouchControl>());

    // The main base publishes its counter's ring when it starts; without
    // one, a tap throws nothing and says nothing.
    auto& landing = Asset<varasset::VRef_RectTransform>("Game.RefTransMoney");
    EXPECT_TRUE(landing.get()) << "the main base's counter";
    landing.SetObject(nullptr);
    log_.Clear();
    Click({270, 480});
    EXPECT_EQ(Thrown(), 0u) << "no counter";
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);

    auto& canvas = MakeCanvas("CounterCanvas", 20, false);
    auto& counter = world().CreateObject("Counter", &canvas);
    landing.Value(&counter.AddComponent<engine::RectTransform>().Place({0.5f, 1}, {0, -60}, {300, 72}));
    Click({270, 480});
    EXPECT_EQ(Thrown(), 1u);
    Click({100, 300});
    EXPECT_EQ(Thrown(), 2u);
}
