/*
 * Drives one model's animator: it loads the model, plays states by name and blends two float
 * parameters. StartComponent has to run first, because it fills the weak references that the other
 * methods test before use. State changes go through SetAnimState, whether they come from a direct
 * call, from Reset or from a text report in statusStateCurrent. A report carries only hashes, so
 * it is turned back into a name through collectionState.
 */
#include "game/training/character_state_anim_controller.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "corelib/collections.h"
#include "corelib/prefab_module.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/training/anim_events.h"
#include "game/training/character_jump_offset.h"
#include "varasset/vasset.h"

namespace game {
namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// "<state hash><<animator id>", both decimal.
bool ParseReport(std::string_view text, long long& hash, long long& id) {
    // For example "123<7" gives hash 123 and id 7. On false, hash may already have been written,
    // so callers must not use either output.
    auto mark = text.find('<');
    if (mark == std::string_view::npos) return false;
    auto number = [](std::string_view s, long long& out) {
        s = Trim(s);
        // from_chars skips no blanks and stops at the first character that isn't part of the
        // number, hence the Trim before it and the check of end after it: "12x" is refused
        // although 12 was read.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    return number(text.substr(0, mark), hash) && number(text.substr(mark + 1), id);
}

}  // namespace

void CharacterStateAnimController::ResetTransform(engine::Transform* t) {
    if (!t) return;
    t->localPosition = glm::vec3(0);
    t->localRotation = glm::quat(1, 0, 0, 0);
    t->localScale = glm::vec3(1);
}

void CharacterStateAnimController::StartComponent() {
    if (_loaded) return;
    // ResetLoad leaves the wrapper in place, so a reload reuses it. A wrapper set by content is
    // taken as it is; otherwise an existing child of that name is preferred to a new one.
    if (!animTransformWrapper) {
        engine::SceneObject* wrapper = gameObject().FindChild("WraperTransform");
        if (!wrapper) wrapper = &gameObject().world().CreateObject("WraperTransform", &gameObject());
        auto* a = wrapper->GetComponent<engine::Animator>();
        animTransformWrapper = a ? a : &wrapper->AddComponent<engine::Animator>();
    }
    engine::Animator* wrapperAnimator = animTransformWrapper.get();
    wrapperAnimator->SetEnabled(false);
    // The model is loaded under this transform, so any leftover offset, turn or scale here would
    // carry over to it.
    ResetTransform(&wrapperAnimator->transform());
    View = corelib::PrefabModule::Load(modelId, &wrapperAnimator->transform());
    if (corelib::PrefabModule* view = View.get()) {
        animationEvent = view->GetElementT<AnimEvents>("eventAnimation");
        _animator = view->GetElementT<engine::Animator>("animator");
        targetAim = view->GetElementT<engine::SceneObject>("target");
        targetShot = view->GetElementT<engine::SceneObject>("transShot");
        rig = view->GetElementT<engine::Rig>("rig");
        rightAim = view->GetElementT<engine::AimConstraint>("rightAim");
        leftAim = view->GetElementT<engine::AimConstraint>("leftAim");
        _blendRun_AnimHash = engine::Animator::StringToHash("blendRun");
        _blendAim_AnimHash = engine::Animator::StringToHash("blendAim");
        // The state field already holds this name, so a check for changes would return early and
        // the fresh model would play nothing.
        SetAnimState(state, false);
        DisableWeightIK();
    }
    _loaded = true;
}

void CharacterStateAnimController::ResetLoad() {
    _loaded = false;
    // The next load plays whatever state holds, so a reloaded model starts in stateDefault, not in
    // the state it was dropped in.
    state = stateDefault;
    if (corelib::PrefabModule* view = View.get()) view->gameObject().world().Destroy(view->gameObject());
    View = nullptr;
}

void CharacterStateAnimController::SetAnimState(std::string_view pState, bool check4Changes) {
    engine::Animator* a = _animator.get();
    if (!a) {
        engine::LogWarning("_animator shouldn't be null");
        return;
    }
    if (pState.empty()) {
        engine::LogWarning("!!!Input state shouldn't be null or empty!");
        return;
    }
    std::string trimmed(Trim(pState));
    // The trimmed name is compared, so " run " counts as no change while state is "run": neither
    // the clip nor a jump curve starts over.
    if (check4Changes && trimmed == state) return;
    state = trimmed;
    if (CharacterJumpOffset* offset = animOffset.get()) {
        bool jump = false;
        for (auto& id : offset->lstAnimId) jump = jump || id == trimmed;
        // With check4Changes false, replaying the current jump state starts its curve again from
        // 0.
        if (jump)
            offset->Jump();
        else
            offset->StopJump();
    }
    a->Play(pState);
}

void CharacterStateAnimController::Reset() {
    SetAnimState(state, false);
    DisableWeightIK();
}

void CharacterStateAnimController::AddEvent(std::string_view eventName, const varasset::Listener& callback) {
    // Passing true makes a repeated AddEvent move the callback to the end, so it still runs once
    // per event. Before the model is loaded there is no hub and the callback is dropped, so
    // callers must add events after StartComponent.
    if (AnimEvents* e = animationEvent.get()) e->AddActionEvent(eventName, callback, true);
}

void CharacterStateAnimController::RemoveEvent(std::string_view eventName,
                                               const varasset::Listener& callback) {
    if (AnimEvents* e = animationEvent.get()) e->RemoveActionEvent(eventName, callback);
}

void CharacterStateAnimController::RemoveAllEvent(std::string_view eventName) {
    if (AnimEvents* e = animationEvent.get()) e->RemoveAllAction(eventName);
}

void CharacterStateAnimController::DisableWeightIK() {
    if (engine::Rig* r = rig.get()) r->weight = 0;
}

void CharacterStateAnimController::EnableWeightHandIK(bool isRight) {
    // The weights are set as a pair, so one arm at most is constrained at full weight after a
    // switch.
    if (engine::AimConstraint* r = rightAim.get()) r->weight = isRight ? 1.0f : 0.0f;
    if (engine::AimConstraint* l = leftAim.get()) l->weight = isRight ? 0.0f : 1.0f;
}

void CharacterStateAnimController::SetBlendRun(float end) {
    Blend("blendRun", end, _tweenBlendRun);
}

void CharacterStateAnimController::SetBlendAim(float end) {
    if (end == _endBlend) return;
    EnableWeightHandIK(true);
    Blend("blendAim", end, _tweenBlendAim);
}

void CharacterStateAnimController::Blend(const char* param, float end, engine::Tween& handle) {
    engine::Animator* a = _animator.get();
    if (!a) return;
    float start = a->GetFloat(param);
    // denorm_min is the smallest positive float, so only an exact match returns here; any real
    // difference starts a tween.
    if (std::abs(start - end) < std::numeric_limits<float>::denorm_min()) return;
    _endBlend = end;
    // Both parameters' tweens have the animator as target: a new blend of
    // either cuts a running blend of the other short.
    engine::Tween::Kill(a);
    // The time grows with the distance: 0 to 1 takes 0.3 s, 0.5 to 1 takes 0.15 s. The lambdas
    // keep param as a bare pointer, so it must outlive the tween; both callers pass string
    // literals.
    handle =
        engine::Tween::To([a, param] { return a->GetFloat(param); },
                          [a, param](float v) { a->SetFloat(param, v); }, end, 0.3f * std::abs(start - end))
            .SetTarget(a);
}

void CharacterStateAnimController::OnEnable() {
    if (statusStateCurrent && statusStateCurrent->onChange)
        statusStateCurrent->onChange->AddListener<&CharacterStateAnimController::OnStatusStateChange>(this);
}

// This must remove the same method and receiver that OnEnable added. If statusStateCurrent were
// swapped while enabled, the old asset would keep this listener.
void CharacterStateAnimController::OnDisable() {
    if (statusStateCurrent && statusStateCurrent->onChange)
        statusStateCurrent->onChange->RemoveListener<&CharacterStateAnimController::OnStatusStateChange>(
            this);
}

void CharacterStateAnimController::OnStatusStateChange() {
    engine::Animator* a = _animator.get();
    if (!_loaded || !a || !statusStateCurrent || !statusStateCurrent->Value()) return;
    long long hash = 0, id = 0;
    if (!ParseReport(*statusStateCurrent->Value(), hash, id)) return;
    // A report names the animator it is meant for by slot, so controllers listening to the same
    // asset each react only to their own.
    if (id != static_cast<long long>(a->slot())) return;
    // A report never leads into the default state; that takes a direct SetAnimState call or a
    // reload. The current state is filtered here too, before the list is searched.
    if (hash == engine::Animator::StringToHash(stateDefault) || hash == engine::Animator::StringToHash(state))
        return;
    if (!collectionState) return;
    // A hash can't be turned back into a name, so each listed name is hashed, after trimming,
    // until one matches. A hash that isn't listed changes nothing.
    for (auto& name : collectionState->list)
        if (engine::Animator::StringToHash(Trim(name)) == hash) {
            SetAnimState(name, true);
            return;
        }
}

void CharacterStateAnimController::Declare(engine::ComponentType<CharacterStateAnimController>& t) {
    t.Field("animTransformWrapper", &CharacterStateAnimController::animTransformWrapper)
        .Field("animOffset", &CharacterStateAnimController::animOffset)
        .Field("collectionState", &CharacterStateAnimController::collectionState)
        .Field("state", &CharacterStateAnimController::state)
        .Field("stateDefault", &CharacterStateAnimController::stateDefault)
        .Field("statusStateCurrent", &CharacterStateAnimController::statusStateCurrent)
        // A template id, so a model that does not exist is a content error at load.
        .TemplateField("modelId", &CharacterStateAnimController::modelId);
}

}  // namespace game
