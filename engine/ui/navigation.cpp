/*
 * Loads a graph that says which views each game event hides and shows, and carries it out.
 * LoadText checks the whole document into local maps, swaps them in and listens to GameEvents
 * once; from then on each event sent reaches Apply, which looks up its route and works on the
 * current Views. CheckViews and CheckEvents compare the loaded graph with what exists and change
 * nothing in it.
 */
#include "engine/ui/navigation.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"

namespace engine {

Navigation& Navigation::Current() {
    return Context::Current().Get<Navigation>();
}

Navigation::~Navigation() {
    // The handler holds a bare pointer to this object, so it has to leave the hub first. Find is
    // used where Current would ask the context to supply a hub.
    if (listener_ && Context::HasCurrent())
        if (auto* events = Context::Current().Find<GameEvents>()) events->Unlisten(listener_);
}

bool Navigation::Load(const std::filesystem::path& file) {
    auto text = ReadFile(file);
    if (!text) {
        LogError("Navigation graph could not be read: " + file.string());
        return false;
    }
    return LoadText(*text, file.string());
}

bool Navigation::LoadDefault() {
    return Load(Context::Current().paths().content / "ui" / "navigation.json");
}

bool Navigation::LoadText(std::string_view json, std::string_view source) {
    // Logs and returns false, so a check can report its place and leave in a single statement.
    auto fail = [&](const std::string& path, const std::string& what) {
        LogError(std::string(source) + ": " + path + ": " + what);
        return false;
    };
    // Depth is checked on the raw text, before the parser has to follow the nesting.
    if (!JsonNestingWithin(json)) return fail("(top)", std::string(kJsonTooDeep));
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return fail("(top)", "not valid JSON");
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_object())
        return fail("events", "expected an object of game events");
    // Checks one list element and puts its name in the third argument. While viewNames_ is empty
    // any non-empty string passes; once it is filled, a name outside it fails the load.
    auto screen = [&](const nlohmann::json& v, const std::string& where, std::string& name) {
        if (!v.is_string() || v.get<std::string>().empty()) return fail(where, "expected a view name");
        name = v.get<std::string>();
        if (!viewNames_.empty() && std::find(viewNames_.begin(), viewNames_.end(), name) == viewNames_.end())
            return fail(where, "\"" + name + "\" is not a screen of the game");
        return true;
    };
    std::map<std::string, int, std::less<>> scenes;
    if (doc.contains("scenes")) {
        if (!doc["scenes"].is_object()) return fail("scenes", "expected an object of scene numbers");
        for (auto& [key, list] : doc["scenes"].items()) {
            std::string at = "scenes/" + key;
            int index = -1;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            // The whole key must be used up: "12" gives 12, while "2a" stops at the letter and is
            // refused. "-1" parses but fails the range test.
            if (ec != std::errc() || end != key.data() + key.size() || index < 0)
                return fail(at, "expected a scene number");
            if (!list.is_array()) return fail(at, "expected a list of view names");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string where = at + "/" + std::to_string(i), name;
                if (!screen(list[i], where, name)) return false;
                // emplace leaves an existing entry alone and reports false, so a name listed twice
                // is refused, even within one scene.
                if (!scenes.emplace(name, index).second)
                    return fail(where, "\"" + name + "\" is already in another scene");
            }
        }
    }
    std::map<std::string, Route, std::less<>> routes;
    for (auto& [event, entry] : doc["events"].items()) {
        std::string at = "events/" + event;
        if (!events_.empty() && std::find(events_.begin(), events_.end(), event) == events_.end())
            return fail(at, "not a game event");
        if (!entry.is_object()) return fail(at, "expected an object with \"hide\" and \"show\"");
        Route route;
        for (auto& [key, list] : entry.items()) {
            if (key != "hide" && key != "show") return fail(at + "/" + key, "unknown key");
            if (!list.is_array()) return fail(at + "/" + key, "expected a list of view names");
            auto& into = key == "hide" ? route.hide : route.show;
            for (size_t i = 0; i < list.size(); ++i) {
                std::string where = at + "/" + key + "/" + std::to_string(i), name;
                if (!screen(list[i], where, name)) return false;
                into.push_back(std::move(name));
            }
        }
        routes[event] = std::move(route);
    }
    // Reached only when every check has passed, so a failed load leaves the earlier graph working.
    routes_ = std::move(routes);
    scenes_ = std::move(scenes);
    source_ = std::string(source);
    // A later load keeps the same listener, because the handler reads routes_ when an event
    // arrives. Adding another would apply each event twice.
    if (!listener_)
        listener_ = GameEvents::Current().Listen([this](const GameEvent* e) {
            if (e) Apply(e->name);
        });
    return true;
}

const Navigation::Route* Navigation::Find(std::string_view event) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = routes_.find(event);
    return it == routes_.end() ? nullptr : &it->second;
}

std::vector<std::string> Navigation::CheckViews() const {
    auto& views = Views::Current();
    std::vector<std::string> missing;
    for (auto& [event, route] : routes_)
        for (auto* list : {&route.hide, &route.show})
            for (auto& name : *list)
                if (!views.Find(name) && !InAnotherScene(name) &&
                    std::find(missing.begin(), missing.end(), name) == missing.end()) {
                    LogError(source_ + ": events/" + event + ": no view named " + name);
                    missing.push_back(name);
                }
    return missing;
}

std::vector<std::string> Navigation::CheckEvents(const std::vector<std::string>& known) const {
    std::vector<std::string> unknown;
    for (auto& [event, route] : routes_)
        if (std::find(known.begin(), known.end(), event) == known.end()) {
            LogError(source_ + ": events/" + event + ": not a game event");
            unknown.push_back(event);
        }
    return unknown;
}

bool Navigation::InAnotherScene(const std::string& view) const {
    auto it = scenes_.find(view);
    // A view the graph places in no scene counts as belonging here, so its absence does get
    // reported.
    return it != scenes_.end() && it->second != Context::Current().world().sceneIndex();
}

void Navigation::Apply(std::string_view event) {
    const Route* route = Find(event);
    if (!route) return;
    Route copy = *route;  // a view callback may load another graph
    auto& views = Views::Current();
    auto each = [&](const std::vector<std::string>& names, bool show) {
        for (auto& name : names) {
            // Looked up just before use, since the callbacks of an earlier view may have added or
            // removed others.
            View* v = views.Find(name);
            if (!v) {
                // Hiding a view that lives in another scene is already done, so it passes quietly.
                // Showing one can't work from here and is warned about.
                if (!show && InAnotherScene(name)) continue;
                LogWarning("No view named " + name + " for game event " + std::string(event));
                continue;
            }
            show ? v->Show() : v->Hide();
        }
    };
    // All hiding comes before any showing, so a view named in both lists gets Hide first and Show
    // last.
    each(copy.hide, false);
    each(copy.show, true);
}

}  // namespace engine
