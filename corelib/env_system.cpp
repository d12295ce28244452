/*
 * Copies fog, ambient light and sky values between a component and the current render settings.
 * Read pulls the settings into the three parts, and Write pushes them back; enabling the component
 * triggers Write unless applyWhenEnabled is off. Nothing is restored on disable, so the written
 * look stays until something else changes the settings.
 */
#include "corelib/env_system.h"

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "engine/core/render_settings.h"

namespace corelib {
namespace {
// Looked up on each call and not kept, so values go to whichever settings are current at that
// moment.
engine::RenderSettings& Settings() {
    return engine::RenderSettings::Current();
}
}  // namespace

void EnvFog::Read() {
    auto& s = Settings();
    enable = s.fog;
    fogDensity = s.fogDensity;
    fogColor = s.fogColor;
    fogMode = s.fogMode;
    fogEndDistance = s.fogEndDistance;
    fogStartDistance = s.fogStartDistance;
}

void EnvFog::Write() const {
    auto& s = Settings();
    // The other fog values are written even when fog is off, so the settings match the whole
    // snapshot and not only its switch.
    s.fog = enable;
    s.fogDensity = fogDensity;
    s.fogColor = fogColor;
    s.fogMode = fogMode;
    s.fogEndDistance = fogEndDistance;
    s.fogStartDistance = fogStartDistance;
}

void EnvLight::Read() {
    auto& s = Settings();
    ambientSkyColor = s.ambientSkyColor;
    ambientEquatorColor = s.ambientEquatorColor;
    ambientGroundColor = s.ambientGroundColor;
    ambientIntensity = s.ambientIntensity;
    ambientLight = s.ambientLight;
    ambientMode = s.ambientMode;
}

void EnvLight::Write() const {
    auto& s = Settings();
    s.ambientSkyColor = ambientSkyColor;
    s.ambientEquatorColor = ambientEquatorColor;
    s.ambientGroundColor = ambientGroundColor;
    s.ambientIntensity = ambientIntensity;
    s.ambientLight = ambientLight;
    s.ambientMode = ambientMode;
}

void EnvSkybox::Read() {
    matSkybox = Settings().skybox;
}

void EnvSkybox::Write() const {
    Settings().skybox = matSkybox;
}

void EnvSystem::Read() {
    fogInfo.Read();
    lightInfo.Read();
    skyboxInfo.Read();
}

void EnvSystem::Write() const {
    fogInfo.Write();
    lightInfo.Write();
    skyboxInfo.Write();
}

void EnvSystem::OnEnable() {
    // With the flag off, the snapshot has no effect until someone calls Write.
    if (applyWhenEnabled) Write();
}

void EnvSystem::Declare(engine::ComponentType<EnvSystem>& t) {
    using S = EnvSystem;
    // The dotted names are the keys of the authored data, so renaming a member must leave its
    // string as it is. A value added to one of the parts needs a line here, as well as in Read and
    // Write.
    t.Field("applyWhenEnabled", &S::applyWhenEnabled)
        .Field("fogInfo.enable", &S::fogInfo, &EnvFog::enable)
        .Color("fogInfo.fogColor", &S::fogInfo, &EnvFog::fogColor)
        .Field("fogInfo.fogDensity", &S::fogInfo, &EnvFog::fogDensity)
        .Field("fogInfo.fogEndDistance", &S::fogInfo, &EnvFog::fogEndDistance)
        .Field("fogInfo.fogMode", &S::fogInfo, &EnvFog::fogMode)
        .Field("fogInfo.fogStartDistance", &S::fogInfo, &EnvFog::fogStartDistance)
        .Color("lightInfo.ambientEquatorColor", &S::lightInfo, &EnvLight::ambientEquatorColor)
        .Color("lightInfo.ambientGroundColor", &S::lightInfo, &EnvLight::ambientGroundColor)
        .Field("lightInfo.ambientIntensity", &S::lightInfo, &EnvLight::ambientIntensity)
        .Color("lightInfo.ambientLight", &S::lightInfo, &EnvLight::ambientLight)
        .Field("lightInfo.ambientMode", &S::lightInfo, &EnvLight::ambientMode)
        .Color("lightInfo.ambientSkyColor", &S::lightInfo, &EnvLight::ambientSkyColor)
        .Field("skyboxInfo.matSkybox", &S::skyboxInfo, &EnvSkybox::matSkybox);
}

}  // namespace corelib
