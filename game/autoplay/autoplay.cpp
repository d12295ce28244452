#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "game/training/tap_control.h"

namespace game {
namespace {

bool Has(std::string_view name, std::string_view part) {
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    std::string n(name), p(part);
    std::transform(n.begin(), n.end(), n.begin(), lower);
    std::transform(p.begin(), p.end(), p.begin(), lower);
    return n.find(p) != std::string::npos;
}

// Where the bot looks for the training's tap area: the middle of the screen
// first, then the rest of the band between the top bar and the bottom row.
constexpr std::array<glm::vec2, 5> kTrainingPoints{
    glm::vec2{270, 480}, glm::vec2{270, 600}, glm::vec2{270, 380}, glm::vec2{150, 500}, glm::vec2{390, 500}};

// The screen a stuck bot names: the topmost shown view.
std::string ScreenShown() {
    std::string shown;
    for (const std::string& name : engine::Views::Current().names())
        if (engine::View* v = engine::Views::Current().Find(name); v && v->visible())
            shown += (shown.empty() ? "" : ", ") + name;
    return shown.empty() ? "no screen" : shown;
}

}  // namespace

Autoplay::Autoplay(Settings settings) : settings_(settings) {
    system_ = engine::CurrentWorld().AddSystem(engine::Phase::EndFrame, [this] { Step(); });
}

Autoplay::~Autoplay() {
    if (engine::Context::HasCurrent()) engine::CurrentWorld().RemoveSystem(system_);
}

void Autoplay::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    sinceWayForward_ = 0;
    engine::LogInfo(on ? "autoplay: on" : "autoplay: off");
}

std::vector<Autoplay::Target> Autoplay::Tappable() {
    auto& ui = engine::UiSystem::Current();
    ui.Layout();  // as the screen stands now (objects may have gone since it was drawn)
    std::vector<Target> out;
    std::set<engine::Button*> seen;
    for (const auto& node : ui.nodes()) {
        if (!node.blocksRaycasts || node.alpha <= 0.01f || !node.graphic->raycastTarget) continue;
        glm::vec2 center =
            node.toScreen.Apply({node.local.x + node.local.w / 2, node.local.y + node.local.h / 2});
        auto* button = dynamic_cast<engine::Button*>(ui.HandlerAt(center));
        if (!button || !button->IsInteractable() || !seen.insert(button).second) continue;
        // Only the button's own graphics count: a label over it reaches it
        // too, but a button is pressed where it is drawn.
        bool own = false;
        for (engine::SceneObject* o = &node.graphic->gameObject(); o; o = o->parent())
            if (o == &button->gameObject()) own = true;
        if (own) out.push_back({button->gameObject().name(), center, button});
    }
    for (glm::vec2 p : kTrainingPoints)
        if (dynamic_cast<ControlTapTap*>(ui.HandlerAt(p))) {
            out.push_back({"training", p, nullptr});
            break;
        }
    return out;
}

void Autoplay::Step() {
    if (!enabled_ || stuck_) return;
    float dt = engine::Context::Current().time().deltaTime;
    untilDecision_ -= dt;
    if (untilDecision_ > 0) return;
    untilDecision_ = settings_.decisionSeconds;
    Decide();
}

void Autoplay::Decide() {
    float elapsed = settings_.decisionSeconds;
    auto targets = Tappable();
    if (targets.empty()) {
        sinceWayForward_ += elapsed;
        if (sinceWayForward_ >= settings_.stuckSeconds) {
            stuck_ = true;
            std::string why = "autoplay: stuck for " +
                              std::to_string(static_cast<int>(settings_.stuckSeconds)) +
                              " s with nothing to tap on " + ScreenShown();
            engine::LogError(why);
            if (onStuck) onStuck(why);
        }
        return;
    }
    sinceWayForward_ = 0;
    ++decisions_;

    auto find = [&](std::initializer_list<std::string_view> parts) -> const Target* {
        for (std::string_view part : parts)
            for (const Target& t : targets)
                if (t.button && Has(t.name, part)) return &t;
        return nullptr;
    };
    auto& random = engine::Random::Current();

    // An advert offered is watched about as often as adChance says; else the
    // plain way on.
    if (const Target* ad = find({"ads", "advert", "x3"}))
        if (random.Value() < settings_.adChance) return Tap(*ad);
    // Ways on, most decisive first: the dialogue hurried or skipped, rewards
    // collected, results left, a fight started.
    for (auto parts :
         {std::initializer_list<std::string_view>{"skip", "next", "continue", "collect", "claim"},
          {"nothanks", "no thanks", "later", "close"},
          {"fight"}})
        if (const Target* t = find(parts)) return Tap(*t);
    // The cheapest upgrade a tap reaches (disabled ones do not answer).
    std::vector<const Target*> upgrades;
    for (const Target& t : targets)
        if (t.button && Has(t.name, "upgrade")) upgrades.push_back(&t);
    if (!upgrades.empty() && random.Range(0, 3) == 0)
        return Tap(*upgrades[random.Range(0, static_cast<int>(upgrades.size()))]);
    if (const Target* bag = find({"bag", "bonus"})) return Tap(*bag);
    for (const Target& t : targets)
        if (!t.button) {
            // Taps in bursts, a tap a decision for a few seconds, then a rest.
            if (restLeft_ > 0) {
                restLeft_ -= elapsed;
                return;
            }
            if (burstLeft_ <= 0) burstLeft_ = random.Range(15, 40);
            if (--burstLeft_ == 0) restLeft_ = random.Range(0.3f, 1.2f);
            engine::Input::Current().InjectClick(t.at);
            if (lastLogged_ != "training") engine::LogInfo("autoplay: tap training");
            lastLogged_ = "training";
            return;
        }
    // Nothing but buttons the bot has no use for: the first one a tap reaches.
    Tap(targets.front());
}

void Autoplay::Tap(const Target& t) {
    engine::Input::Current().InjectClick(t.at);
    engine::LogInfo("autoplay: tap " + t.name);
    lastLogged_ = t.name;
}

}  // namespace game
