// The scene's environment look that the renderer reads every frame: fog,
// ambient light and the sky material. One per context
// (engine::RenderSettings::Current()); modes change it by
// writing their EnvSystem snapshot when they are shown.
#pragma once
#include <glm/vec4.hpp>
#include <string>

namespace engine {

enum FogMode : int { FogLinear = 0, FogExponential = 1, FogExponentialSquared = 2 };
enum AmbientMode : int { AmbientSkybox = 0, AmbientGradient = 1, AmbientFlat = 2 };

struct RenderSettings {
    static RenderSettings& Current();

    bool fog = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    int fogMode = FogLinear;

    glm::vec4 ambientSkyColor{0.6f, 0.7f, 0.8f, 1.0f};
    glm::vec4 ambientEquatorColor{0.4f, 0.4f, 0.4f, 1.0f};
    glm::vec4 ambientGroundColor{0.2f, 0.18f, 0.15f, 1.0f};
    glm::vec4 ambientLight{0.4f, 0.4f, 0.4f, 1.0f};  // the flat ambient colour
    float ambientIntensity = 1.0f;
    int ambientMode = AmbientFlat;

    std::string skybox;  // name of the sky material; empty for none
};

}  // namespace engine
