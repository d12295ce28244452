// The little physics the game needs, stepped once per frame in the physics
// phase: rigid bodies that move under gravity, drag and impulses, and sphere
// and box colliders whose trigger volumes tell components when another
// collider enters or leaves (TriggerListener on either object). There are no
// collision responses: bodies pass through each other.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/scene.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;  // per second, slows the velocity
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform only
    glm::vec3 velocity{0};
    glm::vec3 angularVelocity{0};  // radians per second about each world axis

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void Step(float dt, const glm::vec3& gravity);

private:
    glm::vec3 pendingAcceleration_{0};
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0};  // in the object's local space

    bool Overlaps(const Collider& other) const;

    // World-space shape, for the overlap tests.
    struct Shape {
        bool sphere;
        glm::vec3 center;
        float radius;        // spheres
        glm::vec3 halfSize;  // boxes, along their own axes
        glm::vec3 axes[3];   // boxes: world directions of the local axes
    };
    virtual Shape WorldShape() const = 0;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape WorldShape() const override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1};
    Shape WorldShape() const override;
};

// Implemented by components that want to know when a collider enters or
// leaves a trigger volume that their object's collider takes part in.
class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

// The context's physics settings.
struct PhysicsSettings {
    glm::vec3 gravity{0, -9.81f, 0};
    static PhysicsSettings& Current();
};

}  // namespace engine
