/*
 * Runs simulated adverts as a state machine driven by Poll. Init records a unit, Request starts a
 * load's countdown, and Poll turns a finished countdown into a ready or failed load through
 * LoadOutcome. A Show call spends a ready load and has Open build the panel; Poll then ages it,
 * with Refresh updating its widgets until Finish tears it down and reports the end. Both advert
 * kinds share `showing_`, so one is on screen at a time, and both draw on the same fill credit.
 * State is changed before the matching event goes out, because listeners may call straight back
 * in.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/color.h"
#include "engine/services/desktop.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::services {

namespace {

constexpr int kNotInitialised = 508;
constexpr int kNoFill = 509;
constexpr int kLoadFailed = 510;
constexpr int kShowFailed = 520;
// Shares its number with kNoFill; the description tells a failed load ("no fill") from a show with
// nothing loaded ("no advert").
constexpr int kNoAdvert = 509;
constexpr int kAlreadyShowing = 526;

// Above every screen and popup of the game.
constexpr int kAdvertSortingOrder = 32000;

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kPanel = Color::Hex(0x1b2340);
constexpr Color kRaised = Color::Hex(0x24305a);
constexpr Color kOutline = Color::Hex(0x3a4a80);
constexpr Color kYellow = Color::Hex(0xffd23f);
constexpr Color kInk = Color::Hex(0x0f1530);
constexpr Color kTextColour = Color::Hex(0xf5f7ff);
constexpr Color kSecondary = Color::Hex(0x9fb3d9);

// The lambda takes unsigned char because std::isxdigit is undefined for negative values, which a
// plain char above 0x7F can give.
bool IsAppKey(const std::string& key) {
    return key.size() == 8 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

SceneObject& Child(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size) {
    auto& o = CurrentWorld().CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Place(anchor, position, size);
    return o;
}

Image& Shape(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
             Color color, ImageShape shape, float radius) {
    auto& image = Child(parent, name, anchor, position, size).AddComponent<Image>();
    image.color = color;
    image.shape = shape;
    image.cornerRadius = radius;
    // Decoration must not take taps, so a shape that is to be pressed has to turn this back on, as
    // Open does for the "more" button.
    image.raycastTarget = false;
    return image;
}

Text& Label(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
            const std::string& text, int fontSize, Color color, bool bold) {
    auto& t = Child(parent, name, anchor, position, size).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.color = color;
    return t;
}

}  // namespace

DesktopAds::DesktopAds() {
    // The hook holds a weak pointer because a shared one would keep the flag alive and the check
    // would never fail. It must be tested before `this` is touched.
    std::weak_ptr<bool> alive = alive_;
    Context::Current().world().AddSystem(Phase::Input, [this, alive] {
        if (!alive.expired()) Poll(GameTime().unscaledDeltaTime);
    });
}

DesktopAds::~DesktopAds() {
    // Goes through the object's own world, which need not be the current one by now. No closing
    // event is sent.
    if (SceneObject* root = showing_.root.get()) root->world().Destroy(*root);
    EndGuard();
}

// Read afresh at each use, so a length or delay changed in mid-run counts from the next step.
const AdSimulation& DesktopAds::settings() const {
    return Current().adSimulation;
}

// A desktop has no advertising id: the id of a device that limits tracking.
std::string DesktopAds::AdvertiserId() {
    return "00000000-0000-0000-0000-000000000000";
}

void DesktopAds::ValidateIntegration() {
    LogInfo("Ads: desktop simulation, nothing to integrate; client-side callbacks " +
            std::string(clientCallbacks_ ? "on" : "off"));
}

void DesktopAds::Init(const std::string& appKey, const std::string& adUnit) {
    // A refused key leaves the unit unrecorded, so later interstitial loads for it answer with
    // kNotInitialised instead of staying silent.
    if (!IsAppKey(appKey)) {
        LogWarning("Ads: the application key \"" + appKey + "\" is not 8 hexadecimal characters; the " +
                   adUnit + " unit stays off");
        return;
    }
    if (std::find(units_.begin(), units_.end(), adUnit) != units_.end()) return;
    units_.push_back(adUnit);
    // Interstitials get no such first load; they wait for LoadInterstitial.
    if (adUnit == kAdUnitRewardedVideo) Request(rewarded_);
}

bool DesktopAds::initialised(const char* unit) const {
    return std::find(units_.begin(), units_.end(), unit) != units_.end();
}

// Starts a load from Empty and otherwise does nothing, so asking again neither restarts a running
// countdown nor throws away a ready advert. A negative delay counts as 0 and falls due at the next
// unpaused Poll.
void DesktopAds::Request(Load& load) {
    if (load.state != Load::Empty) return;
    load.state = Load::Loading;
    load.wait = std::max(0.0, settings().loadDelay);
}

void DesktopAds::LoadInterstitial() {
    // Answers come from the frame, never from inside the call.
    if (interstitial_.state == Load::Ready)
        readyAgain_ = true;
    else
        Request(interstitial_);
}

// Decides a load by saving up credit instead of drawing random numbers. With a fill of 0.3 the
// credit goes 0.3, 0.6, 0.9, 1.2: the fourth load fills and 0.2 is carried over. Loads refused for
// a missing unit or by `loadFails` leave the credit alone.
std::optional<AdError> DesktopAds::LoadOutcome(const char* unit) {
    if (!initialised(unit))
        return AdError{kNotInitialised, std::string("the ") + unit + " unit is not initialised"};
    if (settings().loadFails) return AdError{kLoadFailed, "load failed"};
    fillCredit_ += std::clamp(settings().fill, 0.0, 1.0);
    // The tolerance absorbs rounding: ten additions of 0.1 come to just under 1 and must still
    // fill. The max below then keeps the carried credit from going negative.
    if (fillCredit_ < 1 - 1e-9) return AdError{kNoFill, "no fill"};
    fillCredit_ = std::max(0.0, fillCredit_ - 1);
    return std::nullopt;
}

void DesktopAds::Poll(double seconds) {
    // A pause freezes everything here: the tap guard, both loads and the advert on screen.
    if (paused_) return;
    if (guard_ && (guardLeft_ -= seconds) <= 0) EndGuard();
    // The flag is cleared before the event, so a listener that calls LoadInterstitial again is
    // answered next frame. If the advert was shown in the meantime, the request is dropped without
    // an event.
    if (std::exchange(readyAgain_, false) && interstitial_.state == Load::Ready)
        events.interstitialReady.Invoke();
    if (interstitial_.state == Load::Loading && (interstitial_.wait -= seconds) <= 0) {
        if (auto error = LoadOutcome(kAdUnitInterstitial)) {
            // Set before the event so that a listener can retry at once; Request would ignore a
            // load still marked Loading.
            interstitial_.state = Load::Empty;
            events.interstitialLoadFailed.Invoke(*error);
        } else {
            interstitial_.state = Load::Ready;
            events.interstitialReady.Invoke();
        }
    }
    // Rewarded videos are the network's to keep loaded: a failed load is
    // tried again after another delay (at least a second).
    if (rewarded_.state == Load::Loading && (rewarded_.wait -= seconds) <= 0) {
        if (LoadOutcome(kAdUnitRewardedVideo)) {
            // The state stays Loading, so this new wait is the whole retry, and no event reports
            // the failure. A delay of 0.2 waits 1 second, a delay of 3 waits 3.
            rewarded_.wait = std::max(1.0, settings().loadDelay);
        } else {
            rewarded_.state = Load::Ready;
            events.rewardedAvailabilityChanged.Invoke(true);
        }
    }
    if (!showing_.active) return;
    if (!showing_.root) {
        Finish(false);  // someone took the panel away: closed early
        return;
    }
    showing_.elapsed += seconds;
    if (showing_.elapsed >= settings().length)
        Finish(true);
    else
        Refresh();
}

void DesktopAds::ShowInterstitial() {
    if (showing_.active)
        return events.interstitialShowFailed.Invoke({kAlreadyShowing, "an advert is showing"});
    if (interstitial_.state != Load::Ready)
        return events.interstitialShowFailed.Invoke({kNoAdvert, "no advert"});
    // A refused show keeps its advert: it may still be shown later.
    if (settings().showFails) return events.interstitialShowFailed.Invoke({kShowFailed, "show failed"});
    // Spent before the events, so a listener may already call LoadInterstitial for the next advert
    // while this one shows.
    interstitial_.state = Load::Empty;
    Open(false);
    events.interstitialOpened.Invoke();
    events.interstitialShowSucceeded.Invoke();
}

void DesktopAds::ShowRewardedVideo() {
    if (showing_.active) return events.rewardedShowFailed.Invoke({kAlreadyShowing, "an advert is showing"});
    if (rewarded_.state != Load::Ready) return events.rewardedShowFailed.Invoke({kNoAdvert, "no advert"});
    if (settings().showFails) return events.rewardedShowFailed.Invoke({kShowFailed, "show failed"});
    // Stays Empty for the whole show; Finish requests the next video.
    rewarded_.state = Load::Empty;
    Open(true);
    events.rewardedAvailabilityChanged.Invoke(false);
    events.rewardedOpened.Invoke();
    events.rewardedStarted.Invoke();
}

void DesktopAds::Open(bool rewarded) {
    // A guard left from the last advert has the same sorting order as this panel and could take
    // its taps.
    EndGuard();
    auto& root = CurrentWorld().CreateObject("~Advert");
    CurrentWorld().DontDestroyOnLoad(root);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kAdvertSortingOrder;
    root.AddComponent<GraphicRaycaster>();

    // The dimmed layer takes every tap the panel does not.
    auto& dim = CurrentWorld().CreateObject("dim", &root);
    dim.AddComponent<RectTransform>().Stretch();
    dim.AddComponent<Image>().color = kDim;

    auto& panelObject = Child(root, "panel", {0.5f, 0.5f}, {0, 0}, {492, 912});
    auto& panel = panelObject.AddComponent<Image>();
    panel.color = kPanel;
    panel.shape = ImageShape::RoundedRectangle;
    panel.cornerRadius = 24;

    auto& tag =
        Shape(panelObject, "tag", {0, 1}, {64, -56}, {64, 32}, kYellow, ImageShape::RoundedRectangle, 16);
    Label(tag.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {64, 32}, "AD", 18, kInk, true);

    Label(panelObject, "title", {0.5f, 1}, {0, -128}, {444, 60}, rewarded ? "Reward video" : "Advert", 48,
          kTextColour, true);
    Label(panelObject, "subtitle", {0.5f, 1}, {0, -176}, {444, 32},
          rewarded ? "Watch to the end to earn your reward" : "The game goes on after this short break", 18,
          kSecondary, false);

    // The advert itself: a picture. Only its own "learn more" button is a
    // click; a tap anywhere else on it is not.
    auto& creative = Shape(panelObject, "creative", {0.5f, 0.5f}, {0, 16}, {444, 420}, kRaised,
                           ImageShape::RoundedRectangle, 16);
    auto& creativeObject = creative.gameObject();
    Shape(creativeObject, "outline", {0.5f, 0.5f}, {0, 0}, {444, 420}, kOutline, ImageShape::RoundedRectangle,
          16);
    Shape(creativeObject, "inner", {0.5f, 0.5f}, {0, 0}, {440, 416}, kRaised, ImageShape::RoundedRectangle,
          14);
    Shape(creativeObject, "sun", {0.5f, 0.5f}, {0, 88}, {160, 160}, kYellow, ImageShape::Ellipse, 0);
    Shape(creativeObject, "holster", {0.5f, 0.5f}, {0, 80}, {56, 100}, kInk, ImageShape::RoundedRectangle,
          20);
    Label(creativeObject, "headline", {0.5f, 0.5f}, {0, -40}, {420, 44}, "GOLDEN HOLSTER", 32, kYellow, true);
    Label(creativeObject, "body", {0.5f, 0.5f}, {0, -84}, {420, 28}, "Draw faster than your shadow.", 18,
          kTextColour, false);
    auto& more = Shape(creativeObject, "more", {0.5f, 0.5f}, {0, -152}, {240, 64}, kYellow,
                       ImageShape::RoundedRectangle, 16);
    more.raycastTarget = true;
    Label(more.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {240, 64}, "LEARN MORE", 24, kInk, true);
    std::weak_ptr<bool> alive = alive_;
    more.gameObject().AddComponent<Button>().onClick.AddListener(&more.gameObject(), [this, alive] {
        if (!alive.expired()) Click();
    });

    auto& track = Shape(panelObject, "progress", {0.5f, 0}, {0, 128}, {444, 16}, kRaised,
                        ImageShape::RoundedRectangle, 8);
    auto& bar = Shape(track.gameObject(), "bar", {0.5f, 0.5f}, {0, 0}, {444, 16}, kYellow,
                      ImageShape::RoundedRectangle, 8);
    // Progress is shown by cutting the full-width bar from the left, so Refresh sets `fillAmount`
    // and leaves the size alone.
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillOrigin = FillOrigin::Left;
    bar.fillAmount = 0;
    auto& countdown =
        Label(panelObject, "countdown", {0.5f, 0}, {0, 176}, {444, 36}, "", 24, kTextColour, true);
    if (rewarded)
        Label(panelObject, "note", {0.5f, 0}, {0, 80}, {444, 28}, "Closing early gives no reward", 18,
              kSecondary, false);

    auto& close = Child(panelObject, "close", {1, 1}, {-56, -56}, {64, 64});
    auto& closeFace = close.AddComponent<Image>();
    closeFace.color = kRaised;
    closeFace.shape = ImageShape::Ellipse;
    Label(close, "x", {0.5f, 0.5f}, {0, 0}, {64, 64}, "\xE2\x9C\x95", 28, kTextColour, true);
    close.AddComponent<Button>().onClick.AddListener(&close, [this, alive] {
        if (!alive.expired()) Close();
    });
    // Hidden until Refresh finds `closeAfter` reached; with a value of 0 the call at the end of
    // Open shows it at once.
    close.SetActive(false);

    // Filled in once all the widgets exist, since Refresh works through these references. Setting
    // `active` is what makes Poll age the advert and further Show calls fail.
    showing_ = {true, rewarded, 0, &root, &close, &bar, &countdown};
    Refresh();
}

// Brings the widgets in line with the elapsed time, skipping those that are gone. At 1.2 of 5
// seconds the bar stands at 0.24 and the 3.8 seconds left are rounded up to "4 s", so the text
// does not reach 0 while time remains. A length of 0 gives a full bar instead of a division by
// zero.
void DesktopAds::Refresh() {
    const auto& s = settings();
    double left = std::max(0.0, s.length - showing_.elapsed);
    if (Image* bar = showing_.bar.get())
        bar->fillAmount =
            s.length > 0 ? static_cast<float>(std::min(1.0, showing_.elapsed / s.length)) : 1.0f;
    if (Text* countdown = showing_.countdown.get()) {
        std::string seconds = std::to_string(static_cast<int>(std::ceil(left))) + " s";
        countdown->text = showing_.rewarded ? "Reward in " + seconds : "Advert ends in " + seconds;
    }
    if (SceneObject* close = showing_.close.get())
        if (!close->activeSelf() && showing_.elapsed >= s.closeAfter) close->SetActive(true);
}

void DesktopAds::Close() {
    // Without the check, a call with no advert up would send interstitialClosed, because an idle
    // `showing_` has `rewarded` false.
    if (showing_.active) Finish(false);
}

// Reports the click and leaves the advert running; its time goes on as before.
void DesktopAds::Click() {
    if (!showing_.active) return;
    if (showing_.rewarded)
        events.rewardedClicked.Invoke(AdPlacement{});
    else
        events.interstitialClicked.Invoke();
}

void DesktopAds::Guard() {
    EndGuard();
    auto& guard = CurrentWorld().CreateObject("~AdvertGuard");
    CurrentWorld().DontDestroyOnLoad(guard);
    guard.AddComponent<Canvas>().sortingOrder = kAdvertSortingOrder;
    guard.AddComponent<GraphicRaycaster>();
    auto& layer = CurrentWorld().CreateObject("layer", &guard);
    layer.AddComponent<RectTransform>().Stretch();
    layer.AddComponent<Image>().color = {0, 0, 0, 0};  // clear, and it takes every tap
    guard_ = &guard;
    // Counted down by Poll from the next frame on: at 0.125 seconds a frame the layer goes at the
    // third Poll.
    guardLeft_ = kTapGuardSeconds;
}

void DesktopAds::EndGuard() {
    if (SceneObject* root = guard_.get()) root->world().Destroy(*root);
    // Clearing the reference also stops Poll's countdown. With no guard up the whole call has no
    // effect.
    guard_ = nullptr;
}

// Ends the show for all three causes: full length, close button or vanished panel. `watched`
// matters for rewarded videos alone.
void DesktopAds::Finish(bool watched) {
    bool rewarded = showing_.rewarded;
    if (SceneObject* root = showing_.root.get()) root->world().Destroy(*root);
    // Reset before the events so a listener can show another advert right away, hence the copy of
    // `rewarded` above. The guard also has to come first: Open removes it for such an advert,
    // whereas one made afterwards would lie over the new panel.
    showing_ = {};
    Guard();
    if (rewarded) {
        if (watched) {
            events.rewardedEnded.Invoke();
            // The reward goes out before rewardedClosed, so a listener that resumes the game on
            // closing can already count on it.
            events.rewardedReceived.Invoke(AdPlacement{});
        }
        events.rewardedClosed.Invoke();
        Request(rewarded_);
    } else {
        events.interstitialClosed.Invoke();
    }
}

}  // namespace engine::services
