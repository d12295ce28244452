// The stickman and his states: the hero's model (content/templates/characters)
// driven by a CharacterStateAnimController through idle, aiming, the three
// shots, the run blending from jog to sprint, a clean and a failed jump, a
// hit and a fall; the enemy model stands opposite. The label shows the state
// and the last animation event the clips raised.
//   example_stickman                          a window, cycling for ever
//   example_stickman --screenshot shot.png    headless, one PNG
//   example_stickman --sheet run|act [--view side|front|back|three] --screenshot sheet.png
//                                              a contact sheet: frozen poses of
//                                              every state at several times
#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "corelib/components.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/world_shape.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"
#include "game/training/anim_events.h"
#include "game/training/character_jump_offset.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/components.h"

using namespace engine;
using namespace examples::ui;
using game::CharacterStateAnimController;

namespace {

// An empty `sheet` selects the animated cycle, and `view` is then ignored.
struct Options {
    std::string sheet;          // "", "run" or "act"
    std::string view = "side";  // for the sheet
};

// The component types are registered before the templates are read, because templates refer to
// components by their registered names.
void LoadModels(Context& ctx) {
    corelib::RegisterComponents();
    game::RegisterTrainingComponents();
    for (auto& e : Templates::Current().LoadFolder(ctx.paths().content / "templates" / "characters"))
        (void)e;  // logged
}

// A small pistol in each of the model's gun mounts, barrel along the mount's +z.
void MountGuns(corelib::PrefabModule& view) {
    // The pistols are children of the mounts, so they follow the hands through every pose. A model
    // without one of the ids simply goes without that gun.
    for (const char* id : {"leftGun", "rightGun"})
        if (auto* mount = view.GetElementT<SceneObject>(id)) {
            auto& gun = CurrentWorld().CreateObject("pistol", mount);
            gun.AddComponent<WorldShape>().SetLine({0, 0, -0.04f}, {0, 0, 0.2f}, 0.07f, kGun);
            // A lower bias sorts nearer the viewer, the opposite of the floor's 100, which keeps
            // the gun in front of the hand holding it.
            gun.GetComponent<WorldShape>()->sortBias = -0.2f;
            auto& grip = CurrentWorld().CreateObject("grip", mount);
            grip.AddComponent<WorldShape>().SetLine({0, 0, 0}, {0, -0.09f, -0.03f}, 0.05f, kGun);
            grip.GetComponent<WorldShape>()->sortBias = -0.2f;
        }
}

// The quad is made upright in the xy plane and tipped 90 degrees about x to lie flat, so `depth`
// ends up along z, centred on `z`. A depth of 36 at z = 9 covers -9 to 27.
void Ground(float width, float depth, float z) {
    auto& ground = CurrentWorld().CreateObject("ground");
    ground.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    ground.transform().localPosition = {0, 0, z};
    auto& shape = ground.AddComponent<WorldShape>();
    shape.SetQuad({width, depth}, kGround);
    shape.sortBias = 100;  // always the floor
}

// ---- the contact sheet

struct Cell {
    const char* state;
    float seconds;    // time into the state
    float blend = 0;  // blendRun / blendAim
};

// Any name other than "run" gives the act sheet, a misspelt one included. Both lists hold 18
// cells, read left to right and top to bottom in rows of three.
std::vector<Cell> SheetCells(const std::string& sheet) {
    if (sheet == "run")
        return {{"stickman_jog", 0},
                {"stickman_jog", 0.175f},
                {"stickman_jog", 0.35f},
                {"stickman_sprint", 0},
                {"stickman_sprint", 0.11f},
                {"stickman_sprint", 0.22f},
                {"stickman_run", 0.25f, 0.5f},
                {"stickman_run_jump", 0},
                {"stickman_run_jump", 0.12f},
                {"stickman_run_jump", 0.3f},
                {"stickman_run_jump", 0.45f},
                {"stickman_run_jump", 0.55f},
                {"stickman_run_jump_fail", 0.22f},
                {"stickman_run_jump_fail", 0.4f},
                {"stickman_run_jump_fail", 0.6f},
                {"stickman_run_jump_fail", 1.1f},
                {"stickman_run_jump_fail", 1.3f},
                {"stickman_jog", 0.525f}};
    return {{"stickman_idle", 0, 0},         {"stickman_idle", 0, 1},         {"stickman_idle", 0, 0.5f},
            {"stickman_shoot_right", 0.06f}, {"stickman_shoot_right", 0.11f}, {"stickman_shoot_left", 0.11f},
            {"stickman_shoot_easy", 0.1f},   {"stickman_shoot_easy", 0.24f},  {"stickman_shoot_easy", 0.3f},
            {"stickman_hit", 0.08f},         {"stickman_hit", 0.25f},         {"stickman_die", 0.1f},
            {"stickman_die", 0.35f},         {"stickman_die", 0.65f},         {"stickman_die", 0.85f},
            {"stickman_die", 1.2f},          {"stickman_aim", 0.8f},          {"stickman_idle_relaxed", 1}};
}

void BuildSheet(const Options& o) {
    auto cells = SheetCells(o.sheet);
    const int cols = 3;
    const float cellW = 2.7f, cellH = 2.4f;
    // Rounds up, so a part-filled row still gets its space: 18 cells give (18 + 2) / 3 = 6 rows,
    // and 19 would give 7.
    int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
    // The model faces +z at yaw 0 and the camera looks along +z from behind that, so 0 shows the
    // back and 180 the front. Any other name falls through to the side view at 90.
    float yaw = o.view == "front" ? 180.0f : o.view == "back" ? 0.0f : o.view == "three" ? 125.0f : 90.0f;

    auto& camObject = CurrentWorld().CreateObject("camera");
    camObject.transform().localPosition = {0, 0, -20};
    auto& cam = camObject.AddComponent<Camera>();
    cam.projection = Projection::Orthographic;
    // The orthographic size is half the visible height: 6 rows of 2.4 make 14.4 units, so 7.2 fits
    // the sheet exactly.
    cam.orthographicSize = rows * cellH / 2;
    cam.backgroundColor = kSky;

    auto& canvas = CanvasRoot("Labels", false);
    // Converts world units to canvas units so that labels land under their figures, taking the
    // canvas as 960 high. With 6 rows it is 960 / 14.4, about 66.7.
    float pixelsPerUnit = 960.0f / (rows * cellH);
    for (size_t i = 0; i < cells.size(); ++i) {
        int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        // The point under the man's feet, 0.45 above the bottom edge of his cell, with the grid
        // centred on the origin. Cell 0 of 18 lands at x = (0 - 1) * 2.7 = -2.7 and y = (3 - 0 -
        // 1) * 2.4 + 0.45 = 5.25.
        glm::vec3 at{(c - (cols - 1) / 2.0f) * cellW, (rows / 2.0f - r - 1) * cellH + 0.45f, 0};
        SceneObject* man = Templates::Current().Instantiate("stickman", nullptr);
        // Without the template no later cell could be drawn either, so the whole sheet stops here.
        if (!man) return;
        man->transform().localPosition = at;
        man->transform().localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        MountGuns(*man->GetComponent<corelib::PrefabModule>());
        auto* animator = man->GetComponent<Animator>();
        // The cell's single blend value goes to both parameters, so the list need not say which of
        // them its state reads.
        animator->SetFloat("blendRun", cells[i].blend);
        animator->SetFloat("blendAim", cells[i].blend);
        // The index found is used directly, so every state named in SheetCells has to exist in the
        // controller.
        const AnimState& s =
            animator->controller()->states[animator->controller()->FindState(cells[i].state)];
        // Play takes a fraction of the state, not seconds, hence the division by length. A blend
        // state counts as length 1, so its `seconds` is already a fraction: stickman_run at 0.25
        // is a quarter of the way through. A zero length starts at 0 instead of dividing.
        float length = s.blend ? 1.0f : s.length;
        animator->Play(cells[i].state, length > 0 ? cells[i].seconds / length : 0);
        // Freezes the man in the pose just selected, so the sheet looks the same at whichever
        // frame it is captured.
        animator->StopPlayback();
        auto& floor = CurrentWorld().CreateObject("floor");
        floor.transform().localPosition = at;
        floor.AddComponent<WorldShape>().SetLine({-1.2f, 0, 0}, {1.2f, 0, 0}, 0.04f, kHill);

        char text[96];
        // Skips the nine characters of "stickman_", so every state listed needs that prefix. The
        // stickman_run cell reads "run 0.25 b0.5"; a blend of 0 adds no suffix. The temporary
        // string behind c_str() lives until the snprintf call is over.
        std::snprintf(text, sizeof text, "%s %.2f%s", cells[i].state + 9, cells[i].seconds,
                      cells[i].blend > 0 ? (" b" + std::to_string(cells[i].blend).substr(0, 3)).c_str() : "");
        // A label sits 0.22 units below the feet. Cell 0 comes to about (-180, 335).
        glm::vec2 px{at.x * pixelsPerUnit, at.y * pixelsPerUnit - 0.22f * pixelsPerUnit};
        // Columns are 2.7 * 66.7 = 180 wide, so a width of 175 keeps neighbouring labels apart.
        Label(canvas, "label", px, {175, 20}, text, 14, kInk, false);
    }
}

// ---- the cycle

class Director : public Component {
public:
    CharacterStateAnimController* hero = nullptr;
    CharacterStateAnimController* enemy = nullptr;
    game::CharacterJumpOffset* jump = nullptr;
    // The model's object, not the fighter's root, so the jump lifts the figure while the root
    // stays on the ground.
    SceneObject* heroRoot = nullptr;
    Text* label = nullptr;
    std::string lastEvent = "-";

