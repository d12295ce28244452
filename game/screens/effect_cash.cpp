/*
 * Flies pooled cash pieces to a money counter, in two independent ways. A burst starts in
 * StartController, and each piece then goes through MoveCash, Gather, Land and
 * HandleDonePieceAnimation, every step scheduled by a tween of the step before and handed the same
 * Flight. A tap throw is simpler: PlayEffect places the start point and MoveCash sends one piece
 * along a curve. Both take pieces from the pool and must reset what an earlier flight left on
 * them. Steps that run later hold weak references, since the effect or the piece may be gone by
 * then.
 */
#include "game/screens/effect_cash.h"

#include <charconv>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "corelib/easy_pool.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/game_events.h"
#include "services/sound/easy_sound.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"
#include "varasset/vref_kinds.h"

namespace game {
namespace {

constexpr float kBurstStartY = -175;  // the burst starts a little below the middle
constexpr float kMaxStartDelay = 0.4f;
// With a gathering of 0.6 s the landing starts after 0.54 s and takes the remaining 0.06 s.
constexpr float kLandShare = 0.9f;  // of the gathering, before the landing starts
constexpr float kShrinkDuration = 0.45f;
// Longer than kShrinkDuration, so a burst piece has shrunk away before it goes back to the pool.
constexpr float kReturnDelay = 0.95f;
constexpr float kTouchMinDuration = 0.75f;
constexpr float kTouchMaxDuration = 1.2f;

float Random(float min, float max) {
    return engine::Random::Current().Range(min, max);
}

// A turn of up to `degrees` either way about each axis.
glm::quat RandomTurn(float degrees) {
    glm::vec3 euler{Random(-degrees, degrees), Random(-degrees, degrees), Random(-degrees, degrees)};
    return glm::quat(glm::radians(euler));
}

// The middle of `target` in `space`'s own space, as the UI last laid it out.
glm::vec3 CentreIn(const engine::RectTransform* space, const engine::RectTransform& target) {
    const engine::RectF& r = target.rect();
    glm::vec2 screen = target.toScreen().Apply({r.x + r.w / 2, r.y + r.h / 2});
    return glm::vec3(space ? space->ScreenToLocal(screen) : screen, 0);
}

// Where `t`'s pivot stands in `space`: worked out from its fields when it is
// a child of `space` (it may have moved since the last layout), else as laid out.
glm::vec3 PivotIn(const engine::RectTransform* space, const engine::RectTransform& t) {
    // A parent's rect and the child's own fields are enough here. With both anchors at the same
    // point the anchor span is zero, so the pivot stands at that point plus anchoredPosition plus
    // localPosition. PlayEffect relies on this: it changes localPosition and the throw starts
    // there at once, with no new layout.
    if (space && t.gameObject().parent() == &space->gameObject()) {
        const engine::RectF& pr = space->rect();
        glm::vec2 amin{pr.x + t.anchorMin.x * pr.w, pr.y + t.anchorMin.y * pr.h};
        glm::vec2 amax{pr.x + t.anchorMax.x * pr.w, pr.y + t.anchorMax.y * pr.h};
        glm::vec2 at =
            amin + (amax - amin) * t.pivot + t.anchoredPosition + glm::vec2(t.transform().localPosition);
        return glm::vec3(at, 0);
    }
    glm::vec2 screen = t.toScreen().Apply({0, 0});
    return glm::vec3(space ? space->ScreenToLocal(screen) : screen, 0);
}

// Leaves `callback` as the sole listener; an empty one just clears the event. The list is copied
// first because RemoveListener changes the event's listeners while the loop walks them.
void ReplaceListeners(varasset::VEvent& event, const engine::Object* receiver,
                      std::function<void()> callback) {
    std::vector<varasset::Listener> old = event.listeners();
    for (const auto& l : old) event.RemoveListener(l);
    if (callback) event.AddListener(receiver, "callback", std::move(callback));
}

void RemoveAll(varasset::VEvent* event) {
    if (!event) return;
    std::vector<varasset::Listener> old = event->listeners();
    for (const auto& l : old) event->RemoveListener(l);
}

// The landing chime of a piece whose name is a number: the full one for 1.
void PlayLandingSound(const engine::SceneObject& piece) {
    const std::string& name = piece.name();
    int number = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole name must be a number. In a burst only piece 0 is named "1" or "0", the others
    // "effCash", so a burst chimes once; giving the pieces other names would change the sound.
    if (error != std::errc() || end != name.data() + name.size()) return;
    services::EasySound::PlaySound(number == 1 ? "Get_Money_Full" : "Get_Money_Small");
}

// Tweens tied to the piece are stopped before the pool takes it, so none of them acts on it once
// it is handed out again.
void ReturnPiece(engine::SceneObject& piece) {
    engine::Tween::Kill(&piece);
    corelib::EasyPool::Return(&piece);
}

// Declares an easing that content gives as text, stored through the member pointer. An unknown
// name is reported with Fail, and the line after unwraps the result, so it counts on Fail not
// returning.
template <class T>
void EaseField(engine::ComponentType<T>& t, std::string name, engine::Ease T::*member) {
    t.Custom(std::move(name), engine::FieldKind::String, [member](T& c, engine::FieldValue& v) {
        std::string text = v.String();
        auto ease = engine::EaseFromName(text);
        if (!ease) v.Fail("unknown easing '" + text + "'");
        c.*member = *ease;
    });
}

}  // namespace

// One piece of a burst on its way, shared by the steps of its flight.
struct EffectCash::Flight {
    // Weak, because the piece can be destroyed between two steps; each step checks it before going
    // on.
    engine::WeakRef<engine::SceneObject> piece;
    int index = 0;
    int nCash = 0;
    // The handles let a later step stop the earlier move: Gather ends burstMove, and the landing
    // ends gatherMove.
    engine::Tween burstMove;
    engine::Tween gatherMove;
};

EffectCash::EffectCash() = default;
EffectCash::~EffectCash() = default;

// Fills in only the events the scene did not give, and owns just those; the public pointers are
// plain views. Calling it again changes nothing, so Start, the AddCallback methods and
// StartController can all call it, in whatever order a screen uses them.
void EffectCash::MakeEvents() {
    if (!_donePieceCallback) {
        ownPieceEvent_ = std::make_unique<varasset::VEvent>("donePieceCallback");
        _donePieceCallback = ownPieceEvent_.get();
    }
    if (!_doneCallBack) {
        ownDoneEvent_ = std::make_unique<varasset::VEvent>("doneCallBack");
        _doneCallBack = ownDoneEvent_.get();
    }
}

void EffectCash::Start() {
    MakeEvents();
}

// Clears the events of every listener, whoever added it, so callbacks have to be added again after
// the effect was disabled.
void EffectCash::OnDisable() {
    RemoveAll(_donePieceCallback);
    RemoveAll(_doneCallBack);
}

void EffectCash::AddCallbackPiece(std::function<void()> callback) {
    MakeEvents();
    ReplaceListeners(*_donePieceCallback, this, std::move(callback));
}

void EffectCash::AddCallbackDone(std::function<void()> callback) {
    MakeEvents();
    ReplaceListeners(*_doneCallBack, this, std::move(callback));
}

void EffectCash::StartController() {
    MakeEvents();
    // The counter's place as it stands now, whatever frame was drawn last.
    engine::Canvas::ForceUpdateCanvases();
    int n = numberCash;
    // The cast cuts the fraction off: 10 * 0.75 = 7.5 gives 7 pieces.
    if (!varasset::ValueOf(trainingStepResult)) n = static_cast<int>(n * 0.75);
    for (int i = 0; i < n; ++i) MoveCash(i, n);
}

void EffectCash::MoveCash(int index, int nCash) {
    // Random needs its lower bound first; a negative spread from content would turn the range
    // around.
    xExpand = std::abs(xExpand);
    yExpand = std::abs(yExpand);
    // Spreads the pieces evenly round the circle: with 10 pieces they stand 36 degrees apart.
    // nCash must not be 0.
    float angle = 2 * glm::pi<float>() * static_cast<float>(index) / static_cast<float>(nCash);
    float dx = Random(-xExpand, xExpand);
    float dy = Random(-yExpand, yExpand);

    engine::SceneObject* piece = corelib::EasyPool::Get(cashId, &transform());
    if (!piece) return;
    // Only the first piece gets a number as its name, which PlayLandingSound reads on landing: "1"
    // for a good training step, "0" otherwise.
    piece->SetName(index != 0 ? "effCash" : varasset::ValueOf(trainingStepResult) ? "1" : "0");
    engine::Transform& t = piece->transform();
    // A pooled piece may come back from an earlier landing shrunk to scale 0, so it has to be made
    // full size again.
    t.localScale = glm::vec3(1);
    const glm::vec3 start{0, kBurstStartY, 0};
    t.localPosition = start;
    t.localRotation = RandomTurn(rangeAngleRandom);

    float radius = static_cast<float>(radiusExplode);
    // With the default values, piece 0 (angle 0) and no random shift, this is x = 150 and y = -175
    // + 120 = -55.
    glm::vec3 burst =
        start + glm::vec3(dx + std::cos(angle) * radius, dy + std::sin(angle) * radius + moveUp, 0);

    auto flight = std::make_shared<Flight>();
    flight->piece = piece;
    flight->index = index;
    flight->nCash = nCash;
    flight->burstMove =
        engine::Tween::LocalMove(t, burst, explosiveDuration).SetEase(explosiveEase).SetUnscaled();
    engine::WeakRef<EffectCash> me = this;
    // The gathering cuts into the burst: at the defaults it is due after 1 * 0.5 = 0.5 s, plus a
    // random delay of up to 0.4 s that makes the pieces leave one by one. The burst move itself
    // has no such delay.
    engine::Tween::Delay(explosiveDuration * blendPercent,
                         [me, flight] {
                             if (me) me->Gather(flight);
                         })
        .SetDelay(Random(0, kMaxStartDelay))
        .SetTarget(piece)
        .SetUnscaled();
    // Turns the piece from its random tilt back to no rotation (glm takes w first); at the
    // defaults over 0.6 * (1 + 0.5) = 0.9 s.
    engine::Tween::LocalRotate(t, glm::quat(1, 0, 0, 0),
                               rotateDurationPercent * (explosiveDuration + explosiveDuration * blendPercent))
        .SetEase(rotateEase)
        .SetUnscaled();
}

void EffectCash::Gather(const std::shared_ptr<Flight>& flight) {
    engine::SceneObject* piece = flight->piece.get();
    if (!piece) return;
    // The burst move is usually still running here; left alive, it would write the same position
    // as the gathering move.
    flight->burstMove.Kill();
    engine::RectTransform* space = gameObject().GetComponent<engine::RectTransform>();
    engine::RectTransform* to = toTransform.get();
    // The counter's place is read now and again in Land, so a counter that moves meanwhile is
    // still met. Without a target the piece goes to the origin of the effect's own space.
    glm::vec3 target = to ? CentreIn(space, *to) : glm::vec3(0);
    flight->gatherMove = engine::Tween::LocalMove(piece->transform(), target, gatherCashDuration)
                             .SetEase(gatherCashEase)
                             .SetUnscaled();
    engine::WeakRef<EffectCash> me = this;
    engine::Tween::Delay(kLandShare * gatherCashDuration,
                         [me, flight] {
                             if (me) me->Land(flight);
                         })
        .SetTarget(piece)
        .SetUnscaled();
}

void EffectCash::Land(const std::shared_ptr<Flight>& flight) {
    engine::SceneObject* piece = flight->piece.get();
    if (!piece) return;
    // Raised when the landing starts, slightly before the piece touches the counter, and once for
    // each piece that gets this far.
    varasset::VUtils::SafeTrigger(_donePieceCallback);
    engine::RectTransform* space = gameObject().GetComponent<engine::RectTransform>();
    engine::RectTransform* to = toTransform.get();
    glm::vec3 target = to ? CentreIn(space, *to) : glm::vec3(0);
    engine::WeakRef<EffectCash> me = this;
    // Covers the last tenth of the gathering time. The gathering move is stopped only when this
    // one really starts, so the piece neither pauses between them nor is pulled by both.
    engine::Tween::LocalMove(piece->transform(), target, (1 - kLandShare) * gatherCashDuration)
        .SetEase(engine::Ease::Linear)
        .SetSnapping()
        .SetUnscaled()
        .OnStart([flight] { flight->gatherMove.Kill(); })
        .OnComplete([me, flight] {
            engine::SceneObject* p = flight->piece.get();
            if (!p) return;
            PlayLandingSound(*p);
            // Out-back: the piece swells a little as it lands, then goes in.
            engine::Tween::Scale(p->transform(), 0.0f, kShrinkDuration)
                .SetEase(engine::Ease::InBack)
                .SetUnscaled();
            // Tied to the piece, so ReturnPiece also cancels this wait. If the effect is gone when
            // it ends, the piece still goes back to the pool, only without the done event.
            engine::Tween::Delay(kReturnDelay,
                                 [me, flight] {
                                     engine::SceneObject* q = flight->piece.get();
                                     if (!q) return;
                                     if (me)
                                         me->HandleDonePieceAnimation(*q, flight->index, flight->nCash);
                                     else
                                         ReturnPiece(*q);
                                 })
                .SetTarget(p)
                .SetUnscaled();
        });
}

void EffectCash::HandleDonePieceAnimation(engine::SceneObject& piece, int index, int nCash) {
    ReturnPiece(piece);
    // The done event goes by number, not by time: of 10 pieces it is number 9 that raises it, and
    // the random delays may let others finish later. The piece is already back in the pool when
    // the callback runs.
    if (index + 1 == nCash) varasset::VUtils::SafeTrigger(_doneCallBack);
}

void EffectCash::Declare(engine::ComponentType<EffectCash>& t) {
    t.Field("radiusExplode", &EffectCash::radiusExplode)
        .Field("cashId", &EffectCash::cashId)
        .Field("fromTransform", &EffectCash::fromTransform)
        .Field("toTransform", &EffectCash::toTransform)
        .Field("numberCash", &EffectCash::numberCash)
        .Field("xExpand", &EffectCash::xExpand)
        .Field("yExpand", &EffectCash::yExpand)
        .Field("moveUp", &EffectCash::moveUp)
        .Field("explosiveDuration", &EffectCash::explosiveDuration)
        .Field("gatherCashDuration", &EffectCash::gatherCashDuration)
        .Field("blendPercent", &EffectCash::blendPercent)
        .Field("rangeAngleRandom", &EffectCash::rangeAngleRandom)
        .Field("rotateDurationPercent", &EffectCash::rotateDurationPercent)
        .Field("_donePieceCallback", &EffectCash::_donePieceCallback)
        .Field("_doneCallBack", &EffectCash::_doneCallBack)
        .Field("trainingStepResult", &EffectCash::trainingStepResult);
    // Easings are given by name in content, so they go through EaseField rather than Field.
    EaseField(t, "explosiveEase", &EffectCash::explosiveEase);
    EaseField(t, "gatherCashEase", &EffectCash::gatherCashEase);
    EaseField(t, "rotateEase", &EffectCash::rotateEase);
}

EffectCashTouch::EffectCashTouch() = default;
EffectCashTouch::~EffectCashTouch() = default;

void EffectCashTouch::OnEnable() {
    if (!_donePieceCallback) {
        ownPieceEvent_ = std::make_unique<varasset::VEvent>("donePieceCallback");
        _donePieceCallback = ownPieceEvent_.get();
    }
    if (!_doneCallBack) {
        ownDoneEvent_ = std::make_unique<varasset::VEvent>("doneCallBack");
        _doneCallBack = ownDoneEvent_.get();
    }
    if (actionUserFightBattle) {
        // Removing first keeps one registration even if the listener was already there; otherwise
        // a second enabling could call the handler twice.
        actionUserFightBattle->RemoveListener<&EffectCashTouch::HandleUserFightBattle>(this);
        actionUserFightBattle->AddListener<&EffectCashTouch::HandleUserFightBattle>(this);
    }
    if (eventBattleStop) {
        eventBattleStop->RemoveListener<&EffectCashTouch::HandleBattleEnd>(this);
        eventBattleStop->AddListener<&EffectCashTouch::HandleBattleEnd>(this);
    }
    engine::GameEvents::Current().Listen(*this, [this](const engine::GameEvent* e) { OnMessage(e); });
    // Published last, when the events and listeners are in place.
    if (publishRef) publishRef->SetObject(this);
}

// Undoes the registrations of OnEnable, so neither the battle events nor the game messages call a
// disabled effect.
void EffectCashTouch::OnDisable() {
    if (actionUserFightBattle)
        actionUserFightBattle->RemoveListener<&EffectCashTouch::HandleUserFightBattle>(this);
    if (eventBattleStop) eventBattleStop->RemoveListener<&EffectCashTouch::HandleBattleEnd>(this);
    engine::GameEvents::Current().Unlisten(*this);
    RemoveAll(_donePieceCallback);
    RemoveAll(_doneCallBack);
}

void EffectCashTouch::OnMessage(const engine::GameEvent* gameEvent) {
    // This message alone lifts the block set by HandleUserFightBattle; the stop of a battle does
    // not, as HandleBattleEnd is empty.
    if (gameEvent && gameEvent->name == GE::Mainbase) _inDualBattle = false;
}

void EffectCashTouch::PlayEffect(const glm::vec3& localPos) {
    if (_inDualBattle) return;
    engine::RectTransform* from = fromTransform.get();
    if (!from) return;
    from->transform().localPosition = localPos;
    // Any index but 0 gives the piece a plain name; 0 would give it the numbered one.
    MoveCash(1);
}

void EffectCashTouch::MoveCash(int index) {
    engine::RectTransform* from = fromTransform.get();
    engine::RectTransform* to = toRecTransformRef ? toRecTransformRef->get() : nullptr;
    // No counter published yet (the main base has not been built): nowhere to throw to.
    if (!from || !to) return;
    engine::SceneObject* piece = corelib::EasyPool::Get(cashId, &transform());
    if (!piece) return;
    piece->SetName(index != 0 ? "effCashTouch" : varasset::ValueOf(trainingStepResult) ? "1" : "0");
    engine::Transform& t = piece->transform();
    // The default template is the same as the burst's, whose pieces end at scale 0.
    t.localScale = glm::vec3(1);
    engine::RectTransform* space = gameObject().GetComponent<engine::RectTransform>();
    glm::vec3 start = PivotIn(space, *from);
    glm::vec3 end = CentreIn(space, *to);
    t.localRotation = RandomTurn(rangeAngleRandom);
    t.localPosition = start;
    // The curve's middle point starts halfway between the ends. From (0, -300) to (200, 500) that
    // is (100, 100); with the default spreads it ends at y = 200 and x between -20 and 220.
    glm::vec3 middle = RandomVector3((start + end) * 0.5f);
    engine::WeakRef<engine::SceneObject> held = piece;
    // The callbacks hold the piece and not the effect, so a thrown piece returns to the pool even
    // when the effect is gone. It rests on the counter for kReturnDelay first, without the
    // shrinking of a burst piece.
    engine::Tween::LocalPath(t, {start, middle, end}, Random(kTouchMinDuration, kTouchMaxDuration))
        .SetUnscaled()
        .OnComplete([held] {
            engine::SceneObject* p = held.get();
            if (!p) return;
            engine::Tween::Delay(kReturnDelay,
                                 [held] {
                                     if (engine::SceneObject* q = held.get()) ReturnPiece(*q);
                                 })
                .SetTarget(p)
                .SetUnscaled();
        });
    // At the defaults this takes 0.5 * (1 + 0.5) = 0.75 s, the shortest flight time, so the piece
    // is upright by the time it arrives.
    engine::Tween::LocalRotate(t, glm::quat(1, 0, 0, 0),
                               rotateDurationPercent * (explosiveDuration + explosiveDuration * blendPercent))
        .SetEase(rotateEase)
        .SetUnscaled();
}

glm::vec3 EffectCashTouch::RandomVector3(const glm::vec3& target) const {
    // Only the sideways shift is random, up to 60 + 60 = 120 either way at the defaults; the lift
    // is fixed at 40 + 60 = 100.
    float r = xExpand + static_cast<float>(radiusExplode);
    return target + glm::vec3(Random(-r, r), yExpand + static_cast<float>(radiusExplode), 0);
}

void EffectCashTouch::Declare(engine::ComponentType<EffectCashTouch>& t) {
    t.Field("radiusExplode", &EffectCashTouch::radiusExplode)
        .Field("cashId", &EffectCashTouch::cashId)
        .Field("fromTransform", &EffectCashTouch::fromTransform)
        .Field("toRecTransformRef", &EffectCashTouch::toRecTransformRef)
        .Field("xExpand", &EffectCashTouch::xExpand)
        .Field("yExpand", &EffectCashTouch::yExpand)
        .Field("explosiveDuration", &EffectCashTouch::explosiveDuration)
        .Field("blendPercent", &EffectCashTouch::blendPercent)
        .Field("rangeAngleRandom", &EffectCashTouch::rangeAngleRandom)
        .Field("rotateDurationPercent", &EffectCashTouch::rotateDurationPercent)
        .Field("_donePieceCallback", &EffectCashTouch::_donePieceCallback)
        .Field("_doneCallBack", &EffectCashTouch::_doneCallBack)
        .Field("trainingStepResult", &EffectCashTouch::trainingStepResult)
        .Field("actionUserFightBattle", &EffectCashTouch::actionUserFightBattle)
        .Field("eventBattleStop", &EffectCashTouch::eventBattleStop)
        .Field("publishRef", &EffectCashTouch::publishRef);
    EaseField(t, "rotateEase", &EffectCashTouch::rotateEase);
}

}  // namespace game
