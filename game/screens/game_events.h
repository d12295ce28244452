// The game's events: the twelve names the screens and controllers send to
// the UI framework, and the only ones the navigation graph may route (the
// content load refuses a graph that names another). Each screen's constant
// class names the events that screen sends, through these.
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

// The events each screen sends, by screen.
struct ViewMainbaseEvent {
    static constexpr std::string_view GESetting = GE::Setting;
    static constexpr std::string_view GEMissionbrief = GE::MissionBrief;
    static constexpr std::string_view GECollection = GE::Collection;
    static constexpr std::string_view GESearch = GE::Search;
    static constexpr std::string_view GERatting = GE::Ratting;
    static constexpr std::string_view GEPlayerInfo = GE::PlayerInfo;
};

struct ViewMissionbriefEvent {
    static constexpr std::string_view GEMainbase = GE::Mainbase;
    static constexpr std::string_view GESearch = GE::Search;
};

struct ViewSearchEvent {
    static constexpr std::string_view GEIngame = GE::Ingame;
    static constexpr std::string_view GESearch = GE::Search;
};

// The duel's end leads to the result screen (sent by the main controller).
struct ViewIngameEvent {
    static constexpr std::string_view GEComplete = GE::Complete;
};

struct ViewCompleteEvent {
    static constexpr std::string_view GEStoryline = GE::Storyline;
    static constexpr std::string_view GEMainbase = GE::Mainbase;
};

// The loading scene ends with one of these (sent by the start-up).
struct ViewLoadingEvent {
    static constexpr std::string_view GEIdlereward = GE::IdleReward;
    static constexpr std::string_view GEStoryline = GE::Storyline;
    static constexpr std::string_view GEMainbase = GE::Mainbase;
};

// The popups and the story line all close back to the main base.
struct ViewIdlerewardEvent {
    static constexpr std::string_view GEMainbase = GE::Mainbase;
};
struct ViewStorylineEvent {
    static constexpr std::string_view GEMainbase = GE::Mainbase;
};
struct ViewSettingEvent {
    static constexpr std::string_view GEMainbase = GE::Mainbase;
};
struct ViewPlayerInfoEvent {
    static constexpr std::string_view GEMainbase = GE::Mainbase;
};
struct ViewRatingEvents {
    static constexpr std::string_view GEMainbase = GE::Mainbase;
};

// The views the navigation graph shows and hides: one per screen of the
// game. A graph that names another is refused when the content loads.
struct Screens {
    static constexpr std::array<std::string_view, 12> all{
        "Loading",  "Mainbase",     "Storyline", "IdleReward", "Search",  "Ingame",
        "Complete", "MissionBrief", "Setting",   "PlayerInfo", "Ratting", "Collection"};
};

}  // namespace game
