/*
 * Borrows a button for a tutorial step and gives it back afterwards, in two ways.
 * TutorialUpgradeUseCanvas raises the button itself: Show notes its canvas settings, lifts its
 * sorting order, listens for its press and starts a routine that brings in the hand; Hide undoes
 * this through CleanCanvasOverride and CleanButtonOverride. Between the two, m_target holds what
 * is borrowed and _lastCanvas tells whether it had a canvas of its own. TutorialUpgrade shows a
 * clone instead, forwards its clicks to the real button, and removes the clone in CleanDummy.
 * MatchingParameter has to run before Show, or the layer's parts stay unbound and are skipped.
 */
#include "game/screens/tutorial_upgrade.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "corelib/prefab_module.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clone.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "varasset/vevent.h"

namespace game {
namespace {

constexpr float kHandDelay = 0.1f;  // the hand waits for the lifted button to settle
constexpr float kHandMove = 0.25f;
constexpr float kScreenEdge = 8;  // the hand keeps this far inside the screen
// How deep inside the button the fingertip rests (half the button's height
// when that is less): the hand's bob lifts it by 16 px and no further, so the
// fingertip stays on the button the whole time.
constexpr float kTipDepth = 40;

// Corner 0 is the bottom-left and corner 1 the top-left, so their difference is the height: a
// button 100 high gives 40, one 60 high gives 30, its middle.
float TipDepth(const engine::RectTransform& target) {
    auto corners = target.GetWorldCorners();
    return std::min(kTipDepth, (corners[1].y - corners[0].y) * 0.5f);
}

template <class T>
T* GetOrAdd(engine::SceneObject& o) {
    if (T* c = o.GetComponent<T>()) return c;
    return &o.AddComponent<T>();
}

// The point `screen` as the anchored position of `rt` in its parent.
glm::vec2 AnchoredAt(const engine::RectTransform& rt, glm::vec2 screen) {
    // The parent's rect gives the anchor point: with x = -400, w = 800 and anchorMin.x = 0.5 it
    // lies at 0, and a local x of 120 stays 120; with anchorMin.x = 0 it lies at -400 and the
    // result is 520. Only anchorMin is read, so the anchors must coincide and must be set before
    // this is called. Without a parent RectTransform the screen point comes back unchanged.
    engine::SceneObject* parent = rt.gameObject().parent();
    auto* prt = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!prt) return screen;
    glm::vec2 local = prt->ScreenToLocal(screen);
    const engine::RectF& r = prt->rect();
    glm::vec2 anchor{r.x + r.w * rt.anchorMin.x, r.y + r.h * rt.anchorMin.y};
    return local - anchor;
}

}  // namespace

// Read from the canvas anew on each call, so a changed layer order counts from the next highlight
// on; 0 when no canvas is found.
int TutorialUpgradeUseCanvas::LayerOrder() const {
    auto* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    return canvas ? canvas->sortingOrder : 0;
}

void TutorialUpgradeUseCanvas::MatchingParameter(corelib::PrefabModule* view) {
    if (!view) return;
    view->GetElements(m_content, "content", m_imgDialogue, "imgDialogue", m_txtDialogue, "txtDialogue",
                      m_dummyAttach, "dummyAttach", m_hand, "hand", m_txtHint, "txtHint", m_contentHint,
                      "contentHint", m_handTapTap, "handTapTap", m_handTip, "handTip");
}

// The layout is brought up to date first, then the tip's local origin is carried to the screen. An
// unbound tip gives {0, 0}, which cannot be told from a real corner position.
glm::vec2 TutorialUpgradeUseCanvas::Fingertip() const {
    engine::RectTransform* tip = m_handTip.get();
    if (!tip) return {0, 0};
    engine::UiSystem::Current().Layout();
    return tip->toScreen().Apply({0, 0});
}

// The three steps after m_target is set depend on their order: OverrideCanvasOnTarget notes the
// old settings before MergeTargetToTutorialUi changes them, and the hand's order is then taken
// from the result. With neither an argument nor a default target, nothing is changed.
void TutorialUpgradeUseCanvas::Show(engine::SceneObject* target) {
    if (!target) target = targetObjectUpgrade.get();
    if (!target) return;
    // A second highlight gives the first button back before it takes the new one.
    if (m_target && m_target.get() != target) Clean();
    _isShow = true;
    // Hidden until PlaceHand runs, so the hand does not show at the place of an earlier highlight.
    if (auto* hand = m_hand.get()) hand->SetActive(false);
    if (auto* content = m_content.get()) content->SetActive(true);
    m_target = target;
    OverrideCanvasOnTarget();
    OverrideButtonOnTarget();
    MergeTargetToTutorialUi();
    if (auto* hand = m_hand.get()) {
        auto* canvas = GetOrAdd<engine::Canvas>(*hand);
        canvas->overrideSorting = true;
        // With the layer at 10 and the default offset of 5, a button that had no canvas gets 15
        // and the hand 16. The fallback gives the same 16: _indexSortLayoutX1() is 16, less 1,
        // plus 1.
        canvas->sortingOrder = (m_targetCanvas ? m_targetCanvas->sortingOrder : _indexSortLayoutX1() - 1) + 1;
    }
    // A routine still waiting from an earlier Show would bring the hand in before this one's delay
    // is over.
    StopRoutine(_showHand);
    if (isActiveAndEnabled()) _showHand = StartRoutine(ShowHand());
    if (auto* dialogue = m_imgDialogue.get()) dialogue->anchoredPosition = {0, 0};
}

