// The game's events: the twelve names the screens and controllers send to
// the UI framework, and the only ones the navigation graph may route (the
// content load refuses a graph that names another). The screens' constant
// classes (ViewLoadingEvent...) name their events through these.
#pragma once
#include <array>
#include <string_view>

namespace game {

struct GE {
    static constexpr std::string_view Mainbase = "GE_Mainbase";
    static constexpr std::string_view Storyline = "GE_Storyline";
    static constexpr std::string_view IdleReward = "GE_IdleReward";
    static constexpr std::string_view Search = "GE_Search";
    static constexpr std::string_view Ingame = "GE_Ingame";
    static constexpr std::string_view Complete = "GE_Complete";
    static constexpr std::string_view MissionBrief = "GE_MissionBrief";
    static constexpr std::string_view Setting = "GE_Setting";
    static constexpr std::string_view PlayerInfo = "GE_PlayerInfo";
    static constexpr std::string_view Ratting = "GE_Ratting";
    static constexpr std::string_view Collection = "GE_Collection";
    static constexpr std::string_view SceneGarrikLoaded = "GE_SceneGarrikLoaded";

    static constexpr std::array<std::string_view, 12> all{
        Mainbase,     Storyline, IdleReward, Search,  Ingame,     Complete,
        MissionBrief, Setting,   PlayerInfo, Ratting, Collection, SceneGarrikLoaded};
};

// The views the navigation graph shows and hides: one per screen of the
// game. A graph that names another is refused when the content loads.
struct Screens {
    static constexpr std::array<std::string_view, 12> all{
        "Loading",  "Mainbase",     "Storyline", "IdleReward", "Search",  "Ingame",
        "Complete", "MissionBrief", "Setting",   "PlayerInfo", "Ratting", "Collection"};
};

}  // namespace game
