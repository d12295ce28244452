/*
 * Throws pooled bullets and draws the streak behind them. SpawnBullet resets a pooled object, aims
 * it and pushes it off with one impulse; from then on the physics body moves it and the countdown
 * returns it. Meanwhile BulletTrail records a position in each LateUpdate, and Collect turns the
 * oldest and newest of them into a tapered shape. Because objects are reused, state left from the
 * previous flight has to be reset on each shot or return.
 */
#include "game/battle/gun_bullet.h"

#include "corelib/easy_pool.h"
#include "engine/core/context.h"
#include "engine/physics/physics.h"
#include "engine/render/shapes.h"
#include "game/battle/look_rotation.h"

namespace game {
namespace {

engine::Color ToColor(glm::vec4 c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

void BulletTrail::LateUpdate() {
    float now = engine::GameTime().time;
    glm::vec3 at = transform().position();
    if (cleared_) {
        // The first frame of a flight: the bullet has already moved once,
        // so the streak starts where the body started, one step back.
        cleared_ = false;
        // Gives the first frame a second point, since Collect draws nothing with fewer than two.
        // At 350 units per second and a frame of 1/60 s the added point lies about 5.8 units back.
        if (auto* body = gameObject().GetComponentInParent<engine::Rigidbody>())
            points_.push_back({at - body->velocity * engine::GameTime().deltaTime, now});
    }
    // The loop below drops the oldest point only while the next one is also too old, so the streak
    // still spans the whole window. With time 0.05 and ages 0.08, 0.06, 0.02 and 0, just the 0.08
    // point goes.
    points_.push_back({at, now});
    while (points_.size() > 2 && now - points_[1].time > time) points_.erase(points_.begin());
}

void BulletTrail::Collect(const engine::CameraView& view, std::vector<engine::DrawItem>& out) {
    if (points_.size() < 2) return;
    glm::vec3 head = points_.back().at;
    glm::vec3 tail = points_.front().at;
    glm::vec3 along = head - tail;
    float length = glm::length(along);
    if (length < 1e-4f) return;
    // Shortens from the tail, so the head stays on the bullet: a streak of 6 units with maxLength
    // 3 keeps its front half.
    if (length > maxLength) tail = head - along * (maxLength / length);
    auto h = view.Project(head);
    auto t = view.Project(tail);
    // If either end cannot be projected, the whole streak is skipped for this view.
    if (!h || !t) return;
    engine::DrawItem item{(h->depth + t->depth) * 0.5f - 0.05f, {}};
    float r = 0.5f * width * view.PixelsPerUnit(h->depth);
    // The outer capsule goes in first and the core second, at half its radius at the head and a
    // third at the tail, so a rim of `color` stays around the core.
    engine::shapes::AppendCapsule(item.mesh, t->pixel, h->pixel, r * 0.15f, r, color);
    engine::shapes::AppendCapsule(item.mesh, t->pixel, h->pixel, r * 0.05f, r * 0.5f, core);
    out.push_back(std::move(item));
}

void BulletTrail::Declare(engine::ComponentType<BulletTrail>& t) {
    t.Field("time", &BulletTrail::time)
        .Field("maxLength", &BulletTrail::maxLength)
        .Field("width", &BulletTrail::width)
        .Custom("color", engine::FieldKind::Color,
                [](BulletTrail& b, engine::FieldValue& v) { b.color = ToColor(v.Color()); })
        .Custom("core", engine::FieldKind::Color,
                [](BulletTrail& b, engine::FieldValue& v) { b.core = ToColor(v.Color()); });
}

void GunBullet::SpawnBullet() {
    engine::SceneObject* shot = corelib::EasyPool::Get(engine::TemplateId{bullet}, nullptr);
    if (!shot) return;
    engine::SceneObject* from = begin.get();
    engine::SceneObject* to = end.get();
    glm::vec3 start = from ? from->transform().position() : transform().position();
    engine::Transform& t = shot->transform();
    t.SetPosition(start);
    t.SetRotation(glm::quat(1, 0, 0, 0));
    shot->SetName("poolItem_bullet");

    // A reused bullet may already carry this component, so one is added only if none is found. The
    // Rigidbody below is handled the same way.
    auto* back = shot->GetComponent<corelib::AutoReturnPool>();
    if (!back) back = &shot->AddComponent<corelib::AutoReturnPool>();
    back->StartCountDown(timeReturn);
    engine::WeakRef<engine::SceneObject> bulletRef(shot);
    back->AddCallback([bulletRef] {
        if (engine::SceneObject* b = bulletRef.get())
            if (auto* trail = b->GetComponentInChildren<BulletTrail>(true)) trail->Clear();
    });

    auto* body = shot->GetComponent<engine::Rigidbody>();
    if (!body) body = &shot->AddComponent<engine::Rigidbody>();
    // A reused body still has the speed of its last flight, and the impulse below adds to it, so
    // the motion is zeroed first.
    body->mass = 1;
    body->drag = 0;
    body->angularDrag = 0.05f;
    body->velocity = glm::vec3(0);
    body->useGravity = false;
    body->angularVelocity = glm::vec3(0);

    // Without a target the goal lies one step along the last direction, so the shot repeats the
    // previous heading, or +Z on a first shot.
    glm::vec3 goal = to ? to->transform().position() : start + direction;
    glm::vec3 way = goal - start;
    // When start and goal coincide the old direction is kept, because normalizing a zero vector
    // gives no usable result.
    if (glm::length(way) > 1e-6f) direction = glm::normalize(way);
    // An impulse changes speed by force over mass, so with mass 1 a powerForce of 350 means 350
    // units per second.
    body->AddForce(direction * powerForce, engine::ForceMode::Impulse);
    t.SetRotation(LookRotation(direction));
}

void GunBullet::Declare(engine::ComponentType<GunBullet>& t) {
    t.TemplateField("bullet", &GunBullet::bullet)
        .Field("begin", &GunBullet::begin)
        .Field("end", &GunBullet::end)
        .Field("timeReturn", &GunBullet::timeReturn)
        .Field("powerForce", &GunBullet::powerForce);
}

}  // namespace game