engine::Routine TutorialUpgradeUseCanvas::ShowHand() {
    co_await engine::RealSeconds(kHandDelay);
    // Clean empties m_target without stopping this routine, so the target is checked again after
    // the wait.
    if (!m_target) co_return;
    PlaceHand(true);
}

void TutorialUpgradeUseCanvas::TestButton() {
    PlaceHand(false);
}

// True when the hand, standing on its fingertip point, would reach past the screen's top margin.
// On a screen 1080 high, a button 100 high with its top at 1060 puts the fingertip at 1020; a hand
// 120 high would reach 1140, above 1072, so it comes from below.
bool TutorialUpgradeUseCanvas::HandFromBelow() const {
    engine::SceneObject* target = m_target.get();
    engine::SceneObject* hand = m_hand.get();
    auto* rt = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    auto* hrt = hand ? hand->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt || !hrt) return false;
    engine::UiSystem::Current().Layout();
    float tip = rt->GetWorldCorners()[1].y - TipDepth(*rt);
    return tip + hrt->sizeDelta.y > engine::Graphics::ScreenSize().y - kScreenEdge;
}

glm::vec2 TutorialUpgradeUseCanvas::HandPointOnTarget() const {
    engine::SceneObject* target = m_target.get();
    auto* rt = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return {0, 0};
    engine::UiSystem::Current().Layout();
    auto corners = rt->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    float depth = TipDepth(*rt);
    // For a button spanning x 200 to 400 and y 900 to 1000 the point is (300, 960) from above and
    // (300, 940) from below.
    return HandFromBelow() ? (corners[0] + corners[3]) * 0.5f + glm::vec2(0, depth)
                           : (corners[1] + corners[2]) * 0.5f - glm::vec2(0, depth);
}

// The rotation is set on every placement, so a hand turned over for one button stands upright
// again for the next.
void TutorialUpgradeUseCanvas::PlaceHand(bool animate) {
    engine::SceneObject* hand = m_hand.get();
    auto* rt = hand ? hand->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt || !m_target) return;
    // The hand's pivot is its fingertip.
    glm::vec2 to = AnchoredAt(*rt, HandPointOnTarget());
    // A button at the top of the screen leaves no room above it: the hand
    // turns about its fingertip and points up from below.
    hand->transform().localRotation =
        HandFromBelow() ? glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)) : glm::quat(1, 0, 0, 0);
    hand->SetActive(true);
    // A glide still running would keep writing anchoredPosition over the values set below.
    engine::Tween::Kill(rt);
    if (!animate) {
        rt->anchoredPosition = to;
        return;
    }
    // The hand glides in from a little below and aside, so the eye follows it.
    rt->anchoredPosition = to + glm::vec2(48, -64);
    engine::RectTransform* moving = rt;
    // The tween holds a plain pointer to the hand's RectTransform and is tagged with it, which is
    // what lets Tween::Kill find it here and in CleanCanvasOverride.
    engine::Tween::To([moving] { return moving->anchoredPosition; },
                      [moving](glm::vec2 v) { moving->anchoredPosition = v; }, to, kHandMove)
        .SetEase(engine::Ease::OutQuad)
        .SetUnscaled()
        .SetTarget(rt);
}

// The completion callback and the force-complete subscription are kept, so the next Show can use
// them without setting them again.
void TutorialUpgradeUseCanvas::Hide() {
    _isShow = false;
    StopRoutine(_showHand);
    CleanCanvasOverride();
    CleanButtonOverride();
    if (auto* hint = m_contentHint.get()) hint->SetActive(false);
    if (auto* tap = m_handTapTap.get()) tap->SetActive(false);
    if (auto* content = m_content.get()) content->SetActive(false);
}

void TutorialUpgradeUseCanvas::ShowHint(std::string_view text) {
    // An empty text leaves the previous hint's words in place.
    if (!text.empty())
        if (auto* t = m_txtHint.get()) t->text = std::string(text);
    if (auto* hint = m_contentHint.get()) hint->SetActive(true);
    if (auto* tap = m_handTapTap.get()) tap->SetActive(true);
}

