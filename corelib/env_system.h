// A snapshot of a scene's environment look (fog, ambient light, sky) that a
// mode writes into the context's RenderSettings when it is shown: the duel
// and each training carry one. Write() applies fog, then ambient light, then
// the sky; Read() captures the same values from the current settings.
#pragma once
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/scene.h"

namespace engine {
struct RenderSettings;
template <class T>
class ComponentType;
}  // namespace engine

namespace corelib {

struct EnvFog {
    bool enable = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogEndDistance = 300.0f;
    int fogMode = 0;  // engine::FogMode
    float fogStartDistance = 0.0f;

    void Read();
    void Write() const;
};

struct EnvLight {
    glm::vec4 ambientEquatorColor{0.4f, 0.4f, 0.4f, 1.0f};
    glm::vec4 ambientGroundColor{0.2f, 0.18f, 0.15f, 1.0f};
    float ambientIntensity = 1.0f;
    glm::vec4 ambientLight{0.4f, 0.4f, 0.4f, 1.0f};
    int ambientMode = 0;  // engine::AmbientMode
    glm::vec4 ambientSkyColor{0.6f, 0.7f, 0.8f, 1.0f};

    void Read();
    void Write() const;
};

struct EnvSkybox {
    std::string matSkybox;  // the sky material's name; empty for none

    void Read();
    void Write() const;
};

class EnvSystem : public engine::Component {
public:
    bool applyWhenEnabled = true;
    EnvFog fogInfo;
    EnvLight lightInfo;
    EnvSkybox skyboxInfo;

    void Read();
    void Write() const;

    void OnEnable() override;

    static void Declare(engine::ComponentType<EnvSystem>& t);
};

}  // namespace corelib