    // `act` runs once as the step begins, and the step then holds for `seconds`.
    struct Step {
        float seconds;
        std::function<void()> act;
    };
    std::vector<Step> steps;

    void Start() override {
        // Makes a listener that records the event's name for the label. The lambda keeps only the
        // pointer, which is sound because each name passed is a string literal.
        auto say = [this](const char* e) {
            return varasset::Listener(this, e, [this, e] { lastEvent = e; });
        };
        for (const char* e : {"changeRun", "resetSpeed", "reduceSpeed", "stopRun", "footRightMark",
                              "footLeftMark", "footJumpMark", "shoot", "endShoot"})
            hero->AddEvent(e, say(e));
        auto play = [this](const char* s) { return [this, s] { hero->SetAnimState(s, false); }; };
        // One round takes about 15.3 seconds. A step that sets only a blend leaves the current
        // state playing: SetBlendRun(1) turns the jog already under way into a sprint. The step
        // with an empty action gives a second to whatever follows the clean jump. The last step
        // puts the aim blend and the idle state back, so the next round starts as the first did.
        steps = {
            {1.2f, play("stickman_idle")},
            {1.2f, [this] { hero->SetBlendAim(1); }},
            {0.5f,
             [this] { hero->EnableWeightHandIK(true), hero->SetAnimState("stickman_shoot_right", false); }},
            {0.5f,
             [this] { hero->EnableWeightHandIK(false), hero->SetAnimState("stickman_shoot_left", false); }},
            {0.5f,
             [this] { hero->EnableWeightHandIK(true), hero->SetAnimState("stickman_shoot_right", false); }},
            {1.0f, [this] { hero->SetBlendAim(0), hero->SetAnimState("stickman_shoot_easy", false); }},
            {2.0f, [this] { hero->SetBlendRun(0), hero->SetAnimState("stickman_run", false); }},
            {1.2f, [this] { hero->SetBlendRun(1); }},
            {0.9f, play("stickman_run_jump")},
            {1.0f, [] {}},
            {1.6f, play("stickman_run_jump_fail")},
            {1.0f, [this] { hero->SetBlendRun(0); }},
            {0.8f, [this] { hero->SetBlendAim(1), hero->SetAnimState("stickman_hit", false); }},
            {1.8f, play("stickman_die")},
            {0.1f, [this] { hero->SetBlendAim(0), hero->SetAnimState("stickman_idle", false); }},
        };
        next_ = 0;
        // Zero makes the first Update perform step 0 at once.
        wait_ = 0;
    }