void TutorialUpgradeUseCanvas::HideHint() {
    if (auto* hint = m_contentHint.get()) hint->SetActive(false);
    if (auto* tap = m_handTapTap.get()) tap->SetActive(false);
}

bool TutorialUpgradeUseCanvas::isShowHint() const {
    engine::SceneObject* hint = m_contentHint.get();
    return hint && hint->activeSelf();
}

void TutorialUpgradeUseCanvas::UpdateCallbackForceCompleteTutorial(varasset::VEvent* event) {
    // The old event is left before the new one is joined, so passing the same event twice still
    // leaves one subscription, and null just unsubscribes. The pointer is not owned: the event
    // must outlive the subscription.
    if (_evtForceCallCompleteTutorial)
        _evtForceCallCompleteTutorial
            ->RemoveListener<&TutorialUpgradeUseCanvas::HandleForceCallCompleteTutorial>(this);
    _evtForceCallCompleteTutorial = event;
    if (event) event->AddListener<&TutorialUpgradeUseCanvas::HandleForceCallCompleteTutorial>(this);
}

// Shares the callback with a press of the button. Neither path takes the highlight down; that is
// left to the callback or its owner.
void TutorialUpgradeUseCanvas::HandleForceCallCompleteTutorial() {
    if (_actionTutorialDone) _actionTutorialDone();
}

void TutorialUpgradeUseCanvas::OverrideCanvasOnTarget() {
    // An empty _lastCanvas means the canvas was added here, and CleanCanvasOverride then destroys
    // it instead of restoring it.
    _lastCanvas.reset();
    engine::SceneObject* target = m_target.get();
    if (!target) return;
    engine::Canvas* canvas = target->GetComponent<engine::Canvas>();
    if (canvas)
        _lastCanvas.emplace(true, canvas->enabled(), canvas->sortingOrder, canvas->overrideSorting);
    else
        canvas = &target->AddComponent<engine::Canvas>();
    m_targetCanvas = canvas;
    m_targetGraphicRaycaster = GetOrAdd<engine::GraphicRaycaster>(*target);
    canvas->overrideSorting = true;
}

void TutorialUpgradeUseCanvas::OverrideButtonOnTarget() {
    engine::SceneObject* target = m_target.get();
    engine::Button* button = target ? target->GetComponent<engine::Button>() : nullptr;
    btnTarget = button;
    if (!button) return;
    // Keyed by this highlighter: adding again replaces, never doubles.
    button->onClick.RemoveListener(this);
    // The button's other listeners stay, so a press does its usual work too. The callback is
    // looked up at the press, so one set after Show is still run.
    button->onClick.AddListener(this, [this] {
        if (_actionTutorialDone) _actionTutorialDone();
    });
    button->interactable = true;
}

void TutorialUpgradeUseCanvas::MergeTargetToTutorialUi() {
    engine::SceneObject* target = m_target.get();
    if (!target) return;
    target->SetActive(true);
    if (auto* canvas = m_targetCanvas.get()) {
        canvas->SetEnabled(true);
        // Built on the noted order, not the current one: a layer at 10, a button's own order of 3
        // and the offset of 5 give 18. A button without a canvas counts as 0.
        canvas->sortingOrder =
            LayerOrder() + (_lastCanvas ? _lastCanvas->lastSortIndex : 0) + _buffSortLayoutTarget;
    }
    if (auto* raycaster = m_targetGraphicRaycaster.get()) raycaster->SetEnabled(true);
}

void TutorialUpgradeUseCanvas::CleanCanvasOverride() {
    engine::SceneObject* target = m_target.get();
    // Nothing is left to restore when the target is gone or was already given back, which lets
    // Hide, OnDisable and OnDestroy follow one another.
    if (!target) {
        m_target = nullptr;
        _lastCanvas.reset();
        return;
    }
    if (_lastCanvas) {
        auto* canvas = GetOrAdd<engine::Canvas>(*target);
        canvas->SetEnabled(_lastCanvas->enable);
        canvas->overrideSorting = _lastCanvas->overrideSort;
        canvas->sortingOrder = _lastCanvas->lastSortIndex;
        GetOrAdd<engine::GraphicRaycaster>(*target)->SetEnabled(true);
    } else {
        auto& world = target->world();
        if (auto* raycaster = m_targetGraphicRaycaster.get()) world.Destroy(*raycaster);
        if (auto* canvas = m_targetCanvas.get()) world.Destroy(*canvas);
    }
    if (auto* hand = m_hand.get()) {
        engine::Tween::Kill(hand->GetComponent<engine::RectTransform>());
        hand->SetActive(false);
    }
    m_targetCanvas = nullptr;
    m_targetGraphicRaycaster = nullptr;
    m_target = nullptr;
    _lastCanvas.reset();
}

