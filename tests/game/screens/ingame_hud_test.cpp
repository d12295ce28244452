// The duel's HUD on the shipped in-game screen: the panels bind to the two
// fighters' records, reset on every fight request and follow every hit (the
// number counting down, the bar and its trailing bar, the red loss rising
// and fading); the advert power-ups stay hidden; and every text of the
// panels fits its box at the largest figures the level tables hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "corelib/prefab_module.h"
#include "engine/core/assets.h"
#include "engine/render/graphics.h"
#include "engine/ui/button.h"
#include "game/battle/duel_player.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/user_info.h"
#include "game/screens/ad_button_in_game.h"
#include "game/screens/ui_duel_player_stat.h"
#include "game/screens/ui_info_character.h"
#include "game/screens/view_ingame.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using engine::LogLevel;
using game::InfoCharacterControl;

// A fighter's record with its health member asset, as the scene's assets hold them.
struct Fighter {
    explicit Fighter(const std::string& name, bool player) : record(name), hp(name + ".hp") {
        record.isPlayer = player;
        hp.parent = &record;
        hp.idFromParent = "hp";
        hp.onChange = &hpChanged;
        record.AddChild(&hp);
    }
    game::DuelPlayerAsset record;
    varasset::VEvent hpChanged;
    varasset::IntAsset hp;
};

