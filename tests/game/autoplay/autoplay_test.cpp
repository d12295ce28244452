// The bot's reading of money texts and its choice on made-up screens: what a
// sensible player taps, screen by screen.
#include "game/autoplay/autoplay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/progress/game_utilities.h"

namespace {

using game::Choose;
using game::Leanings;
using game::ParseMoney;
using game::Screen;
using game::Seen;

// Comparing the optional result with a number also fails when it is empty, so each of these lines
// checks both that the text was understood and what it is worth.
TEST(AutoplayMoneyTest, ReadsTheGamesMoneyTextsBack) {
    EXPECT_EQ(ParseMoney("0"), 0);
    EXPECT_EQ(ParseMoney("950"), 950);
    EXPECT_EQ(ParseMoney("12.3K"), 12300);
    EXPECT_EQ(ParseMoney("2B"), 2e9);
    // After the single-letter units come letter pairs, each worth 1000 times the one before. "aa"
    // is 1000^5, so 1.5aa is 1.5e15; "az" lies 25 steps further, at 1000^30.
    EXPECT_EQ(ParseMoney("1.5aa"), 1.5e15);
    EXPECT_EQ(ParseMoney("7az"), 7 * std::pow(1000.0, 30));
    // One broken rule each: no text, a unit without a number, no digit before the point, two
    // points, an unknown unit, a space, a sign, an exponent. The whole text is refused; the digits
    // in front do not count as a partial reading. A plain strtod would accept the last two.
    for (const char* bad : {"", "K", ".5K", "1.2.3K", "12X", "12 K", "-5", "1e3"})
        EXPECT_EQ(ParseMoney(bad), std::nullopt) << bad;
    // Whatever the game writes reads back within the text's rounding.
    for (double amount :
         {0.0, 7.0, 999.0, 1000.0, 1049.0, 12345.0, 99999.0, 4.2e6, 7.77e9, 1e13, 3.3e16, 5e20}) {
        std::string text = game::GameUtilities::Currencies::Convert(amount);
        auto back = ParseMoney(text);
        // Stops the test here on an empty result, since the next line dereferences it.
        ASSERT_TRUE(back) << text;
        // With one decimal 1049 reads back as 1000: 49 off, where 52.95 is allowed. The fixed 0.5
        // leaves some room at amount 0, where the relative part vanishes.
        EXPECT_NEAR(*back, amount, amount * 0.05 + 0.5) << text;  // one decimal of the unit
    }
}

// Stand-ins for the two training selectors (only their identity counts).
const int kRunSelector = 0, kShootSelector = 0;
// Both ints hold 0 but are separate objects, so their addresses differ. The pointers may be
// compared but not read through, as no SceneObject lies behind them.
const auto* kRun = reinterpret_cast<const engine::SceneObject*>(&kRunSelector);
const auto* kShoot = reinterpret_cast<const engine::SceneObject*>(&kShootSelector);

Seen Button(std::string screen, std::string name, bool on = true, std::string parent = "") {
    Seen s;
    s.screen = std::move(screen);
    // Read from s.screen because the parameter has already been moved from. The name must not be
    // empty, or front() is undefined.
    s.onView = s.screen.front() != '~' && s.screen != "MoneyRewardGameCanvas";
    s.name = std::move(name);
    s.parent = std::move(parent);
    s.interactable = on;
    return s;
}
// An empty price stands for a stat already at its top. A price together with on = false is a stat
// still to be bought but closed for now, and that difference decides whether the bot switches
// training.
Seen Upgrade(std::string name, std::optional<double> price, bool on = true) {
    Seen s = Button("Mainbase", std::move(name), on, "Upgrades");
    s.upgrade = true;
    s.price = price;
    // Every upgrade here belongs to the run training, so once all are at their top the expected
    // tab is ModeShoot, not ModeRun.
    s.selector = kRun;
    return s;
}
// Both tabs carry the name "Tab"; the mode goes in as the parent, so the expected picks can tell
// "ModeRun/Tab" from "ModeShoot/Tab".
Seen Tab(const char* mode, const engine::SceneObject* selector) {
    Seen s = Button("Mainbase", "Tab", true, mode);
    s.selector = selector;
    return s;
}
// Has neither screen nor parent, so a tap on it reads as "/training" in the expected picks.
Seen Training() {
    Seen s;
    s.name = "training";
    return s;
}

// Chance comes in as the roll argument, so every row gives the same answer on each run. Choices
// left to chance come as two rows with the same buttons and different rolls: at 0.2 the idle
// reward's advert is watched, at 0.8 declined. The rows fix the two sides, not the exact threshold
// between them.
TEST(AutoplayPolicyTest, PlaysEachScreenAsASensiblePlayerWould) {
    // Mostly distractions that must lose to something better. The brief's button is the exception:
    // it is picked when it is the only one on the screen.
    const Seen settings = Button("Mainbase", "BtnSetting"), info = Button("Mainbase", "BtnPlayerInfo"),
               collection = Button("Mainbase", "BtnCollection"), brief = Button("Mainbase", "BtnMission"),
               addMoney = Button("Mainbase", "AddButton");
    struct Case {
        const char* what;
        std::vector<Seen> seen;
        // Empty means no amount is given, which is not the same as a counter showing 0.
        std::optional<double> money;
        float roll;
        std::string pick;  // "parent/name"; "" to wait
        bool viewShown = true;
        // Rows are filled by position, so one that sets this must also spell out viewShown. At 25
        // the same tabs and training that gave "/training" at 0 give "ModeRun/Tab".
        float sinceButton = 0;
    };
    // In the upgrade rows, 2000 pays for 950 and 1200 but not 3000, so 950 wins; with that one
    // closed, 1200 does. With 1100 against 1200 nothing can be bought and the bot trains on. An
    // open fight goes before even an upgrade costing 10 out of 1000.
    const Case cases[] = {
        {"a line of dialogue is hurried",
         {Button("Storyline", "Skip"), Button("Storyline", "Bg")},
         {},
         0.9f,
         "/Bg"},
        {"or the dialogue skipped",
         {Button("Storyline", "Skip"), Button("Storyline", "Bg")},
         {},
         0.1f,
         "/Skip"},
        {"the idle reward's advert watched",
         {Button("IdleReward", "WatchAds"), Button("IdleReward", "Collect")},
         {},
         0.2f,
         "/WatchAds"},
        {"or declined",
         {Button("IdleReward", "WatchAds"), Button("IdleReward", "Collect")},
         {},
         0.8f,
         "/Collect"},
        {"the result's advert watched",
         {Button("Complete", "RewardAds"), Button("Complete", "NoThanks")},
         {},
         0.2f,
         "/RewardAds"},
        {"or declined",
         {Button("Complete", "RewardAds"), Button("Complete", "NoThanks")},
         {},
         0.8f,
         "/NoThanks"},
        {"the result left", {Button("Complete", "Continue"), Training()}, {}, 0.2f, "/Continue"},
        {"the fight pressed as soon as it opens",
         {Button("Mainbase", "BtnFight"), Upgrade("BtnSpeed", 10), settings, Training()},
         1000,
         0.9f,
         "/BtnFight"},
        {"the cheapest upgrade the counter can pay",
         {Upgrade("BtnExercise", 1200), Upgrade("BtnSpeed", 950), Upgrade("BtnAbility", 3000), Training()},
         2000,
         0.9f,
         "Upgrades/BtnSpeed"},
        {"a closed one is passed over",
         {Upgrade("BtnExercise", 1200), Upgrade("BtnSpeed", 950, false), Upgrade("BtnAbility", 3000),
          Training()},
         2000,
         0.9f,
         "Upgrades/BtnExercise"},
        {"a price the counter does not show yet waits",
         {Upgrade("BtnExercise", 1200), Training()},
         1100,
         0.9f,
         "/training"},
        {"every stat at its top: on to the other training",
         {Upgrade("BtnExercise", {}, false), Upgrade("BtnSpeed", {}, false), Upgrade("BtnAbility", {}, false),
          Tab("ModeRun", kRun), Tab("ModeShoot", kShoot), Training()},
         5000,
         0.9f,
         "ModeShoot/Tab"},
        {"one stat still to buy: no switch",
         {Upgrade("BtnExercise", {}, false), Upgrade("BtnSpeed", 800, false), Tab("ModeRun", kRun),
          Tab("ModeShoot", kShoot), Training()},
         500,
         0.9f,
         "/training"},
        {"no upgrade shows: the training first (the tutorial's hint)",
         {Tab("ModeRun", kRun), Tab("ModeShoot", kShoot), Training()},
         0,
         0.9f,
         "/training"},
        {"still none after a while: the tabs in turn",
         {Tab("ModeRun", kRun), Tab("ModeShoot", kShoot), Training()},
         0,
         0.9f,
         "ModeRun/Tab",
         true,
         25},
        {"settings, player info, collection, brief and shop are left alone",
         {settings, info, collection, brief, addMoney, Training()},
         0,
         0.1f,
         "/training"},
        {"the tutorial's one lifted button", {brief}, 0, 0.9f, "/BtnMission"},
        {"but not the counter's shop when the result shows nothing else",
         {Button("Complete", "AddButton")},
         0,
         0.9f,
         ""},
        {"the bonus bag taken",
         {Button("MoneyRewardGameCanvas", "Button", true, "bag"), settings, Training()},
         0,
         0.2f,
         "bag/Button"},
        {"or let fly by",
         {Button("MoneyRewardGameCanvas", "Button", true, "bag"), settings, Training()},
         0,
         0.8f,
         "/training"},
        {"the rating prompt put off",
         {Button("Ratting", "Star5"), Button("Ratting", "Rate"), Button("Ratting", "Later"),
          Button("Ratting", "Close"), settings},
         {},
         0.1f,
         "/Later"},
        {"a settings popup closed",
         {Button("Setting", "Switch"), Button("Setting", "Close")},
         {},
         0.1f,
         "/Close"},
        {"the brief's fight taken when open",
         {Button("MissionBrief", "Stage2"), Button("MissionBrief", "Fight"), Button("MissionBrief", "Close")},
         {},
         0.9f,
         "/Fight"},
        {"else the brief closed",
         {Button("MissionBrief", "Stage2"), Button("MissionBrief", "Fight", false),
          Button("MissionBrief", "Close")},
         {},
         0.9f,
         "/Close"},
        {"a power-up advert now and then",
         {Button("Ingame", "Attack"), Button("Ingame", "Defense"), Training()},
         {},
         0.05f,
         "/Attack"},
        {"else the duel tapped",
         {Button("Ingame", "Attack"), Button("Ingame", "Defense"), Training()},
         {},
         0.5f,
         "/training"},
        {"an advert plays out untouched",
         {Button("~Advert", "creative"), Button("~Advert", "close"), Training()},
         {},
         0.1f,
         ""},
        {"a screen on its way: nothing to tap", {}, {}, 0.1f, ""},
        {"no screen up: tapping the training leads nowhere", {Training()}, {}, 0.1f, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen screen{c.seen, c.money, c.viewShown, "", c.sinceButton};
        // The rolls are weighed against the default leanings, so changing those defaults can turn
        // a row's expected pick.
        const Seen* pick = Choose(screen, Leanings{}, c.roll);
        // A null pick means waiting and becomes "". A real pick contains the slash even without a
        // parent, so the two cannot be confused.
        EXPECT_EQ(pick ? pick->parent + "/" + pick->name : "", c.pick);
    }
}

}  // namespace
