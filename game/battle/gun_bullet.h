// The fighters' bullets: GunBullet takes a bullet from the pool at `begin`
// and throws it at `end` with an impulse; it goes back to its pool by itself
// after `timeReturn` seconds. BulletTrail is the streak a bullet draws
// behind it (a tracer that tapers toward the tail), cleared when the bullet
// is returned so the next shot does not streak from the last one's end.
#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace game {

class BulletTrail : public engine::Component, public engine::Drawable3D {
public:
    float time = 0.05f;      // seconds of flight the streak covers
    float maxLength = 3.0f;  // world units
    float width = 0.07f;     // at the head, world units
    engine::Color color = engine::Color::Hex(0xffd23f);
    engine::Color core = engine::Color::Hex(0xfffbe6);

    void Clear() {
        points_.clear();
        cleared_ = true;
    }
    bool empty() const { return points_.empty(); }

    void OnEnable() override { Clear(); }
    void LateUpdate() override;
    void Collect(const engine::CameraView& view, std::vector<engine::DrawItem>& out) override;

    static void Declare(engine::ComponentType<BulletTrail>& t);

private:
    struct Point {
        glm::vec3 at;
        float time;
    };
    std::vector<Point> points_;
    bool cleared_ = true;
};

class GunBullet : public engine::Component {
public:
    std::string bullet;  // template id of the bullet
    engine::WeakRef<engine::SceneObject> begin, end;
    glm::vec3 direction{0, 0, 1};  // the last flight direction
    float timeReturn = 0.05f;
    float powerForce = 350;

    // A pool miss (no template, no pool) shoots nothing.
    void SpawnBullet();

    static void Declare(engine::ComponentType<GunBullet>& t);
};

}  // namespace game