class IngameHudTest : public testing_support::UiTest {
protected:
    IngameHudTest() {
        const char* source = std::getenv("STICKDUEL_SOURCE");
        ctx_.paths().content = std::filesystem::path(source ? source : ".") / "content";
        game::RegisterGameContent();
        loaded_ = game::LoadGameContent(ctx_.paths().content);
        if (auto* registry = engine::Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
        game::GlobalVA::userInfo()->missionInfo.mission = 1;
        game::GlobalVA::userInfo()->missionInfo.stage = 1;
    }
    ~IngameHudTest() override { world().Clear(); }

    // The hero at 100 health and 30 damage, trained or not (the level below
    // his has the same figures), the enemy at 90 and 25.
    void SmallTables() {
        ASSERT_TRUE(Table("FightInfo")
                        .FromTSV("mission\tstage\tsceneId\tenemyLevel\tmoneyReward\n"
                                 "1\t1\tworld_desert\t1\t100"));
        ASSERT_TRUE(Level("PlayerLevel")
                        .FromTSV("level\thp\tpower\tid\n1\t100\t30\tavatar_hero\n"
                                 "2\t100\t30\tavatar_hero"));
        ASSERT_TRUE(Level("EnemyLevel").FromTSV("level\thp\tpower\tid\n1\t90\t25\tenemy_gunman_01"));
    }
    static game::ListFightInfoAsset& Table(const char* name) {
        return *engine::Assets::Current().FindAs<game::ListFightInfoAsset>(name);
    }
    static game::ListPlayerLevelAsset& Level(const char* name) {
        return *engine::Assets::Current().FindAs<game::ListPlayerLevelAsset>(name);
    }

    // The screen as the game scene builds it: fields first, then enabled,
    // then started by the main controller.
    void Build() {
        auto& canvas = MakeCanvas("HudCanvas");
        auto& holder = world().CreateObject("ViewIngame", &canvas);
        holder.SetActive(false);
        holder.AddComponent<engine::RectTransform>().Stretch();
        screen_ = &holder.AddComponent<game::ViewIngame>();
        info_ = &holder.AddComponent<game::UI_InfoCharacter>();
        screen_->infoCharacter = info_;
        Pair(info_->heroControl, hero_, true);
        Pair(info_->enemyControl, enemy_, false);
        holder.SetActive(true);
        screen_->StartController();
        frame();
    }
    void Pair(InfoCharacterControl& control, Fighter& fighter, bool fillToRight) {
        control.playerInfo = &fighter.record;
        control.hpAsset = &fighter.hp;
        control.fillToRight = fillToRight;
        control.actionUserFightBattle = &fight_;
    }

    InfoCharacterControl& hero() { return info_->heroControl; }
    InfoCharacterControl& enemy() { return info_->enemyControl; }
    static engine::RectTransform& RectOf(engine::Component& c) {
        return *c.gameObject().GetComponent<engine::RectTransform>();
    }

    bool loaded_ = false;
    Fighter hero_{"Duel.Hero", true}, enemy_{"Duel.Enemy", false};
    varasset::VEvent fight_;
    game::ViewIngame* screen_ = nullptr;
    game::UI_InfoCharacter* info_ = nullptr;
};

TEST_F(IngameHudTest, PanelsShowBothRecordsAndEveryFightRequestResetsThemToFullHealth) {
    ASSERT_TRUE(loaded_);
    SmallTables();
    Build();
    ASSERT_TRUE(hero().m_player && enemy().m_player) << "two panels in \"arr_prefab_module\"";
    struct Case {
        InfoCharacterControl* control;
        int hp, damage;
        const char* level;
    } cases[] = {{&hero(), 100, 30, "LV 2"}, {&enemy(), 90, 25, "LV 1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.control->_textHP->text, std::to_string(c.hp));
        EXPECT_EQ(c.control->playerUI->textDamage->text, std::to_string(c.damage));
        EXPECT_EQ(c.control->playerUI->textLevel->text, c.level);
        EXPECT_EQ(c.control->_textHPLoss->text, "");
        EXPECT_EQ(c.control->_textHPLoss->color, engine::Color::Clear());
        EXPECT_FLOAT_EQ(c.control->fill(), 1);
    }

    hero_.hp.Value(40);
    tick(2.5);
    EXPECT_EQ(hero()._textHP->text, "40");
    fight_.Trigger();
    EXPECT_EQ(hero_.hp.Value(), 100) << "the record was refilled from the tables";
    EXPECT_EQ(hero()._textHP->text, "100");
    EXPECT_EQ(hero()._maxHP, 100);
    EXPECT_EQ(hero()._textHPLoss->text, "");

    // A second set-up keeps the panels it has.
    corelib::PrefabModule* first = hero().m_player.get();
    hero().Init(enemy().m_player.get());
    EXPECT_EQ(hero().m_player.get(), first);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// Health 100 -> 70: the number counts down over 0.9 s, the bar jumps to 0.7
// and the trailing bar follows over 0.75 s; "-30" rises 60 units over 2 s
// from the mask and fades out between 1.5 s and 2 s.
TEST_F(IngameHudTest, AHitCountsDownMovesTheBarsAndFloatsTheLossAway) {
    SmallTables();
    Build();
    InfoCharacterControl& h = hero();
    auto& bar = *h._currentHP;
    auto& trailing = *h._currentHP_Bg;
    auto& loss = *h._textHPLoss;
    glm::vec2 rest = h._textHPLossBeginAnchosPos;

    hero_.hp.Value(70);
    EXPECT_EQ(loss.text, "-30");
    EXPECT_FLOAT_EQ(bar.anchorMax.x, 0.7f) << "the bar jumps";
    EXPECT_FLOAT_EQ(trailing.anchorMax.x, 1.0f) << "the trailing bar has not moved yet";
    EXPECT_EQ(loss.color, engine::Color::Hex(0xe2483d));
    float from = RectOf(loss).anchoredPosition.y;
    EXPECT_FLOAT_EQ(from, RectOf(*h._mask).anchoredPosition.y) << "the loss starts at the mask";

    enum Count { Counting, Counted, Either };
    struct Step {
        double at;  // seconds after the hit
        Count count;
        bool trailed;
        float alphaMin, alphaMax;
    } steps[] = {
        {0.45, Counting, false, 1, 1}, {0.6, Counting, false, 1, 1}, {0.8, Either, true, 1, 1},
        {1.0, Counted, true, 1, 1},    {1.45, Counted, true, 1, 1},  {1.7, Counted, true, 0.001f, 0.2f},
        {2.05, Counted, true, 0, 0},
    };
    double now = 0;
    for (const Step& s : steps) {
        tick(s.at - now);
        now = s.at;
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        int shown = std::stoi(h._textHP->text);
        if (s.count == Counted) {
            EXPECT_EQ(shown, 70);
        }
        if (s.count == Counting) {
            EXPECT_TRUE(shown > 70 && shown < 100) << shown;
        }
        if (s.trailed) {
            EXPECT_NEAR(trailing.anchorMax.x, 0.7f, 1e-4);
        } else {
            EXPECT_GT(trailing.anchorMax.x, 0.7f);
        }
        EXPECT_GE(loss.color.a, s.alphaMin);
        EXPECT_LE(loss.color.a, s.alphaMax);
        float y = RectOf(loss).anchoredPosition.y;
        if (s.at < 2)
            EXPECT_LT(y, rest.y + 60);
        else
            EXPECT_FLOAT_EQ(y, rest.y + 60);
        EXPECT_GE(y, from);
    }
    EXPECT_FLOAT_EQ(bar.anchorMax.x, 0.7f);
    EXPECT_FLOAT_EQ(bar.anchorMin.x, 0.0f);
}

// The bar's share of the starting health after each hit, never below 0;
// the enemy's bar keeps its right end and gives way from the left.
TEST_F(IngameHudTest, BarsShowTheShareOfTheStartingHealthAndNeverGoBelowEmpty) {
    SmallTables();
    Build();
    struct Case {
        bool heroSide;
        int hp;
        float fill;
        const char* loss;
    } cases[] = {
        {true, 70, 0.7f, "-30"},  {true, 20, 0.2f, "-50"},  {true, 0, 0.0f, "-20"},
        {true, -30, 0.0f, "-30"}, {false, 45, 0.5f, "-45"}, {false, 0, 0.0f, "-45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.heroSide ? "hero at " : "enemy at ") + std::to_string(c.hp));
        Fighter& f = c.heroSide ? hero_ : enemy_;
        InfoCharacterControl& control = c.heroSide ? hero() : enemy();
        f.hp.Value(c.hp);
        tick(1);
        EXPECT_FLOAT_EQ(control.fill(), c.fill);
        EXPECT_EQ(control._textHPLoss->text, c.loss);
        float end = c.heroSide ? control._currentHP->anchorMax.x : 1 - control._currentHP->anchorMin.x;
        EXPECT_FLOAT_EQ(end, c.fill);
        float trailingEnd =
            c.heroSide ? control._currentHP_Bg->anchorMax.x : 1 - control._currentHP_Bg->anchorMin.x;
        EXPECT_NEAR(trailingEnd, c.fill, 1e-4);
        EXPECT_FLOAT_EQ(c.heroSide ? control._currentHP->anchorMin.x : control._currentHP->anchorMax.x,
                        c.heroSide ? 0.0f : 1.0f)
            << "the other end stays";
    }
}

// Drawn: the hero's bar is green up to its share and dark past it.
TEST_F(IngameHudTest, TheDrawnBarEndsAtTheHealthShare) {
    SmallTables();
    Build();
    hero_.hp.Value(50);
    tick(1);
    auto& bar = *hero()
                     ._currentHP->gameObject()
                     .transform()
                     .parent()
                     ->gameObject()
                     .GetComponent<engine::RectTransform>();
    auto corners = bar.GetWorldCorners();  // the full bar's area
    float y = (corners[0].y + corners[1].y) / 2;
    float x0 = corners[0].x, x1 = corners[3].x;
    auto img = Shot();
    EXPECT_PRED2(testing_support::Near, At(img, x0 + (x1 - x0) * 0.25f, y), engine::Color::Hex(0x4cc46a));
    EXPECT_PRED2(testing_support::Near, At(img, x0 + (x1 - x0) * 0.75f, y), engine::Color::Hex(0x0f1530));
}

TEST_F(IngameHudTest, AStatPanelShowsUnknownFiguresAsQuestionMarks) {
    SmallTables();
    Build();
    game::UI_DuelPlayerStat& stat = *hero().playerUI;
    stat.Refresh(nullptr, 0, 25);
    EXPECT_EQ(stat.textHP->text, "????");
    EXPECT_EQ(stat.textDamage->text, "25");
    stat.Refresh(nullptr, 120, 0);
    EXPECT_EQ(stat.textHP->text, "120");
    EXPECT_EQ(stat.textDamage->text, "????");
    // A second Init only refreshes: the record stays and the figures come back.
    stat.Init(enemy().m_player.get(), &enemy_.record);
    EXPECT_EQ(stat.asset, &hero_.record);
    EXPECT_EQ(stat.textDamage->text, "30");
}

TEST_F(IngameHudTest, ADisabledHudHearsNeitherHitsNorFightRequests) {
    SmallTables();
    Build();
    info_->SetEnabled(false);
    hero_.hp.Value(10);
    fight_.Trigger();
    tick(1);
    EXPECT_EQ(hero()._textHP->text, "100");
    EXPECT_EQ(hero()._textHPLoss->text, "");
    EXPECT_EQ(hero_.hp.Value(), 10) << "no refill either";
}

// Without exactly two panels nothing is set up.
TEST_F(IngameHudTest, AnotherCountOfPanelsSetsNothingUp) {
    SmallTables();
    auto& o = world().CreateObject("Info");
    auto& module = o.AddComponent<corelib::PrefabModule>();
    auto& panel = world().CreateObject("Panel", &o).AddComponent<corelib::PrefabModule>();
    module.lstElement.push_back({"arr_prefab_module", {&panel}});
    auto& info = o.AddComponent<game::UI_InfoCharacter>();
    info.heroControl.playerInfo = &hero_.record;
    info.SetUp(&module);
    EXPECT_FALSE(info.heroControl.m_player);
    EXPECT_EQ(panel.gameObject().GetComponent<game::UI_DuelPlayerStat>(), nullptr);
}

// The power-ups are hidden on the screen; their buttons ask for a rewarded
// advert whose reward is only logged.
TEST_F(IngameHudTest, PowerUpsStayHiddenAndTheirRewardIsOnlyLogged) {
    Build();
    auto* content = screen_->contentPowerUpAds.get();
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->activeSelf());
    auto* ads = content->GetComponent<game::AdButtonInGame>();
    ASSERT_NE(ads, nullptr);

    int asked = 0;
    bool grant = true;
    ads->rewardAdShow = [&](game::AdButtonInGame::RewardCallback done) {
        ++asked;
        done(grant);
    };
    ads->SetUp();
    ads->SetUp();  // again: one handler per button
    auto* panel = ads->_view.get();
    ASSERT_NE(panel, nullptr);
    panel->GetElementT<engine::Button>("btn_attack")->onClick.Invoke();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(log_.Has(LogLevel::Info, "RewardAdAttack success"));
    grant = false;
    panel->GetElementT<engine::Button>("btn_defense")->onClick.Invoke();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(log_.Has(LogLevel::Info, "RewardAdDefense success"))
        << "a video closed early grants nothing";
}

// Every text of both panels at the largest figure the shipped tables reach:
// the health and its loss up to the largest hp, the damage up to the largest
// power, the level up to the last row.
TEST_F(IngameHudTest, EveryPanelTextFitsItsBoxAtTheLargestFigures) {
    ASSERT_TRUE(loaded_);
    int hp = 0, power = 0, level = 0;
    for (const char* table : {"PlayerLevel", "EnemyLevel"}) {
        auto& rows = Level(table);
        for (int i = 0; i < rows.Count(); ++i) {
            hp = std::max(hp, rows[i].hp);
            power = std::max(power, rows[i].power);
            level = std::max(level, rows[i].level);
        }
    }
    ASSERT_GT(hp, 1000) << "the shipped tables";
    Build();
    engine::Renderer& renderer = *graphics().renderer();
    for (InfoCharacterControl* c : {&hero(), &enemy()}) {
        c->_textHP->text = std::to_string(hp);
        c->_textHPLoss->text = "-" + std::to_string(hp);
        c->playerUI->textDamage->text = std::to_string(power);
        c->playerUI->textLevel->text = "LV " + std::to_string(level);
    }
    frame();
    int texts = 0;
    for (auto* panel : {hero().m_player.get(), enemy().m_player.get()}) {
        for (const auto& child : panel->gameObject().children()) {
            auto* text = child->GetComponent<engine::Text>();
            if (!text) continue;
            ++texts;
            engine::TextStyle style;
            style.size = text->fontSize;
            style.bold = text->bold;
            glm::ivec2 size = renderer.MeasureText(text->text, style);
            const engine::RectF& box = RectOf(*text).rect();
            EXPECT_LE(size.x, box.w) << child->name() << ": \"" << text->text << "\"";
            EXPECT_LE(size.y, box.h) << child->name();
        }
    }
    EXPECT_EQ(texts, 2 * 6);
}

}  // namespace
