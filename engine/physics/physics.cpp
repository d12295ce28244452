/*
 * Moves rigid bodies and reports trigger contacts once per frame. Bodies and colliders enter
 * themselves in the context's PhysicsWorld when constructed and blank their entries when
 * destroyed. Its Step first integrates the bodies, then tests collider pairs at the new positions,
 * so a contact is reported in the frame the movement causes it. The pairs found are compared with
 * those of the previous frame, and only the differences reach the listeners. Colliders supply
 * world-space shapes, and the overlap tests work on those alone.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

bool Live(Component* c) {
    return c && c->isActiveAndEnabled() && !c->gameObject().destroyed();
}

// Every body and collider of the context; steps bodies, then reports the
// trigger pairs that began or ended this frame.
class PhysicsWorld {
public:
    PhysicsWorld() {
        Context::Current().world().AddSystem(Phase::Physics, [this] { Step(); });
    }
    std::vector<WeakRef<Rigidbody>> bodies;
    std::vector<WeakRef<Collider>> colliders;

    void Step() {
        float dt = Context::Current().time().deltaTime;
        glm::vec3 g = PhysicsSettings::Current().gravity;
        for (size_t i = 0; i < bodies.size(); ++i)
            if (Rigidbody* b = bodies[i].get(); Live(b)) b->Step(dt, g);
        // Destroyed items leave only empty references behind; they are pruned here, after the loop
        // over the indexes. Erasing keeps the order of the rest, which the pair comparison in
        // Triggers relies on.
        std::erase_if(bodies, [](auto& w) { return !w; });
        std::erase_if(colliders, [](auto& w) { return !w; });
        Triggers();
    }

private:
    struct Pair {
        WeakRef<Collider> a, b;
    };
    // Pairs that overlapped at the last check. In each pair a was registered before b, so Same
    // needs to compare in one order only.
    std::vector<Pair> touching_;

    static bool Same(const Pair& p, Collider* a, Collider* b) { return p.a.get() == a && p.b.get() == b; }

    // Two colliders that overlap in frames 1 and 2 and are apart in frame 3 get an enter report in
    // frame 1, none in frame 2 and an exit report in frame 3. A pair with a collider switched off
    // is dropped silently, so switching it on again while still overlapping reports a new enter.
    void Triggers() {
        std::vector<Collider*> live;
        for (auto& w : colliders)
            if (Collider* c = w.get(); Live(c)) live.push_back(c);
        std::vector<Pair> now;
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = i + 1; j < live.size(); ++j) {
                Collider *a = live[i], *b = live[j];
                if (!a->isTrigger && !b->isTrigger) continue;
                if (&a->gameObject() == &b->gameObject()) continue;
                if (a->Overlaps(*b)) now.push_back({a, b});
            }
        std::vector<std::pair<Pair, bool>> reports;  // true: entered
        for (auto& p : now)
            if (std::none_of(touching_.begin(), touching_.end(),
                             [&](auto& q) { return Same(q, p.a.get(), p.b.get()); }))
                reports.push_back({p, true});
        for (auto& q : touching_) {
            Collider *a = q.a.get(), *b = q.b.get();
            if (!Live(a) || !Live(b)) continue;  // gone or switched off: no exit report
            if (std::none_of(now.begin(), now.end(), [&](auto& p) { return Same(p, a, b); }))
                reports.push_back({q, false});
        }
        // The new state is stored before a handler runs, and the reports are a separate list of
        // weak references, so handlers that create or destroy colliders do not disturb these
        // loops.
        touching_ = std::move(now);
        for (auto& [p, entered] : reports) {
            Notify(p.a, p.b, entered);
            Notify(p.b, p.a, entered);
        }
    }

    static void Notify(const WeakRef<Collider>& self, const WeakRef<Collider>& other, bool entered) {
        Collider* s = self.get();
        if (!s) return;
        for (auto* l : s->gameObject().GetComponents<TriggerListener>()) {
            // Looked up again for each listener, since an earlier handler may have destroyed the
            // other collider.
            Collider* o = other.get();
            if (!o) return;
            try {
                if (entered)
                    l->OnTriggerEnter(*o);
                else
                    l->OnTriggerExit(*o);
            } catch (const std::exception& e) {
                LogError("Trigger handler on " + s->gameObject().name() + " failed: " + e.what());
            }
        }
    }
};

PhysicsWorld& Physics() {
    return Context::Current().Get<PhysicsWorld>();
}

template <class T>
void Forget(std::vector<WeakRef<T>>& list, T* item) {
    // Blanks the entry instead of erasing it, so the indexes of the others stay put until Step
    // prunes the list.
    for (auto& w : list)
        if (w.get() == item) w = nullptr;
}

// Clamps the sphere centre to the box along each box axis to find the nearest point. With half
// sizes of 1 and the sphere 3 away along x, that point is at 1 and the distance is 2; a centre
// inside the box gives 0.
float SphereBoxDistance(const Collider::Shape& s, const Collider::Shape& box) {
    glm::vec3 d = s.center - box.center;
    glm::vec3 closest = box.center;
    for (int i = 0; i < 3; ++i) {
        float along = std::clamp(glm::dot(d, box.axes[i]), -box.halfSize[i], box.halfSize[i]);
        closest += box.axes[i] * along;
    }
    return glm::distance(s.center, closest);
}

// Separating-axis test of two oriented boxes.
bool BoxesOverlap(const Collider::Shape& a, const Collider::Shape& b) {
    std::vector<glm::vec3> axes;
    for (auto& x : a.axes) axes.push_back(x);
    for (auto& x : b.axes) axes.push_back(x);
    // Parallel edges have a zero cross product, which cannot be normalized; the face axes already
    // cover that direction.
    for (auto& x : a.axes)
        for (auto& y : b.axes)
            if (glm::vec3 c = glm::cross(x, y); glm::length(c) > 1e-6f) axes.push_back(glm::normalize(c));
    glm::vec3 d = b.center - a.center;
    for (auto& axis : axes) {
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.halfSize[i] * std::abs(glm::dot(a.axes[i], axis));
            rb += b.halfSize[i] * std::abs(glm::dot(b.axes[i], axis));
        }
        // ra and rb are the half-lengths of the boxes projected on the axis. Two unit cubes 1.2
        // apart along x give 1.2 > 0.5 + 0.5, a gap, so they are separate. Boxes that just touch
        // count as overlapping.
        if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

}  // namespace

PhysicsSettings& PhysicsSettings::Current() {
    return Context::Current().Get<PhysicsSettings>();
}

Rigidbody::Rigidbody() {
    Physics().bodies.emplace_back(this);
}
Rigidbody::~Rigidbody() {
    if (Context::HasCurrent())
        if (auto* w = Context::Current().Find<PhysicsWorld>()) Forget(w->bodies, this);
}

// Force and Acceleration add up until the next Step, which scales them by the frame time; the
// other two change the velocity at once. With mass 2 and a 0.02 s step, a Force of 10 adds 0.1 to
// the velocity, an Impulse of 10 adds 5. A mass of 0 or less counts as 1.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    float m = mass > 0 ? mass : 1;
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ += force / m;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::Step(float dt, const glm::vec3& gravity) {
    if (isKinematic) {
        // Dropped, so forces gathered while kinematic do not burst out when the body is released.
        pendingAcceleration_ = glm::vec3(0);
        return;
    }
    glm::vec3 a = pendingAcceleration_ + (useGravity ? gravity : glm::vec3(0));
    pendingAcceleration_ = glm::vec3(0);
    velocity += a * dt;
    // Dividing, rather than subtracting drag * dt, keeps the velocity from reversing on a long
    // frame: drag 3 over 1 s leaves a quarter of it.
    velocity *= 1.0f / (1.0f + std::max(0.0f, drag) * dt);
    angularVelocity *= 1.0f / (1.0f + std::max(0.0f, angularDrag) * dt);
    Transform& t = transform();
    t.SetPosition(t.position() + velocity * dt);
    float w = glm::length(angularVelocity);
    // Multiplying from the left turns about world axes. The test for w avoids dividing by zero,
    // and normalizing stops rounding errors from building up.
    if (w > 0) t.SetRotation(glm::normalize(glm::angleAxis(w * dt, angularVelocity / w) * t.rotation()));
}

Collider::Collider() {
    Physics().colliders.emplace_back(this);
}
Collider::~Collider() {
    if (Context::HasCurrent())
        if (auto* w = Context::Current().Find<PhysicsWorld>()) Forget(w->colliders, this);
}

bool Collider::Overlaps(const Collider& other) const {
    Shape a = WorldShape(), b = other.WorldShape();
    if (a.sphere && b.sphere) return glm::distance(a.center, b.center) <= a.radius + b.radius;
    if (a.sphere) return SphereBoxDistance(a, b) <= a.radius;
    if (b.sphere) return SphereBoxDistance(b, a) <= b.radius;
    return BoxesOverlap(a, b);
}

Collider::Shape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    glm::vec3 s = glm::abs(t.lossyScale());
    Shape out{};
    out.sphere = true;
    out.center = t.TransformPoint(center);
    // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 with
    // scale (1, 2, -3) gives 1.5.
    out.radius = radius * std::max({s.x, s.y, s.z});
    return out;
}

Collider::Shape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    glm::quat r = t.rotation();
    Shape out{};
    out.sphere = false;
    out.center = t.TransformPoint(center);
    // Must not be negative: SphereBoxDistance clamps between minus and plus this value. Scale goes
    // in here only, so the axes keep unit length.
    out.halfSize = glm::abs(size * t.lossyScale()) * 0.5f;
    out.axes[0] = r * glm::vec3(1, 0, 0);
    out.axes[1] = r * glm::vec3(0, 1, 0);
    out.axes[2] = r * glm::vec3(0, 0, 1);
    return out;
}

}  // namespace engine
