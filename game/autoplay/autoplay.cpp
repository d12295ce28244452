#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "corelib/prefab_module.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "game/progress/game_utilities.h"
#include "game/training/tap_control.h"

namespace game {

std::optional<double> ParseMoney(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.'))
        ++digits;
    if (digits == 0 || text[0] == '.') return std::nullopt;
    double value = 0, scale = 0;  // scale: the place of the next decimal, 0 before the point
    for (size_t i = 0; i < digits; ++i) {
        if (text[i] == '.') {
            if (scale != 0) return std::nullopt;
            scale = 0.1;
        } else if (scale == 0) {
            value = value * 10 + (text[i] - '0');
        } else {
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    std::string_view suffix = text.substr(digits);
    if (suffix.empty()) return value;
    const auto& units = GameUtilities::Currencies::format;
    for (size_t i = 0; i < units.size(); ++i)
        if (suffix == units[i]) return value * std::pow(1000.0, static_cast<double>(i + 1));
    return std::nullopt;
}

namespace {

// Where the bot looks for the training's tap area: the middle of the screen
// first, then the rest of the band between the top bar and the bottom row.
constexpr std::array<glm::vec2, 5> kTrainingPoints{
    glm::vec2{270, 480}, glm::vec2{270, 600}, glm::vec2{270, 380}, glm::vec2{150, 500}, glm::vec2{390, 500}};

// An advert plays over everything and ends by itself; a tap on it is a
// click on the advert, which a player does not mean.
constexpr std::string_view kAdvert = "~Advert";

// The text an element module near `o` names `id` (the object itself or one
// of its two parents holds the module); none when there is none.
engine::Text* ElementText(const engine::SceneObject& o, std::string_view id) {
    const engine::SceneObject* at = &o;
    for (int up = 0; at && up < 3; ++up, at = at->parent())
        if (auto* module = at->GetComponent<corelib::PrefabModule>())
            for (const corelib::ElementInfo& e : module->lstElement)
                if (e.id == id && !e.component.empty())
                    return dynamic_cast<engine::Text*>(e.component.front().get());
    return nullptr;
}

// The view a graphic lies on, else the name of its root object; whether it is a view.
std::pair<std::string, bool> ScreenOf(const engine::SceneObject& o) {
    const engine::SceneObject* root = &o;
    for (const engine::SceneObject* at = &o; at; at = at->parent()) {
        if (auto* view = at->GetComponent<engine::View>()) return {view->registeredName(), true};
        root = at;
    }
    return {root->name(), false};
}

// The training selector above an upgrade button or a tab: the nearest module
// that names an upgrade group.
const engine::SceneObject* SelectorOf(const engine::SceneObject& o) {
    for (const engine::SceneObject* at = o.parent(); at; at = at->parent())
        if (auto* module = at->GetComponent<corelib::PrefabModule>())
            for (const corelib::ElementInfo& e : module->lstElement)
                if (e.id == "grUpgrade") return at;
    return nullptr;
}

// Buttons a player has no reason to press even when nothing else shows: the
// counter's shop, the rating's store page and stars.
bool Pointless(const Seen& s) {
    return s.name == "AddButton" || s.name == "Rate" || s.name.starts_with("Star");
}

// The screen a stuck bot names: every shown view.
std::string ScreensShown() {
    std::string shown;
    for (const std::string& name : engine::Views::Current().names())
        if (engine::View* v = engine::Views::Current().Find(name); v && v->visible())
            shown += (shown.empty() ? "" : ", ") + name;
    return shown.empty() ? "no screen" : shown;
}

}  // namespace

Screen Look() {
    auto& ui = engine::UiSystem::Current();
    ui.Layout();  // as the screen stands now (objects may have gone since it was drawn)
    Screen out;
    std::vector<const engine::Button*> buttons;
    const auto& nodes = ui.nodes();
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {  // topmost first
        if (node->alpha <= 0.01f) continue;
        engine::SceneObject& o = node->graphic->gameObject();
        if (!out.money)
            if (auto* text = dynamic_cast<engine::Text*>(node->graphic);
                text && ElementText(o, "txt_money") == text)
                out.money = ParseMoney(text->text);
        if (!node->blocksRaycasts || !node->graphic->raycastTarget) continue;
        // A button is pressed where its own graphic is drawn.
        auto* button = o.GetComponent<engine::Button>();
        if (!button || std::find(buttons.begin(), buttons.end(), button) != buttons.end()) continue;
        glm::vec2 center =
            node->toScreen.Apply({node->local.x + node->local.w / 2, node->local.y + node->local.h / 2});
        if (ui.HandlerAt(center, false) != static_cast<engine::PointerHandler*>(button))
            continue;  // under another
        buttons.push_back(button);
        Seen s;
        s.name = o.name();
        s.parent = o.parent() ? o.parent()->name() : "";
        std::tie(s.screen, s.onView) = ScreenOf(o);
        s.at = center;
        s.interactable = button->IsInteractable();
        if (engine::Text* price = ElementText(o, "txt_price"); price && &price->gameObject() != &o) {
            s.upgrade = true;
            if (price->gameObject().activeInHierarchy()) s.price = ParseMoney(price->text);
        }
        if (s.upgrade || s.name == "Tab") s.selector = SelectorOf(o);
        out.seen.push_back(std::move(s));
    }
    for (glm::vec2 p : kTrainingPoints)
        if (dynamic_cast<ControlTapTap*>(ui.HandlerAt(p, false))) {
            Seen training;
            training.name = "training";
            training.at = p;
            out.seen.push_back(training);
            break;
        }
    for (const std::string& name : engine::Views::Current().names())
        if (engine::View* v = engine::Views::Current().Find(name); v && v->visible()) out.viewShown = true;
    return out;
}

const Seen* Choose(const Screen& screen, const Leanings& leanings, float roll) {
    std::vector<const Seen*> buttons;
    const Seen* training = nullptr;
    for (const Seen& s : screen.seen)
        if (s.name == "training")
            training = screen.viewShown ? &s : nullptr;  // with no screen up, tapping it leads nowhere
        else if (s.interactable)
            buttons.push_back(&s);
    if (buttons.empty()) return training;
    if (buttons.front()->screen == kAdvert) return nullptr;
    // The topmost screen of the game (the bonus bag flies on a layer of its own).
    std::string on;
    for (const Seen* s : buttons)
        if (s->onView) {
            on = s->screen;
            break;
        }
    // The tutorial lifts one button above a layer that takes every other tap.
    if (buttons.size() == 1 && !training && !Pointless(*buttons.front())) return buttons.front();

    auto named = [&](std::initializer_list<std::string_view> names) -> const Seen* {
        for (std::string_view name : names)
            for (const Seen* s : buttons)
                if (s->name == name) return s;
        return nullptr;
    };
    auto first = [](std::initializer_list<const Seen*> in) -> const Seen* {
        for (const Seen* s : in)
            if (s) return s;
        return nullptr;
    };
    const bool watch = roll < leanings.adChance;

    if (on == "Storyline") {
        const Seen* skip = named({"Skip"});
        const Seen* hurry = named({"Bg"});
        return roll < leanings.skipChance ? first({skip, hurry}) : first({hurry, skip});
    }
    if (on == "IdleReward")
        return watch ? first({named({"WatchAds"}), named({"Collect"})}) : named({"Collect"});
    if (on == "Complete")
        return first({watch ? named({"RewardAds", "Reward"}) : nullptr,
                      named({"NoThanks", "Continue", "Claim", "TryAgain"})});
    if (on == "Ingame") {
        // A power-up advert now and then; the duel runs faster for taps.
        if (roll < leanings.adChance * 0.2f)
            if (const Seen* ad = named({"Attack", "Defense"})) return ad;
        return training;
    }
    if (on == "MissionBrief") return named({"Fight", "Close"});
    if (on == "Ratting") return named({"Later", "Close"});
    if (on == "Setting" || on == "PlayerInfo" || on == "Collection") return named({"Close"});
    if (on == "Mainbase") {
        if (const Seen* fight = named({"BtnFight"})) return fight;
        for (const Seen* s : buttons)
            if (s->parent == "bag" && watch) return s;
        // The cheapest upgrade the counter says the player can pay.
        const Seen* cheapest = nullptr;
        for (const Seen* s : buttons)
            if (s->upgrade && s->price && (!screen.money || *s->price <= *screen.money) &&
                (!cheapest || *s->price < *cheapest->price))
                cheapest = s;
        if (cheapest) return cheapest;
        // Every stat of the training shown at its maximum: on to the other one.
        const engine::SceneObject* shown = nullptr;
        bool allMax = true;
        for (const Seen& s : screen.seen)
            if (s.upgrade) {
                shown = s.selector;
                allMax = allMax && !s.price;
            }
        if (shown && allMax)
            for (const Seen* s : buttons)
                if (s->name == "Tab" && s->selector != shown) return s;
        // No upgrade button has shown for a while (something lies over
        // them): the trainings' tabs in turn, as a player looking for them would.
        if (!shown && screen.sinceButton >= 20)
            for (const Seen* s : buttons)
                if (s->name == "Tab" && s->parent != screen.lastTab) return s;
        return training;
    }
    // A screen the bot does not know: the plain way on, else the training.
    if (const Seen* on = named({"Skip", "Continue", "Collect", "NoThanks", "Later", "Close"})) return on;
    return training;
}

Autoplay::Autoplay(Settings settings) : settings_(settings) {
    random_.Seed(static_cast<uint32_t>(engine::Random::Current().generator()()));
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

void Autoplay::Step() {
    if (!enabled_ || stuck_) return;
    float dt = engine::Context::Current().time().deltaTime;
    untilDecision_ -= dt;
    if (untilDecision_ > 0) return;
    untilDecision_ = settings_.decisionSeconds;
    Decide();
}

void Autoplay::Decide() {
    const float elapsed = settings_.decisionSeconds;
    Screen screen = Look();
    // The bot makes up its mind once for each offer: the roll holds while the
    // topmost screen and the bonus bag stay as they are.
    std::string offer;
    for (const Seen& s : screen.seen)
        if (s.interactable && s.name != "training") {
            if (offer.empty()) offer = s.screen;
            if (s.parent == "bag") offer += "+bag";
        }
    screen.lastTab = lastTab_;
    screen.sinceButton = sinceButton_;
    if (offer != offer_) {
        offer_ = offer;
        roll_ = random_.Value();
    }
    const Seen* pick = Choose(screen, settings_.leanings, roll_);
    if (!pick) {
        // The loading scene waits on the network by the machine's clock,
        // which a stepped run outpaces: not a dead end, however long in game time.
        if (engine::CurrentWorld().sceneIndex() == 0) return;
        sinceWayForward_ += elapsed;
        if (sinceWayForward_ >= settings_.stuckSeconds) {
            stuck_ = true;
            std::string why = "autoplay: stuck for " +
                              std::to_string(static_cast<int>(settings_.stuckSeconds)) +
                              " s with nothing to tap on " + ScreensShown();
            engine::LogError(why);
            if (onStuck) onStuck(why);
        }
        return;
    }
    sinceWayForward_ = 0;
    sinceTap_ += elapsed;
    sinceButton_ += elapsed;
    if (pick->name == "training") return TapTraining(*pick);
    burstLeft_ = 0;
    restLeft_ = 0;
    // A button just pressed is given a moment to answer (a screen on its way
    // out still shows it); only an upgrade is bought again at once.
    std::string tapped = pick->parent + "/" + pick->name;
    if (tapped == lastTap_ && !pick->upgrade && sinceTap_ < settings_.answerSeconds) return;
    lastTap_ = tapped;
    if (pick->name == "Tab") lastTab_ = pick->parent;
    sinceTap_ = 0;
    // Counted from this press: the tabs' turn waits twenty seconds from the
    // last button (a long dialogue hurried line by line included), not from
    // the start of the run.
    sinceButton_ = 0;
    Tap(*pick);
}

void Autoplay::TapTraining(const Seen& s) {
    // Taps in bursts, a tap a look for a few seconds, then a rest.
    if (restLeft_ > 0) {
        restLeft_ -= settings_.decisionSeconds;
        return;
    }
    if (burstLeft_ <= 0) {
        burstLeft_ = random_.Range(15, 40);
        ++decisions_;
        engine::LogInfo("autoplay: tap training x" + std::to_string(burstLeft_));
    }
    if (--burstLeft_ == 0) restLeft_ = random_.Range(0.3f, 1.2f);
    engine::Input::Current().InjectClick(s.at);
}

void Autoplay::Tap(const Seen& s) {
    ++decisions_;
    engine::Input::Current().InjectClick(s.at);
    // A name many objects share is told by its parent's ("ModeRun/Tab").
    bool plain = s.name == "Tab" || s.name == "Button";
    std::string line = "autoplay: tap " + (plain && !s.parent.empty() ? s.parent + "/" : "") + s.name;
    if (s.price) line += " (" + GameUtilities::Currencies::Convert(*s.price) + ")";
    engine::LogInfo(line);
}

}  // namespace game
