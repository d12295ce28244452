// The player-info popup on the shipped template: the player's health in
// green and damage in red, climbing in thirds as stats are gained toward
// the level he fights at, one above the stage's enemy; the hero's portrait; the
// close button hides it and then returns to the main base.
#include "game/screens/view_player_info.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "game/data/config_tables.h"
#include "game/training/photo_avatar.h"
#include "tests/game/screens/popup_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using testing_support::Near;

// The popup is given the addresses of the show event and the two gain counters, all members of
// this fixture, so a test sets the counters and the stage and then raises the show through Open.
// Members are destroyed only after the destructor's body has run, which is why the world is
// cleared there.
class ViewPlayerInfoTest : public testing_support::PopupTest {
protected:
    ~ViewPlayerInfoTest() override { world().Clear(); }  // before the events below go
    ViewPlayerInfoTest() {
        // The expected figures rest on this small table, not on the shipped one. The second
        // level's gains of 20 and 10 do not divide by three and so expose the rounding; the last
        // health lies just under 2147483647, the largest signed 32-bit value.
        auto* levels = engine::Assets::Current().FindAs<game::ListPlayerLevelAsset>("PlayerLevel");
        EXPECT_TRUE(levels && levels->FromTSV("level\thp\tpower\tid\n1\t80\t20\tavatar_hero\n"
                                              "2\t100\t30\tavatar_hero\n3\t160\t31\tavatar_hero\n"
                                              "4\t2147483000\t999999\tavatar_hero"));
    }
    game::ViewPlayerInfo& Build() {
        return Screen<game::ViewPlayerInfo>("PlayerInfo", [this](game::ViewPlayerInfo& v) {
            v.templateId = {"Screen - PlayerInfo"};
            v.showViewPlayerInfo = &show;
            v.nUpgradeHP = &nHP;
            v.nUpgradePower = &nPower;
        });
    }
    varasset::VEvent show;
    varasset::IntAsset nHP{"nHP"}, nPower{"nPower"};
};

TEST_F(ViewPlayerInfoTest, ShowsTheFiguresOfTheCurrentStageAsTheyClimb) {
    ASSERT_TRUE(loaded_);
    auto& info = Build();
    struct Case {
        int stage, nHP, nPower;
        const char *hp, *damage;
    } cases[] = {
        // Mission 1 stage s fights enemy level s: the player climbs from level s to s + 1.
        {1, 0, 0, "80", "20"},  // untrained since the last duel: the level below's
        {1, 1, 2, "86", "26"},  // a third per level gained: 20/3 = 6, 10/3 = 3
        {2, 2, 3, "140", "31"},
        {2, 5, 0, "160", "30"},  // from three on, the level he fights at
        {3, 3, 3, "2147483000", "999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " +" << c.nHP << " +" << c.nPower);
        this->info().missionInfo.stage = c.stage;
        nHP.Value(c.nHP);
        nPower.Value(c.nPower);
        Open("GE_PlayerInfo", show);
        EXPECT_EQ(info.hpText()->text, c.hp);
        EXPECT_EQ(info.damageText()->text, c.damage);
    }
    EXPECT_PRED2(Near, info.hpText()->color, engine::Color::Hex(0x4cc46a)) << "health is the player's green";
    EXPECT_PRED2(Near, info.damageText()->color, engine::Color::Hex(0xe2483d)) << "damage is red";
    ASSERT_NE(info.avatarImg(), nullptr) << "the portrait";
    EXPECT_EQ(info.gameObject().children().size(), 1u) << "built once over every show";
}

TEST_F(ViewPlayerInfoTest, TheHerosPortraitTakesThePlaceOfTheDrawnFigureOnceItIsMade) {
    ASSERT_TRUE(loaded_);
    auto& info = Build();
    Open("GE_PlayerInfo", show);
    ASSERT_NE(info.avatarImg(), nullptr);
    // One active part is enough to count as drawn, so the later EXPECT_FALSE demands that all of
    // them are switched off.
    auto drawnFigure = [&] {
        for (const auto& part : info.avatarImg()->gameObject().children())
            if (part->activeSelf()) return true;
        return false;
    };
    EXPECT_TRUE(drawnFigure()) << "no portrait yet: the drawn figure";
    // A size is all this texture has; the test compares the pointer, not pixels.
    struct Picture : engine::Texture {
        glm::ivec2 size() const override { return {128, 128}; }
    };
    std::shared_ptr<engine::Texture> picture = std::make_shared<Picture>();
    // The key must equal the id column of the fixture's table. The picture is put in between two
    // shows, so the second show has to look it up again.
    game::Portraits::Current().Put("avatar_hero", picture);
    Open("GE_PlayerInfo", show);
    EXPECT_EQ(info.avatarImg()->spriteTexture(), picture);
    EXPECT_FALSE(drawnFigure());
}

TEST_F(ViewPlayerInfoTest, CloseHidesThenReturnsToTheMainBase) {
    ASSERT_TRUE(loaded_);
    auto& info = Build();
    EXPECT_EQ(info.view(), nullptr) << "built on its first show";
    Open("GE_PlayerInfo", show);
    EXPECT_TRUE(info.animator()->IsInState("Info Player Show"));
    tick(0.3);
    Tap(info.closeBtn());
    EXPECT_TRUE(info.animator()->IsInState("Info Player Hide"));
    EXPECT_EQ(Sent("GE_Mainbase"), 0);
    tick(0.25);
    EXPECT_EQ(Sent("GE_Mainbase"), 1);
    Open("GE_PlayerInfo", show);
    tick(0.3);
    // If each show wired the button once more, this second close would send two events and the
    // count would be 3.
    Tap(info.closeBtn());
    tick(0.25);
    EXPECT_EQ(Sent("GE_Mainbase"), 2) << "once per close, never doubled";
    Open("GE_PlayerInfo", show);
    tick(0.3);
    Escape();
    tick(0.25);
    EXPECT_EQ(Sent("GE_Mainbase"), 3) << "Escape closes it as the button does";
}

}  // namespace
