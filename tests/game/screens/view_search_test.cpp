// The opponent search on its shipped template: what a "GE_Search" fills in,
// the 2.5 s wait that starts when the show animation ends and starts again
// on a second search, the hand-over to the duel exactly once, the duel's
// set-up callback, and a mission picture id without a picture.
#include "game/screens/view_search.h"

#include <gtest/gtest.h>

#include <string>

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "game/battle/duel_player.h"
#include "game/data/config_tables.h"
#include "game/screens/ui_duel_player_stat.h"
#include "tests/game/screens/brief_search_fixture.h"
#include "varasset/vevent.h"

namespace {

using engine::LogLevel;
using game::ViewSearch;

// The show animation's length: "handleAfterShow" fires at its end.
constexpr double kShow = 0.35;

class SearchTest : public testing_support::BriefSearchTest {
protected:
    // The screen goes before the events it listens to.
    ~SearchTest() override { world().Clear(); }
    ViewSearch& Build() {
        search_ = &Screen<ViewSearch>("Search", 30, [this](ViewSearch& s) {
            s.evtViewSearchClose = &close_;
            s.playerInfo = Asset<game::DuelPlayerAsset>("Duel.Player");
            s.enemyInfo = Asset<game::DuelPlayerAsset>("Duel.Enemy");
        });
        search_->StartController();
        close_.AddListener(varasset::Listener("count", [this] { ++closes_; }));
        return *search_;
    }
    static void Search() { engine::GameEvents::Current().Send("GE_Search"); }
    engine::Animator* BarAnimator() {
        return search_->bar()->GetElementT<engine::Animator>("animatorProgressBar");
    }

    varasset::VEvent close_;
    int closes_ = 0;
    ViewSearch* search_ = nullptr;
};

TEST_F(SearchTest, ASearchFillsBothFightersThePictureTheTitleAndTheBar) {
    ASSERT_TRUE(loaded_);
    At(2, 3);
    ViewSearch& s = Build();
    Search();
    EXPECT_EQ(s.animator()->currentState(), "Search Show");
    EXPECT_EQ(s.missionTitle()->text, "The Ghost Town") << "as the table writes it";
    EXPECT_EQ(s.missionImage()->sprite, "sprites/world_ghost_town.png");
    EXPECT_EQ(BarAnimator()->currentState(), "IdleLevel2");
    const auto* enemy = Asset<game::ListPlayerLevelAsset>("EnemyLevel")->GetInfo(7);
    ASSERT_TRUE(enemy);
    EXPECT_EQ(s.enemyUI()->textHP->text, std::to_string(enemy->hp));
    ASSERT_EQ(Logged("loading_fight"), 1);
    const auto& logged = analytics_->events.back();
    EXPECT_EQ(logged.name, "loading_fight");
    EXPECT_EQ(logged.params, (engine::services::Params{{"stage_id", "3"}, {"mission_id", "2"}}));
    EXPECT_FALSE(log_.HasPrefix(LogLevel::Warning, "sceneId: "));
    EXPECT_FALSE(log_.Has(LogLevel::Warning, "Mission progress bar is null"));
    for (const auto& line : log_.Texts(LogLevel::Error)) ADD_FAILURE() << line;
}

TEST_F(SearchTest, OtherEventsAndAnAbsentOneLeaveTheSearchAlone) {
    ViewSearch& s = Build();
    engine::GameEvents::Current().Send("GE_Mainbase");
    engine::GameEvents::Current().Deliver(nullptr);
    EXPECT_NE(s.animator()->currentState(), "Search Show");
    EXPECT_EQ(Logged("loading_fight"), 0);
    tick(5);
    EXPECT_EQ(closes_, 0);
}

// The wait runs 2.5 s from the end of the show animation; then the hide
// plays and the close is announced, and the end of the hide sends
// "GE_Ingame": each exactly once.
TEST_F(SearchTest, TheWaitEndsTwoAndAHalfSecondsAfterTheShowAndHandsOverOnce) {
    ViewSearch& s = Build();
    Search();
    tick(kShow + 0.05);
    EXPECT_TRUE(s.searching());
    tick(2.5 - 0.15);
    EXPECT_EQ(closes_, 0) << "still searching";
    tick(0.2);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(s.animator()->currentState(), "Search Hide");
    EXPECT_EQ(Sent("GE_Ingame"), 0) << "not before the hide ends";
    tick(0.3);
    EXPECT_EQ(Sent("GE_Ingame"), 1);
    tick(5);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(Sent("GE_Ingame"), 1);
}

// A second search while one waits replays the show; the wait starts again
// from its end, and the first never fires.
TEST_F(SearchTest, ASecondSearchRestartsTheWaitFromItsOwnShow) {
    ViewSearch& s = Build();
    Search();
    tick(kShow + 1.5);
    Search();
    EXPECT_EQ(s.animator()->currentState(), "Search Show");
    tick(kShow + 2.5 - 0.15);
    EXPECT_EQ(closes_, 0) << "the first wait would have ended by now";
    tick(0.2);
    EXPECT_EQ(closes_, 1);
    tick(5);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(Sent("GE_Ingame"), 1);
}

// The main controller's set-up callback runs once per show, and a new one
// replaces the old.
TEST_F(SearchTest, TheShowCallsTheLatestSetUpCallbackOnce) {
    ViewSearch& s = Build();
    int first = 0, second = 0;
    s.SetupViewBattle([&first] { ++first; });
    Search();
    tick(kShow + 0.05);
    EXPECT_EQ(first, 1);
    s.SetupViewBattle([&second] { ++second; });
    Search();
    tick(kShow + 0.05);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(SearchTest, AMissionPictureIdWithoutAPictureWarnsAndKeepsThePreviousPicture) {
    At(1, 1);
    ViewSearch& s = Build();
    Search();
    ASSERT_EQ(s.missionImage()->sprite, "sprites/world_desert.png");
    ASSERT_TRUE(Asset<game::ListFightInfoAsset>("FightInfo")
                    ->FromTSV("mission\tstage\tsceneId\tenemyLevel\tmoneyReward\n"
                              "1\t1\t world_nowhere \t1\t100\n"
                              "1\t2\t../templates/arenas/world_desert\t2\t100"));
    for (int stage : {1, 2}) {
        At(1, stage);
        log_.Clear();
        Search();
        int pictureWarnings = 0;
        for (const auto& line : log_.Texts(LogLevel::Warning))
            pictureWarnings += line.rfind("sceneId: ", 0) == 0;
        EXPECT_EQ(pictureWarnings, 1) << "stage " << stage;
        EXPECT_EQ(s.missionImage()->sprite, "sprites/world_desert.png");
    }
    At(1, 1);
    log_.Clear();
    Search();
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "sceneId: world_nowhere"));
}

}  // namespace
