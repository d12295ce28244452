// Cutscenes on the timeline player: the two stickmen on a plain ground play
// the duel's opening ("CS_IntroEnemy1": the camera sweeps from the enemy to
// the hero as both draw) and its close ("CS_EndWin": the loser falls, the
// camera closes on the winner), one after the other, for ever. The fighters'
// animators and the camera are published into the reference assets the
// cutscenes bind to, as the duel does before every fight.
//   example_cutscene                          a window
//   example_cutscene --screenshot shot.png    headless, one PNG (--frames N picks the moment)
//   example_cutscene --scene CS_Rescue ...    one cutscene of the duel, over and over
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "corelib/prefab_module.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/world_shape.h"
#include "engine/timeline/director.h"
#include "engine/ui/graphic.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"
#include "game/data/startup/game_content.h"
#include "game/training/character_state_anim_controller.h"
#include "services/cutscene/cutscene.h"
#include "services/cutscene/cutscene_bindings.h"
#include "varasset/vasset.h"
#include "varasset/vref.h"

using namespace engine;
using namespace examples::ui;
using game::CharacterStateAnimController;

namespace {

void Publish(Component& component, const char* asset) {
    auto& u = component.gameObject().AddComponent<services::UpdateReference>();
    u.asset = dynamic_cast<varasset::IVRef*>(Assets::Current().Find(asset));
    u.component = &component;
    u.LinkRef();
}

// A small pistol in each of the model's gun mounts.
void MountGuns(corelib::PrefabModule& view) {
    for (const char* id : {"leftGun", "rightGun"})
        if (auto* mount = view.GetElementT<SceneObject>(id)) {
            auto& gun = CurrentWorld().CreateObject("pistol", mount);
            gun.AddComponent<WorldShape>().SetLine({0, 0, -0.04f}, {0, 0, 0.2f}, 0.07f, kGun);
            gun.GetComponent<WorldShape>()->sortBias = -0.2f;
        }
}

CharacterStateAnimController& Fighter(const char* name, const char* model, float x, float yaw) {
    auto& root = CurrentWorld().CreateObject(name);
    root.transform().localPosition = {x, 0, 0};
    root.transform().localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    auto& c = root.AddComponent<CharacterStateAnimController>();
    c.modelId = model;
    c.state = c.stateDefault = "stickman_idle";
    c.StartComponent();
    if (auto* view = c.View.get()) MountGuns(*view);
    return c;
}

// Plays the opening, then the close, then the opening again..., and names
// the scene playing at the top of the screen.
class Show : public Component {
public:
    services::Cutscene* player = nullptr;
    Text* caption = nullptr;
    std::string only;  // one cutscene over and over, instead of the two

    void Start() override {
        if (only.empty())
            Intro();
        else
            Only();
    }
    void Only() {
        Say(only.c_str());
        player->Request(only, varasset::Listener(this, "only", [this] { Only(); }));
    }
    void Intro() {
        Say("CS_IntroEnemy1");
        player->Request("CS_IntroEnemy1", varasset::Listener(this, "intro", [this] { End(); }));
    }
    void End() {
        Say("CS_EndWin");
        player->Request("CS_EndWin", varasset::Listener(this, "end", [this] { Intro(); }));
    }
    void Update() override {
        if (auto* film = player->Find(playing_))
            if (auto* d = film->playableDirector.get()) {
                char text[64];
                std::snprintf(text, sizeof text, "%s  %.1f s", playing_.c_str(), d->time());
                caption->text = text;
            }
    }

private:
    void Say(const std::string& id) { playing_ = id; }
    std::string playing_;
};

void Build(Context& ctx, const std::string& only) {
    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) return;
    auto& world = CurrentWorld();

    auto& camObject = world.CreateObject("camera");
    camObject.transform().localPosition = {0, 2.2f, -10};
    auto& cam = camObject.AddComponent<Camera>();
    cam.backgroundColor = kSky;
    Publish(cam, "Game.RefDuelCamera");
    // The ground in tiles: the cutscene cameras stand on it, and a shape
    // reaching behind a camera is not drawn.
    auto& ground = world.CreateObject("ground");
    for (int x = -20; x < 20; ++x)
        for (int z = -20; z < 20; ++z) {
            auto& tile = world.CreateObject("tile", &ground);
            tile.transform().localPosition = {x * 2 + 1.0f, 0, z * 2 + 1.0f};
            tile.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
            auto& shape = tile.AddComponent<WorldShape>();
            shape.SetQuad({2.04f, 2.04f}, kGround);
            shape.sortBias = 100;  // always the floor
        }

    auto& hero = Fighter("hero", "stickman", -1.7f, 90);
    auto& enemy = Fighter("enemy", "stickman_enemy", 1.7f, -90);
    Publish(*hero.animator(), "Game.RefPlayerAnimator");
    Publish(*enemy.animator(), "Game.RefEnemyAnimator");

    auto& cutscenes = world.CreateObject("cutscenes");
    cutscenes.SetActive(false);
    auto& player = cutscenes.AddComponent<services::Cutscene>();
    auto& assets = Assets::Current();
    player.cutsceneId = assets.FindAs<varasset::StringAsset>("Game.CutSceneId");
    player.eventCleanCutScene = assets.FindAs<varasset::VEvent>("Game.EventCleanCutScene");
    player.eventCutSceneFinish = assets.FindAs<varasset::VEvent>("Game.OnCutSceneFinish");
    cutscenes.SetActive(true);

    auto& canvas = CanvasRoot("Caption", false);
    auto& caption = Label(canvas, "caption", {0.5f, 1}, {0, -56}, {492, 40}, "", 18, kInk);
    auto& show = canvas.AddComponent<Show>();
    show.player = &player;
    show.caption = &caption;
    show.only = only;
}

}  // namespace

int main(int argc, char** argv) {
    // Our own flag first; the rest goes to the shared command line.
    std::string only;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
            only = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    return examples::RunExample(static_cast<int>(rest.size()), rest.data(), "stickduel - cutscenes",
                                [&only](Context& ctx, const examples::ExampleRun&) { Build(ctx, only); });
}
