// The navigation graph: data that says, for each game event, which views
// hide and which show (in that order), read from content/ui/navigation.json:
//   { "scenes": { "0": ["Loading"] },
//     "events": { "GE_Search": { "hide": ["Mainbase"], "show": ["Search"] }, ... } }
// "scenes" (optional) names views that live in one scene only: while another
// scene is loaded such a view is rightly absent, so hiding it is quietly
// nothing and CheckViews does not ask for it; showing it still warns.
// Once loaded it listens to the context's game events. Bad content is an
// error line naming the file and the path inside it, and the graph keeps
// what it had; once the game has declared its events (SetGameEvents) and
// its screens (SetViewNames), an event or a view outside them is bad content. A view name with no registered
// view is reported by CheckViews, and skipped with a warning when its event comes. One per Context:
// Navigation::Current().
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Navigation {
public:
    static Navigation& Current();

    struct Route {
        std::vector<std::string> hide;
        std::vector<std::string> show;
    };

    ~Navigation();

    // The only event names a graph loaded from now on may route.
    void SetGameEvents(std::vector<std::string> events) { events_ = std::move(events); }
    // The only view names a graph loaded from now on may show or hide (the
    // game's screens, whether or not their views exist yet).
    void SetViewNames(std::vector<std::string> views) { viewNames_ = std::move(views); }

    bool Load(const std::filesystem::path& file);
    bool LoadText(std::string_view json, std::string_view source);
    // content/ui/navigation.json under the context's content folder.
    bool LoadDefault();

    const Route* Find(std::string_view event) const;
    const std::map<std::string, Route, std::less<>>& routes() const { return routes_; }

    // Error lines for every view named in the graph that is not registered; the names.
    std::vector<std::string> CheckViews() const;
    // Error lines for every event in the graph outside `known`; the names.
    std::vector<std::string> CheckEvents(const std::vector<std::string>& known) const;

    void Apply(std::string_view event);

private:
    // The view is absent by design: it lives in a scene other than the loaded one.
    bool InAnotherScene(const std::string& view) const;

    std::map<std::string, Route, std::less<>> routes_;
    std::map<std::string, int, std::less<>> scenes_;  // view -> the one scene it lives in
    std::string source_;
    std::vector<std::string> events_;     // empty: any name
    std::vector<std::string> viewNames_;  // empty: any name
    int listener_ = 0;
};

}  // namespace engine
