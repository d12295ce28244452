// Small records and helpers shared by the variable-asset tests.
#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "varasset/vrecord_json.h"

namespace vtest {

// Counts the triggers of an event and remembers the order across events.
struct EventWatch {
    EventWatch(varasset::VEvent& evt, std::vector<std::string>* order = nullptr, std::string tag = "")
        : evt_(evt), order_(order), tag_(std::move(tag)) {
        evt_.AddListener<&EventWatch::Heard>(this);
    }
    ~EventWatch() { evt_.RemoveListener<&EventWatch::Heard>(this); }
    void Heard() {
        ++count;
        if (order_) order_->push_back(tag_);
    }
    int count = 0;

private:
    varasset::VEvent& evt_;
    std::vector<std::string>* order_;
    std::string tag_;
};

enum class Mode { Run = 0, Shoot = 1, Fight = 7 };

struct Stat {
    std::string type;
    int level = 0;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("type", &Stat::type), varasset::Field("level", &Stat::level)};
    }
};

struct Training {
    std::string id;
    std::vector<Stat> lstStat;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("id", &Training::id),
                          varasset::Field("lstStat", &Training::lstStat)};
    }
};

struct Mission {
    int mission = 1;
    int stage = 1;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("mission", &Mission::mission),
                          varasset::Field("stage", &Mission::stage)};
    }
};

// Shaped like the player record: flat bindable fields, an enumeration, a
// nested record, lists of records, and a field that is never saved.
struct Wallet {
    int money = 0;
    float rate = 1.5f;
    std::string title = "rookie";
    bool vip = false;
    Mode mode = Mode::Run;
    Mission missionInfo;
    std::vector<Training> lstTraining;
    int sessionTaps = 0;  // run-time only
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("money", &Wallet::money),
                          varasset::Field("rate", &Wallet::rate),
                          varasset::Field("title", &Wallet::title),
                          varasset::Field("vip", &Wallet::vip),
                          varasset::Field("mode", &Wallet::mode),
                          varasset::Field("missionInfo", &Wallet::missionInfo),
                          varasset::Field("lstTraining", &Wallet::lstTraining),
                          varasset::Field("sessionTaps", &Wallet::sessionTaps, varasset::NotSaved)};
    }
};

using WalletAsset = varasset::VClassAssetT<Wallet>;

}  // namespace vtest
