/*
 * Photographs a list of heroes one after another and keeps each picture in memory and as a PNG.
 * Photo picks the photo type and starts a routine; for each hero the routine either reads the
 * stored PNG back or creates, poses, renders and saves him. The index of the current type is
 * shared by these steps and decides the texture, the pose and the folder, so it must be set before
 * the routine starts. One hero at a time stands in the studio, and he is destroyed before the next
 * is made.
 */
#include "game/training/photo_avatar.h"

#include <algorithm>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/anim/constraints.h"
#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"

namespace game {

Portraits& Portraits::Current() {
    return engine::Context::Current().Get<Portraits>();
}

void Portraits::Put(const std::string& heroId, std::shared_ptr<engine::Texture> picture) {
    // A null picture is ignored, so a failed attempt does not wipe out a portrait already kept.
    if (picture) pictures_[heroId] = std::move(picture);
}

std::shared_ptr<engine::Texture> Portraits::Get(std::string_view heroId) const {
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto it = pictures_.find(heroId);
    return it == pictures_.end() ? nullptr : it->second;
}

const std::shared_ptr<engine::RenderTexture>& PhotoAvatar::InfoPhoto::renderTexture() {
    // A width of 64 with scaleUp 2 gives 128 pixels. The texture is then kept, so later changes to
    // the sizes have no effect on it.
    if (!_renderTexture)
        _renderTexture = std::make_shared<engine::RenderTexture>(width * scaleUp, height * scaleUp);
    return _renderTexture;
}

void PhotoAvatar::Photo() {
    if (lstHeroId.empty()) {
        engine::LogWarning("Hero id is empty !!!!");
        return;
    }
    if (!SetTypePhoto()) return;
    if (auto* vs = cameraState.get()) vs->SetState(lstType[_currentInfo].camState, true);
    // A run still going is stopped and the list starts from the beginning. The hero it had
    // standing is cleared by the new run through m_hero.
    StopRoutine(_renderAvatar);
    // Set before the start, because a routine that reaches its end within StartRoutine clears the
    // flag itself; setting it afterwards would leave it true with nothing running.
    busy_ = true;
    _renderAvatar = StartRoutine(RenderAvatar());
    if (!_renderAvatar) busy_ = false;
}

bool PhotoAvatar::SetTypePhoto() {
    for (size_t i = 0; i < lstType.size(); ++i) {
        if (!lstType[i].isUsing) continue;
        _currentInfo = static_cast<int>(i);
        engine::LogInfo("Choice type " + lstType[i].type + " to photo!!!");
        return true;
    }
    // -1 stands for no type: the texture, read-back and save steps check for it and do nothing.
    _currentInfo = -1;
    engine::LogWarning("No type is choseen to photo!!!");
    return false;
}

void PhotoAvatar::SetTextureAvatar() {
    if (_currentInfo < 0 || _currentInfo >= static_cast<int>(lstType.size())) return;
    if (auto* cam = cameraRA.get()) cam->targetTexture = lstType[_currentInfo].renderTexture();
}

void PhotoAvatar::PoseHero(engine::SceneObject& hero) {
    auto* module = hero.GetComponent<corelib::PrefabModule>();
    // Looks a part of the hero up by its id in the module's list and takes the first component
    // stored there. No module, an unknown id or an empty entry all give null, and the caller skips
    // that part.
    auto element = [module](const char* id) -> engine::Object* {
        if (!module) return nullptr;
        for (const auto& e : module->lstElement)
            if (e.id == id && !e.component.empty()) return e.component.front().get();
        return nullptr;
    };
    // A portrait shows the pose as animated: aiming at a target that is not there would twist it.
    if (auto* builder = dynamic_cast<engine::RigBuilder*>(element("rigBuilder"))) builder->SetEnabled(false);
    for (auto* rig : hero.GetComponentsInChildren<engine::Rig>(true)) rig->weight = 0;
    // An empty or unknown gun id leaves the hero unarmed rather than failing the portrait.
    if (!gunId.empty() && engine::Templates::Current().Has(gunId)) {
        for (const char* anchor : {"leftGun", "rightGun"}) {
            engine::Object* part = element(anchor);
            auto* at = dynamic_cast<engine::SceneObject*>(part);
            if (!at)
                if (auto* c = dynamic_cast<engine::Component*>(part)) at = &c->gameObject();
            if (at) engine::Templates::Current().Instantiate(gunId, at);
        }
    }
}

// False means the hero has to be photographed, whatever the reason: read-back is off, the folder
// is refused, or the file is missing or unreadable.
bool PhotoAvatar::ReadBack(const std::string& heroId) {
    if (!keepExisting || _currentInfo < 0) return false;
    std::string refused;
    auto path = Folder(&refused) / (heroId + ".png");
    if (!refused.empty()) return false;
    std::error_code error;
    // The error_code overload turns a file system error into a plain false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    auto picture = engine::Graphics::Current().LoadTexture(path);
    if (!picture) return false;  // unreadable: photographed again
    Portraits::Current().Put(heroId, std::move(picture));
    return true;
}

engine::Routine PhotoAvatar::RenderAvatar() {
    SetTextureAvatar();
    // Portraits are written only here, one at a time: a temporary in the
    // folder is what a killed write left.
    std::string refused;
    if (auto folder = Folder(&refused); refused.empty()) engine::RemoveStaleTemporaries(folder);
    // The routine pauses between frames, and lstHeroId may be changed meanwhile. Looping over a
    // copy keeps the references valid and the run's list fixed.
    const std::vector<std::string> heroes = lstHeroId;
    for (const std::string& heroId : heroes) {
        // Clears the hero of the previous round, and in the first round one left by a stopped run,
        // so that two never stand before the camera.
        if (auto* previous = m_hero.get()) engine::Context::Current().world().Destroy(*previous);
        m_hero = nullptr;
        if (ReadBack(heroId)) continue;
        engine::SceneObject* hero = engine::Templates::Current().Instantiate(heroId, heroTrans.get());
        if (!hero) continue;
        m_hero = hero;
        PoseHero(*hero);
        auto* animator = hero->GetComponent<engine::Animator>();
        // An animator named by the module takes precedence over the one on the hero's root object.
        if (auto* module = hero->GetComponent<corelib::PrefabModule>())
            if (auto* named = module->GetElementT<engine::Animator>("animator")) animator = named;
        if (!animator) continue;  // nothing to pose: no portrait
        animator->Play(lstType[_currentInfo].animId);
        // Play only selects the state; waiting for the end of the frame lets the pose take effect
        // before the camera draws.
        co_await engine::EndOfFrame();
        // Without a renderer (a scene checked without graphics) there is no picture to keep.
        engine::Camera* cam = cameraRA.get();
        if (!cam || !cam->Render()) continue;
        // The picture is read back after another frame end, while the hero and the texture are
        // still in place.
        co_await engine::EndOfFrame();
        SaveTexture(heroId);
    }
    // The studio empties: a hero left standing would be animated every frame for nothing.
    if (auto* last = m_hero.get()) engine::Context::Current().world().Destroy(*last);
    m_hero = nullptr;
    busy_ = false;
}

std::filesystem::path PhotoAvatar::Folder(std::string* error) {
    std::string type = _currentInfo >= 0 && _currentInfo < static_cast<int>(lstType.size())
                           ? lstType[_currentInfo].type
                           : std::string();
    const auto& data = engine::Context::Current().paths().persistentData;
    std::filesystem::path folder = std::filesystem::path("Avatar") / type;
    // A link there would take the portraits elsewhere: none are kept then
    // (each run photographs them again).
    error->clear();
    // The path is returned even when this fails, so callers that read or write there test the
    // error text first. Empty text means the folder can be used.
    engine::EnsureFolderWithin(data, folder, error);
    return data / folder;
}

std::filesystem::path PhotoAvatar::GetPath(const std::string& avatarName) {
    std::string error;
    return Folder(&error) / (avatarName + ".png");
}

bool PhotoAvatar::SaveTexture(const std::string& avatarName) {
    if (_currentInfo < 0 || _currentInfo >= static_cast<int>(lstType.size())) return false;
    // This is the same texture SetTextureAvatar gave the camera, so it holds the hero rendered
    // last.
    engine::Pixels pixels = lstType[_currentInfo].renderTexture()->ReadPixels();
    if (pixels.rgba.empty()) {
        engine::LogWarning("Portrait of " + avatarName + " could not be read back");
        return false;
    }
    if (auto* r = engine::Graphics::Current().renderer())
        Portraits::Current().Put(avatarName, r->CreateTexture(pixels));
    std::string error;
    auto path = Folder(&error) / (avatarName + ".png");
    // Each step runs only if the one before succeeded: a refused folder skips the encoding, and an
    // empty PNG skips the writing. One error text thus serves the warning below, whichever step
    // failed.
    std::string png = error.empty() ? engine::EncodePng(pixels, &error) : std::string();
    // A portrait is made again when it is missing or unreadable: no wait for the disk.
    if (!png.empty() && engine::WriteFileAtomic(path, png, &error, engine::Durability::Cached)) return true;
    engine::LogWarning("Portrait could not be written: " + path.string() + " (" + error + ")");
    return false;
}

void PhotoAvatar::Declare(engine::ComponentType<PhotoAvatar>& t) {
    t.Field("heroTrans", &PhotoAvatar::heroTrans)
        .Field("cameraRA", &PhotoAvatar::cameraRA)
        .Field("cameraState", &PhotoAvatar::cameraState)
        .Field("gunId", &PhotoAvatar::gunId)
        .Field("keepExisting", &PhotoAvatar::keepExisting);
    t.Custom("lstHeroId", engine::FieldKind::List, [](PhotoAvatar& p, engine::FieldValue& v) {
        // Loading replaces the list instead of adding to it; the photo types below do the same.
        p.lstHeroId.clear();
        for (auto& item : v.Items()) p.lstHeroId.push_back(item->String());
    });
    t.Custom("lstType", engine::FieldKind::List, [](PhotoAvatar& p, engine::FieldValue& v) {
        // Must match the keys read further down: a new setting has to be added here too, or
        // content using it is reported as unknown.
        static const char* kKeys[] = {"type", "animId", "camState", "width", "height", "scaleUp", "isUsing"};
        p.lstType.clear();
        for (auto& item : v.Items()) {
            for (auto& key : item->Keys())
                if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                    item->Member(key)->Fail("unknown key '" + key + "' of a photo type");
            InfoPhoto info;
            // An absent key leaves the default from InfoPhoto in place, for example 64 for width.
            auto text = [&item](const char* key, std::string& out) {
                if (auto m = item->Member(key); !m->IsNull()) out = m->String();
            };
            auto number = [&item](const char* key, int& out, int least) {
                auto m = item->Member(key);
                if (m->IsNull()) return;
                long long n = m->Integer();
                // Checked as a long long, before the narrowing to int could hide an oversized
                // value. For width, 1 and 4096 pass while 0 and 4097 are reported; camState may
                // also be 0.
                if (n < least || n > 4096)
                    m->Fail("expected a whole number from " + std::to_string(least) + " to 4096");
                out = static_cast<int>(n);
            };
            text("type", info.type);
            // The type names a folder of its own under "Avatar".
            if (info.type.empty() || info.type.find_first_of("/\\") != std::string::npos ||
                info.type == "." || info.type == "..")
                item->Member("type")->Fail("a photo type needs a plain folder name");
            text("animId", info.animId);
            number("camState", info.camState, 0);
            number("width", info.width, 1);
            number("height", info.height, 1);
            number("scaleUp", info.scaleUp, 1);
            if (auto m = item->Member("isUsing"); !m->IsNull()) info.isUsing = m->Bool();
            p.lstType.push_back(std::move(info));
        }
    });
}

}  // namespace game
