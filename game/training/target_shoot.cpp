/*
 * Runs the shooting range: the manager fills its slots with pooled targets, and each target plays
 * its reaction to a shot. A shot asks the manager's GetTransTarget(isHit) for the point to strike,
 * which also schedules the current target's reaction; Hit then moves to the next slot, so it has
 * to come after that request. When the break clip reports its end, HandleBreakCb runs the callback
 * given in Init and the manager loads a new target into the same slot. TargetPieces works apart
 * from this, driven by animation events and its own Update.
 */
#include "game/training/target_shoot.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "corelib/easy_pool.h"
#include "corelib/prefab_module.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "game/training/anim_events.h"
#include "game/training/vfx_aim.h"
#include "varasset/vevent.h"

namespace game {

void TargetShoot::Init(corelib::PrefabModule* view, std::function<void()> callback) {
    // Replaced on every call, also for a reused target, because the earlier callback was used up
    // or belongs to another slot.
    _onBreakCb = std::move(callback);
    transform().localPosition = glm::vec3(0);
    transform().localRotation = glm::quat(1, 0, 0, 0);
    if (_view) {  // back from the pool: everything is found already
        Idle();
        return;
    }
    _view = view;
    if (!view) return;
    _animEvents = view->GetElementT<AnimEvents>("animEvent");
    _animator = view->GetElementT<engine::Animator>("animator");
    _aim = view->GetElementT<corelib::PrefabModule>("aims");
    if (corelib::PrefabModule* aim = _aim.get()) {
        if (auto points = aim->GetElementsT<engine::SceneObject>("lstAim")) {
            // The list's order is centre, left, right, outside; a shorter list leaves the
            // remaining points null.
            auto at = [&](size_t i) { return i < points->size() ? (*points)[i] : nullptr; };
            _targetShootAim = {at(0), at(1), at(2), at(3)};
        }
    }
    Idle();
    if (AnimEvents* events = _animEvents.get()) {
        // The hit clip's event brings the target back to idle, and the break clip's event frees
        // the slot. Both are subscribed only on the first setup, as a reused target has returned
        // above.
        events->AddActionEvent("HanldeHit", varasset::Listener::Of<&TargetShoot::Idle>(this), true);
        events->AddActionEvent("HanldeBreak", varasset::Listener::Of<&TargetShoot::HandleBreakCb>(this),
                               true);
    }
    VfxAim* aim = gameObject().GetComponent<VfxAim>();
    if (!aim) aim = &gameObject().AddComponent<VfxAim>();
    m_vfxAim = aim;
    aim->StartComponent(view);
    aim->centerTransform = _targetShootAim.center;
}

void TargetShoot::Play(int hash) {
    if (engine::Animator* a = _animator.get()) a->Play(hash);
}

void TargetShoot::Idle() {
    stage = TargetStage::Idle;
    Play(_idleHash);
}

void TargetShoot::Hit(bool isRight) {
    stage = TargetStage::Shot;
    Play(isRight ? _rightHash : _leftHash);
}

void TargetShoot::Break() {
    stage = TargetStage::Breaking;
    Play(_breakHash);
}

void TargetShoot::HandleBreakCb() {
    if (!_onBreakCb) return;
    // Moved out and cleared before the call, so a second event does nothing, and a callback that
    // Init sets during the call is not wiped afterwards.
    auto callback = std::move(_onBreakCb);
    _onBreakCb = nullptr;
    callback();
}

void TargetShoot::SetCrossHairShow() {
    if (VfxAim* aim = m_vfxAim.get()) aim->Play();
}

void TargetShoot::SetCrossHairHide() {
    if (VfxAim* aim = m_vfxAim.get()) aim->Hide();
}

engine::SceneObject* TargetShoot::GetTransTarget(bool isHit) {
    // The upper bound is excluded, so this gives 0 or 1. The same draw picks the point and the
    // clip: 0 returns the left edge and plays the left wobble, 1 the right ones.
    int a = engine::Random::Current().Range(0, 2);
    engine::SceneObject* point = isHit ? _targetShootAim.center.get()
                                       : (a == 0 ? _targetShootAim.left.get() : _targetShootAim.right.get());
    // A newer shot replaces a reaction that has not played yet.
    StopRoutine(_playAnimShot);
    _playAnimShot = StartRoutine(React(isHit, a == 1));
    return point;
}

engine::Routine TargetShoot::React(bool isHit, bool isRight) {
    // Until this delay has passed the target keeps its old stage, so Current does not see it as
    // breaking yet.
    co_await engine::Seconds(0.05);
    if (isHit) {
        SetCrossHairHide();
        Break();
    } else {
        Hit(isRight);
    }
}

void TargetShootManger::OnEnable() {
    if (eventOnLevelUp) eventOnLevelUp->AddListener<&TargetShootManger::ResetListTargetId>(this);
}

void TargetShootManger::OnDisable() {
    if (eventOnLevelUp) eventOnLevelUp->RemoveListener<&TargetShootManger::ResetListTargetId>(this);
}

void TargetShootManger::Init(corelib::PrefabModule* world) {
    // Cleared before the null check, so a null world leaves an empty range and not the slots of
    // the previous one.
    lstTrans.clear();
    lstTarget.clear();
    if (!world) return;
    if (auto slots = world->GetElementsT<engine::SceneObject>("targetShootTrans"))
        for (auto* slot : *slots) lstTrans.emplace_back(slot);
    if (lstTrans.empty()) return;
    // Keeps lstTarget the same length as lstTrans; LoadTarget checks its index against lstTrans
    // and then uses it on both.
    lstTarget.assign(lstTrans.size(), nullptr);
    _currentIndex = 0;
    // Has to come before the loop, since LoadTarget does nothing while the id list is empty.
    ResetListTargetId();
    for (int i = 0; i < static_cast<int>(lstTrans.size()); ++i) LoadTarget(i);
}

// Also runs on each level-up event. It changes only the ids to draw from: targets already standing
// stay until their slot is loaded again. Level 0 is used when the player's stat cannot be found.
void TargetShootManger::ResetListTargetId() {
    lstTargetId.clear();
    ListExerciseUpgradeInfoAsset* table = GlobalVA::isInited() ? GlobalVA::exerciseUpgradeShoot() : nullptr;
    UserInfo* user = GlobalVA::isInited() ? GlobalVA::userInfo() : nullptr;
    UserStat* exercise = user ? user->GetTrainingStat("exercise", "shoot") : nullptr;
    int level = exercise ? exercise->level : 0;
    if (table)
        if (auto ids = table->GetObstacleId(level)) lstTargetId = std::move(*ids);
    // Every level must put targets up; without ids the targets standing stay
    // and the range goes on shooting at them.
    if (lstTargetId.empty())
        engine::LogWarning(fmt::format("No target for exercise level {0} of the shoot training", level));
}

void TargetShootManger::LoadTarget(int index) {
    if (index < 0 || index >= static_cast<int>(lstTrans.size()) || lstTargetId.empty()) return;
    const std::string& id = lstTargetId[static_cast<size_t>(
        engine::Random::Current().Range(0, static_cast<int>(lstTargetId.size())))];
    engine::SceneObject* slot = lstTrans[static_cast<size_t>(index)].get();
    if (id.empty() || !slot) return;
    engine::SceneObject* made = corelib::EasyPool::Get(engine::TemplateId{id}, &slot->transform());
    auto* view = made ? made->GetComponent<corelib::PrefabModule>() : nullptr;
    // A template without a PrefabModule cannot be set up as a target, so it goes straight back to
    // the pool and the slot keeps what it had.
    if (!view) {
        if (made) corelib::EasyPool::Return(made);
        return;
    }
    TargetShoot* target = made->GetComponent<TargetShoot>();
    if (!target) target = &made->AddComponent<TargetShoot>();
    auto& held = lstTarget[static_cast<size_t>(index)];
    // The old target is returned only after the new one has been fetched, so the pool cannot hand
    // the same broken target straight back.
    if (TargetShoot* old = held.get(); old && old != target) corelib::EasyPool::Return(&old->gameObject());
    held = target;
    // The target holds this callback and may outlive the manager, so it captures a weak reference
    // and the slot's index.
    engine::WeakRef<TargetShootManger> self(this);
    target->Init(view, [self, index] {
        if (TargetShootManger* m = self.get()) m->LoadTarget(index);
    });
}

TargetShoot* TargetShootManger::GetTarget() const {
    if (lstTarget.empty()) return nullptr;
    return lstTarget[static_cast<size_t>(_currentIndex) % lstTarget.size()].get();
}

// A breaking target fills its slot until its clip ends, so a shot arriving earlier has it replaced
// at once. If LoadTarget cannot supply one, the result is still the breaking target, or null.
TargetShoot* TargetShootManger::Current() {
    TargetShoot* t = GetTarget();
    if (!t || t->stage == TargetStage::Breaking) {
        LoadTarget(_currentIndex);
        t = GetTarget();
    }
    return t;
}

// Only aims: the crosshair comes in and no reaction is scheduled, unlike the overload that takes
// isHit.
engine::SceneObject* TargetShootManger::GetTransTarget() {
    TargetShoot* t = Current();
    if (!t) return nullptr;
    t->SetCrossHairShow();
    return t->GetTransTarget();
}

engine::SceneObject* TargetShootManger::GetTransTarget(bool isHit) {
    TargetShoot* t = Current();
    return t ? t->GetTransTarget(isHit) : nullptr;
}

void TargetShootManger::Hit(bool isHit) {
    // With three slots the index runs 0, 1, 2, 0; a miss stays on the slot. GetTarget returning a
    // target also proves the list is not empty, so the modulo never divides by zero.
    if (isHit && GetTarget()) _currentIndex = (_currentIndex + 1) % static_cast<int>(lstTarget.size());
}

void TargetShootManger::Declare(engine::ComponentType<TargetShootManger>& t) {
    t.Field("eventOnLevelUp", &TargetShootManger::eventOnLevelUp);
}

// Records each piece's local pose before anything has moved it; Assemble restores these. Children
// added later are not tracked.
void TargetPieces::Awake() {
    rest_.clear();
    if (engine::SceneObject* parent = pieces.get())
        for (auto& child : parent->children())
            rest_.push_back(
                {child.get(), child->transform().localPosition, child->transform().localRotation});
}

void TargetPieces::OnAnimationEvent(const std::string& name) {
    if (name == "shatter")
        Shatter();
    else if (name == "assemble")
        Assemble();
}

void TargetPieces::Assemble() {
    flying_ = false;
    for (auto& r : rest_)
        if (engine::SceneObject* p = r.piece.get()) {
            p->transform().localPosition = r.position;
            p->transform().localRotation = r.rotation;
            // Speed and gravity are cleared along with the pose, or a piece would drift out of
            // place once shown again.
            if (auto* body = p->GetComponent<engine::Rigidbody>()) {
                body->velocity = body->angularVelocity = glm::vec3(0);
                body->useGravity = false;
            }
        }
    if (engine::SceneObject* parent = pieces.get()) parent->SetActive(false);
}

void TargetPieces::Shatter() {
    // Puts the pieces back first, so a second shatter also starts from the whole target. It hides
    // their parent too, hence the SetActive below.
    Assemble();
    engine::SceneObject* parent = pieces.get();
    if (!parent) return;
    parent->SetActive(true);
    auto& random = engine::Random::Current();
    const engine::Transform& self = transform();
    glm::vec3 from = self.TransformPoint(centre);
    for (auto& r : rest_) {
        engine::SceneObject* p = r.piece.get();
        auto* body = p ? p->GetComponent<engine::Rigidbody>() : nullptr;
        if (!body) continue;
        glm::vec3 out = p->transform().position() - from;
        // A piece lying almost exactly on the centre has no direction to normalize, so it is sent
        // straight up.
        out = glm::length(out) > 1e-4f ? glm::normalize(out) : glm::vec3(0, 1, 0);
        glm::vec3 jitter{random.Range(-0.5f, 0.5f), random.Range(0.0f, 0.6f), random.Range(0.2f, 1.0f)};
        // With the defaults, a piece directly to the right gets 2.1 to 3.6 sideways and 2.5
        // upward, before the jitter. The jitter's z is always positive, so the whole spray leans
        // that way.
        body->velocity = out * speed * random.Range(0.7f, 1.2f) + glm::vec3(0, lift, 0) + jitter;
        body->angularVelocity = {random.Range(-spin, spin), random.Range(-spin, spin),
                                 random.Range(-spin, spin)};
        body->useGravity = true;
    }
    for (auto* burst : parent->GetComponentsInChildren<engine::ParticleBurst>()) burst->Play();
    flying_ = true;
}

void TargetPieces::Update() {
    if (!flying_) return;
    // One soft bounce on the ground, then they slide and settle.
    for (auto& r : rest_) {
        engine::SceneObject* p = r.piece.get();
        auto* body = p ? p->GetComponent<engine::Rigidbody>() : nullptr;
        if (!body) continue;
        glm::vec3 at = p->transform().position();
        // Only pieces below the ground and not rising are handled; one that has just bounced moves
        // upward and is left alone even if it is still at floor height.
        if (at.y >= floorY || body->velocity.y > 0) continue;
        p->transform().SetPosition({at.x, floorY, at.z});
        // A landing at (2, -4, 1) leaves at (1, 1.2, 0.5). Later landings scale the speed down
        // again, so the motion dies away. The checks go on until Assemble clears flying_.
        body->velocity = {body->velocity.x * 0.5f, -body->velocity.y * 0.3f, body->velocity.z * 0.5f};
        body->angularVelocity *= 0.5f;
    }
}

void TargetPieces::Declare(engine::ComponentType<TargetPieces>& t) {
    t.Field("pieces", &TargetPieces::pieces)
        .Field("centre", &TargetPieces::centre)
        .Field("speed", &TargetPieces::speed)
        .Field("lift", &TargetPieces::lift)
        .Field("spin", &TargetPieces::spin)
        .Field("floorY", &TargetPieces::floorY);
}

}  // namespace game
