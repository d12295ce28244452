// Hero portraits. A portrait camera looks at one hero at a time, posed by
// his animator in the chosen photo type's pose and camera set-up, and draws
// him into the type's render texture; each picture is kept for the UI
// (Portraits) and written as "<data folder>/Avatar/<type>/<hero id>.png".
// The game photographs its fighters once, at the first start: later starts
// read the PNGs back (keepExisting). A portrait that cannot be written is a
// warning; the picture made in memory still shows for the run.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {
class Camera;
class RenderTexture;
class Texture;
}  // namespace engine
namespace corelib {
class VisualState;
}

namespace game {

// The portraits made or read back this run, by hero id: what the UI shows.
class Portraits {
public:
    static Portraits& Current();
    void Put(const std::string& heroId, std::shared_ptr<engine::Texture> picture);
    // None when that hero has no portrait (yet).
    std::shared_ptr<engine::Texture> Get(std::string_view heroId) const;

private:
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> pictures_;
};

class PhotoAvatar : public engine::Component {
public:
    // One kind of photo: its pose, camera set-up and size.
    struct InfoPhoto {
        std::string type;    // also the output sub-folder
        std::string animId;  // the animator state to pose in
        int camState = 0;    // the state of cameraState
        int width = 64, height = 64, scaleUp = 1;
        bool isUsing = false;  // the type to photograph
        std::shared_ptr<engine::RenderTexture> _renderTexture;

        // width × scaleUp by height × scaleUp, made on first use.
        const std::shared_ptr<engine::RenderTexture>& renderTexture();
    };

    engine::WeakRef<engine::SceneObject> m_hero;
    engine::WeakRef<engine::SceneObject> heroTrans;
    engine::WeakRef<engine::Camera> cameraRA;
    engine::WeakRef<corelib::VisualState> cameraState;
    std::string gunId;
    std::vector<std::string> lstHeroId;
    std::vector<InfoPhoto> lstType;
    int _currentInfo = -1;  // index into lstType
    engine::RoutineHandle _renderAvatar;
    // Heroes whose PNG is already in the data folder are read back instead of photographed.
    bool keepExisting = false;

    // Photographs every hero of lstHeroId in the type in use.
    void Photo();
    // The first type in use becomes current; false when there is none.
    bool SetTypePhoto();
    engine::Routine RenderAvatar();
    // The portrait camera draws into the current type's picture.
    void SetTextureAvatar();
    // The current picture kept for the UI and written to GetPath; false (with a warning) when not written.
    bool SaveTexture(const std::string& avatarName);
    // "<data folder>/Avatar/<type>/<avatarName>.png", its folder made when missing.
    std::filesystem::path GetPath(const std::string& avatarName);
    // True while heroes are being photographed.
    bool busy() const { return busy_; }

    void OnDisable() override { busy_ = false; }
    static void Declare(engine::ComponentType<PhotoAvatar>& t);

private:
    bool ReadBack(const std::string& heroId);
    void PoseHero(engine::SceneObject& hero);
    // "<data folder>/Avatar/<type>", made when missing; `error` says why it
    // is not to be used (a link there, or no folder could be made).
    std::filesystem::path Folder(std::string* error);
    bool busy_ = false;
};

}  // namespace game
