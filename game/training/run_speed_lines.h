// Speed lines: thin pale streaks rushing past the view while the hero runs
// fast (the run training's wind effect). Put it on the camera: streaks are
// born ahead in a box around the object's local z axis, fly back along -z at
// `speed` and fade in and out along the way. Play starts the stream (it goes
// on until Stop), Stop lets the streaks in the air finish, Clear drops them
// at once. The streak positions come from `seed`, so a headless run looks
// the same every time.
#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <random>
#include <vector>

#include "engine/render/camera.h"

namespace engine {
template <class T>
class ComponentType;
}

namespace game {

class SpeedLines : public engine::Component, public engine::Drawable3D {
public:
    int count = 14;                   // streaks in the air while playing
    float speed = 40;                 // units per second, backwards
    float length = 1.6f;              // of one streak
    float width = 0.025f;             // world units
    glm::vec2 nearFar{2.5f, 14};      // local z range the streaks cross
    glm::vec2 halfSize{2.2f, 1.6f};   // local x and y half-extents of the box
    glm::vec2 clearHole{0.9f, 0.7f};  // the middle of the view stays free
    engine::Color color = engine::Color::Hex(0xffffff, 0.55f);
    uint32_t seed = 7;

    void Play();
    void Stop() { playing_ = false; }
    void Clear() { streaks_.clear(); }
    bool isPlaying() const { return playing_; }
    int aliveCount() const { return static_cast<int>(streaks_.size()); }

    void Update() override;
    void Collect(const engine::CameraView& view, std::vector<engine::DrawItem>& out) override;

    static void Declare(engine::ComponentType<SpeedLines>& t);

private:
    glm::vec3 Spawn(float z);

    std::vector<glm::vec3> streaks_;  // the front end of each, local space
    std::mt19937 random_{7};
    bool playing_ = false;
};

}  // namespace game
