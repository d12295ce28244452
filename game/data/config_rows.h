// The rows of the game's design tables: fighters per level, the fight of
// every mission stage, mission titles, bonus-game gifts, obstacles and
// targets by exercise level, daily notifications, story lines, training
// requirements, upgrade cost and idle income per level, and misc settings.
//
// Each row reads its leading tab-separated columns in a fixed order (extra
// columns are ignored) and writes the same fields back, each followed by a
// tab. A row that lacks a column or holds a bad number is rejected, which
// makes its whole table keep its earlier rows; so is a row that pays money
// below 0. Strings are kept as they stand: a trailing carriage return stays
// in the last field.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "varasset/vlist.h"

namespace game {

// Base of the rows looked up by level. It cannot read or write itself: each
// concrete level row does.
struct LevelItem : varasset::ISupportTSV {
    int level = 0;
    bool FromTSV(std::string_view tsv) override;  // throws std::logic_error
    std::string ToTSV() override;                 // throws std::logic_error
};

// A fighter at one level: health, damage per hit and portrait sprite.
struct PlayerLevel : LevelItem {
    int hp = 0;
    int power = 0;
    std::string id;  // trimmed by its users
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

struct FightInfo : varasset::ISupportTSV {
    int mission = 0;
    int stage = 0;
    std::string sceneId;  // world and mission picture; trimmed by its users
    int enemyLevel = 0;   // row of the level tables (the hero fights at enemyLevel + 1)
    int moneyReward = 0;
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

struct MissionConfig : varasset::ISupportTSV {
    int mission = 0;
    std::string description;  // the mission's title
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

struct GiftConfig : varasset::ISupportTSV {
    int stage = 0;  // counted across missions: 5 is mission 2 stage 1
    int rewardMoney = 0;
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

// An obstacle (run) or target (shoot) id and the exercise level from which
// it is in play.
struct ExerciseUpgradeInfo : varasset::ISupportTSV {
    std::string id;
    int levelExercise = 0;
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

struct NotificationConfig : varasset::ISupportTSV {
    std::string title;
    std::string content;
    int time = 0;  // seconds from the start-up set-up to the notification
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

// One line of a mission's opening dialogue.
struct StoryLine : varasset::ISupportTSV {
    int mission = 0;
    float time = 0;        // start on the dialogue's timeline, seconds
    int speakerIndex = 0;  // 0 the commander, 1 the hero
    std::string content = "Default text";
    float duration = 3;  // how long the last line stays
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

// At a mission stage a training is open and each of its stats can be raised
// to the given level + 1. The rows of one training are in mission-and-stage
// order.
struct TrainingRequire : varasset::ISupportTSV {
    int totalStatus = 3;  // stats of one training; not a column
    int mission = 0;
    int stage = 0;
    std::string trainingId;
    int exercise = 0;
    int speed = 0;
    int ability = 0;
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
    // The level for "exercise", "speed" or "ability"; 0 with a warning for
    // any other type.
    int GetLevelStat(std::string_view statType) const;
};

// One level of the upgrade-cost or idle-income table: a value per stat type
// (exercise, speed, ability). Exactly four unsigned columns; a row with a
// trailing tab is rejected.
struct TrainingStatConfig : varasset::ISupportTSV {
    uint32_t level = 0;  // read, but row i is level i + 1 whatever it says
    std::vector<uint32_t> arr;
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;  // no trailing tab
};

struct MiscConfig : varasset::ISupportTSV {
    std::string key;
    std::string value;
    bool FromTSV(std::string_view tsv) override;
    std::string ToTSV() override;
};

}  // namespace game