    void Update() override {
        float dt = Context::Current().time().deltaTime;
        wait_ -= dt;
        if (wait_ <= 0) {
            steps[next_].act();
            // The wait is replaced, not added to, so the little time a frame overruns is dropped
            // and a round lasts slightly longer than the sum of its steps.
            wait_ = steps[next_].seconds;
            // Wraps from the last step to the first, which relies on `steps` not being empty.
            next_ = (next_ + 1) % steps.size();
        }
        // Copied every frame, so the model comes back down as soon as the offset returns to zero.
        heroRoot->transform().localPosition.y = jump->y;
        char text[128];
        std::snprintf(text, sizeof text, "%s\nrun %.2f  aim %.2f  event: %s", hero->state.c_str(),
                      hero->animator()->GetFloat("blendRun"), hero->animator()->GetFloat("blendAim"),
                      lastEvent.c_str());
        label->text = text;
    }

private:
    size_t next_ = 0;
    float wait_ = 0;
};

// Places a fighter and names its model but does not start it. The caller sets what else it needs,
// such as `animOffset`, and then calls StartComponent; `View` and the aim targets are to be used
// only after that.
CharacterStateAnimController& Fighter(const char* name, const char* model, float x, float yaw) {
    auto& root = CurrentWorld().CreateObject(name);
    root.transform().localPosition = {x, 0, 0};
    root.transform().localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    auto& c = root.AddComponent<CharacterStateAnimController>();
    c.modelId = model;
    c.state = c.stateDefault = "stickman_idle";
    return c;
}

void BuildCycle() {
    auto& camObject = CurrentWorld().CreateObject("camera");
    camObject.transform().localPosition = {0, 2.1f, -10.5f};
    // Tilts the camera 6 degrees down. From 2.1 high and 10.5 back, the centre of view meets the
    // fighters about 1.0 above the ground, since 10.5 * tan 6° is about 1.1.
    camObject.transform().localRotation = glm::quat(glm::radians(glm::vec3(6, 0, 0)));
    auto& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 40;
    cam.backgroundColor = kSky;
    Ground(30, 36, 9);

    auto& hero = Fighter("hero", "stickman", -1.1f, 90);
    auto& jump = hero.gameObject().AddComponent<game::CharacterJumpOffset>();
    // The offset applies to these two states, so both the clean and the failed jump leave the
    // ground.
    jump.lstAnimId = {"stickman_run_jump", "stickman_run_jump_fail"};
    jump.duration = 0.55f;
    jump.height = 0.7f;
    // Linked before StartComponent, so the controller starts with its offset in place.
    hero.animOffset = &jump;
    auto& enemy = Fighter("enemy", "stickman_enemy", 1.2f, -90);
    hero.StartComponent();
    enemy.StartComponent();
    // The gun mounts belong to the model, so this has to follow StartComponent. A fighter left
    // without a view is passed over.
    for (auto* c : {&hero, &enemy})
        if (auto* view = c->View.get()) MountGuns(*view);
    // Each aims at the other's chest.
    if (hero.targetAim && enemy.targetShot) {
        // The positions are copied once, here. The targets do not follow the other fighter
        // afterwards, which is enough because neither root moves.
        hero.targetAim->transform().SetPosition(enemy.targetShot->transform().position());
        enemy.targetAim->transform().SetPosition(hero.targetShot->transform().position());
    }
    // The enemy holds this aim throughout, as the Director's steps act on the hero alone.
    enemy.SetBlendAim(1);

    auto& canvas = CanvasRoot("Hud", false);
    auto& label = Label(canvas, "state", {0.5f, 1}, {0, -90}, {500, 80}, "", 22, kInk);
    auto& director = canvas.AddComponent<Director>();
    director.hero = &hero;
    director.enemy = &enemy;
    director.jump = &jump;
    // Needs the view that StartComponent made, so the Director is wired up last.
    director.heroRoot = &hero.View->gameObject();
    director.label = &label;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Our own flags first; the rest goes to the shared command line.
    std::vector<char*> rest{argv[0]};
    // Each flag takes the argument after it, and `++i` steps over that value. A flag that comes
    // last with no value fails the test and is passed on with the rest, as is anything unknown.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc)
            o.sheet = argv[++i];
        else if (!std::strcmp(argv[i], "--view") && i + 1 < argc)
            o.view = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    // `o` can be captured by reference because it lives in main until RunExample returns.
    return examples::RunExample(static_cast<int>(rest.size()), rest.data(), "stickduel - stickman",
                                [&o](Context& ctx, const examples::ExampleRun&) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    // Both builders create models from the templates, so these are
                                    // loaded first.
                                    LoadModels(ctx);
                                    if (o.sheet.empty())
                                        BuildCycle();
                                    else
                                        BuildSheet(o);
                                });
}
