// A record the size of the player record (a mission record, two trainings
// of three stats each, and the flat fields around them), declared both for
// the variable-asset layer and for nlohmann-json's own macros, so the two
// JSON paths work on the same data.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "varasset/vrecord_json.h"

namespace benchrec {

// A leaf of the record. Like the other structs here it describes its members twice: Fields() for
// the varasset path, the macro for the nlohmann path.
struct Stat {
    std::string type;
    int level = 0;
    // Pairs each JSON key with a pointer to its member. Being static and constexpr it needs no
    // object, and a tuple lets entries for members of different types sit side by side.
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("type", &Stat::type), varasset::Field("level", &Stat::level)};
    }
    // Generates to_json and from_json with the member names as keys. The generated from_json
    // throws when a key is missing, so a key that Fields() spells differently would stop nlohmann
    // from reading text written by RecordToJson.
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Stat, type, level)
};

struct Training {
    std::string trainingId;
    std::vector<Stat> lstStat;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("trainingId", &Training::trainingId),
                          varasset::Field("lstStat", &Training::lstStat)};
    }
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Training, trainingId, lstStat)
};

struct Mission {
    // SampleUser fills these by position with {3, 2, 11}, so a new declaration order would change
    // which member gets which number.
    int mission = 1, stage = 1, winCount = 0;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("mission", &Mission::mission),
                          varasset::Field("stage", &Mission::stage),
                          varasset::Field("winCount", &Mission::winCount)};
    }
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Mission, mission, stage, winCount)
};

// Mixes strings, numbers and flags with a nested record and a list of records that hold lists
// themselves, so both paths have to descend from User through Training to Stat.
struct User {
    std::string userId;
    int money = 0;
    int gem = 0;
    float farmMoneyPercent = 0;
    int farmLevel = 1;
    bool isFirstOpen = true;
    bool isSoundOn = true;
    bool isMusicOn = true;
    bool isVibrateOn = true;
    int tutorialStep = 0;
    int lastSignOutHour = 0;
    int lastSignInTime = 0;
    float tapRate = 0;
    std::string selectedTraining;
    Mission missionInfo;
    std::vector<Training> lstTraining;
    static constexpr auto Fields() {
        using varasset::Field;
        return std::tuple{Field("userId", &User::userId),
                          Field("money", &User::money),
                          Field("gem", &User::gem),
                          Field("farmMoneyPercent", &User::farmMoneyPercent),
                          Field("farmLevel", &User::farmLevel),
                          Field("isFirstOpen", &User::isFirstOpen),
                          Field("isSoundOn", &User::isSoundOn),
                          Field("isMusicOn", &User::isMusicOn),
                          Field("isVibrateOn", &User::isVibrateOn),
                          Field("tutorialStep", &User::tutorialStep),
                          Field("lastSignOutHour", &User::lastSignOutHour),
                          Field("lastSignInTime", &User::lastSignInTime),
                          Field("tapRate", &User::tapRate),
                          Field("selectedTraining", &User::selectedTraining),
                          Field("missionInfo", &User::missionInfo),
                          Field("lstTraining", &User::lstTraining)};
    }
    // Must name the same sixteen members as Fields(); a member in just one list would give one
    // path more work and skew the ratio.
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(User, userId, money, gem, farmMoneyPercent, farmLevel, isFirstOpen,
                                   isSoundOn, isMusicOn, isVibrateOn, tutorialStep, lastSignOutHour,
                                   lastSignInTime, tapRate, selectedTraining, missionInfo, lstTraining)
};

inline User SampleUser() {
    User u;
    u.userId = "player-7f3a2c";
    u.money = 1234567;
    u.gem = 42;
    u.farmMoneyPercent = 0.37f;
    u.farmLevel = 12;
    u.tutorialStep = 9;
    u.lastSignOutHour = 140233;
    u.lastSignInTime = 504921330;
    u.tapRate = 0.85f;
    u.selectedTraining = "shoot";
    u.missionInfo = {3, 2, 11};
    // The braces fill members in declaration order: id becomes trainingId, and each inner pair is
    // a Stat's type and level, so both trainings start with "exercise" at level 14.
    for (const char* id : {"run", "shoot"})
        u.lstTraining.push_back({id, {{"exercise", 14}, {"speed", 9}, {"ability", 11}}});
    return u;
}

}  // namespace benchrec
