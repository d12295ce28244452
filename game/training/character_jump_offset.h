// The height a jump adds to a character: while one of its jump states plays
// (the animation driver calls Jump), `y` follows a parabola from 0 up to
// `height` and back to 0 over `duration` seconds, one step per frame. The run
// training adds `y` to the hero's height; the clips only bend the body.
#pragma once
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace game {

class CharacterJumpOffset : public engine::Component {
public:
    std::vector<std::string> lstAnimId;  // the states that are jumps
    float duration = 0.5f;
    float height = 1;
    float y = 0;

    void Jump();
    void StopJump();

    static void Declare(engine::ComponentType<CharacterJumpOffset>& t);

private:
    engine::Routine Offset(float h, float d);
};

}  // namespace game