void TutorialUpgradeUseCanvas::CleanButtonOverride() {
    if (engine::Button* button = btnTarget.get()) button->onClick.RemoveListener(this);
    btnTarget = nullptr;
}

void TutorialUpgradeUseCanvas::Clean() {
    CleanCanvasOverride();
    CleanButtonOverride();
}

void TutorialUpgradeUseCanvas::OnDisable() {
    Clean();
    UpdateCallbackForceCompleteTutorial(nullptr);
}

void TutorialUpgradeUseCanvas::OnDestroy() {
    Clean();
}

void TutorialUpgrade::MatchingParameter(corelib::PrefabModule* view) {
    if (!view) return;
    view->GetElements(m_contentObj, "content", m_imgDialogue, "imgDialogue", m_txtDialogue, "txtDialogue",
                      m_dummyAttach, "dummyAttach", m_hand, "hand");
}

// The copy is made before HideAndBlockClone runs, as otherwise the switched-off canvas would be
// cloned with it. Without an attach point the real button is left as it was.
void TutorialUpgrade::Show(engine::SceneObject* target) {
    CleanDummy();
    if (!target) return;
    if (auto* content = m_contentObj.get()) content->SetActive(true);
    engine::SceneObject* attach = m_dummyAttach.get();
    if (!attach) return;
    m_clone = target;
    engine::SceneObject& copy = engine::Clone(*target, attach);
    copy.SetName(target->name() + " (copy)");
    m_dummy = &copy;
    if (auto* button = copy.GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this] { OnClickDummy(); });
    auto* from = target->GetComponent<engine::RectTransform>();
    auto* to = copy.GetComponent<engine::RectTransform>();
    if (from && to) {
        engine::UiSystem::Current().Layout();
        auto corners = from->GetWorldCorners();
        // With both anchors at one point, sizeDelta is the whole size, so the copy matches the
        // button however the original was anchored. AnchoredAt reads these anchors below, so they
        // are set first.
        to->anchorMin = to->anchorMax = {0.5f, 0.5f};
        to->sizeDelta = {from->rect().w, from->rect().h};
        // Opposite corners average to the centre: (100, 200) and (300, 280) give (200, 240).
        to->anchoredPosition = AnchoredAt(*to, (corners[0] + corners[2]) * 0.5f);
        // The hand follows the button sideways only; its height stays as the layout has it.
        if (auto* hand = m_hand.get())
            if (auto* hrt = hand->GetComponent<engine::RectTransform>())
                hrt->anchoredPosition.x = AnchoredAt(*hrt, (corners[1] + corners[2]) * 0.5f).x;
    }
    HideAndBlockClone();
}

void TutorialUpgrade::HideAndBlockClone() {
    engine::SceneObject* clone = m_clone.get();
    if (!clone) return;
    GetOrAdd<engine::Canvas>(*clone)->SetEnabled(false);
    GetOrAdd<engine::GraphicRaycaster>(*clone);
}

// The real button's listeners run before the registered callbacks, so those see the effects of the
// press.
void TutorialUpgrade::OnClickDummy() {
    engine::LogInfo("OnClickDummy");
    if (engine::SceneObject* clone = m_clone.get())
        if (auto* button = clone->GetComponent<engine::Button>()) button->onClick.Invoke();
    _callbackDummyOnClick.Invoke();
}

// The receiver is the key by which RemoveCallbackDummyClick finds the callback again.
void TutorialUpgrade::AddCallbackDummyClick(const engine::Object* receiver, std::function<void()> callback) {
    _callbackDummyOnClick.AddListener(receiver, std::move(callback));
}

void TutorialUpgrade::RemoveCallbackDummyClick(const engine::Object* receiver) {
    _callbackDummyOnClick.RemoveListener(receiver);
}

void TutorialUpgrade::CleanDummy() {
    if (engine::SceneObject* copy = m_dummy.get()) {
        if (auto* button = copy->GetComponent<engine::Button>()) button->onClick.RemoveAllListeners();
        copy->world().Destroy(*copy);
    }
    m_dummy = nullptr;
    // Despite its name m_clone is the real button. Removing the canvas that HideAndBlockClone
    // switched off lets it draw with its parent's again.
    if (engine::SceneObject* clone = m_clone.get()) {
        auto& world = clone->world();
        if (auto* raycaster = clone->GetComponent<engine::GraphicRaycaster>()) world.Destroy(*raycaster);
        if (auto* canvas = clone->GetComponent<engine::Canvas>()) world.Destroy(*canvas);
    }
    m_clone = nullptr;
}

// Callbacks are dropped here but not by CleanDummy, so they last from one Show to the next and
// must be added again after a Hide.
void TutorialUpgrade::Hide() {
    CleanDummy();
    if (auto* content = m_contentObj.get()) content->SetActive(false);
    _callbackDummyOnClick.RemoveAllListeners();
}

}  // namespace game
