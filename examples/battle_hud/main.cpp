// The duel's HUD on the shipped in-game screen, over a plain desert arena:
// both fighters' panels for mission 1, stage 1 of the shipped tables, and
// the fighters trading shots, each hit counting a panel down with its red
// "-N" rising. When a fighter falls a new fight is requested and both panels
// are full again.
//   example_battle_hud                            a window
//   example_battle_hud --screenshot shot.png      headless, one PNG
//                                                 (--frames 30: both losses mid-flight)
#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"
#include "game/battle/duel_player.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/user_info.h"
#include "game/screens/ui_info_character.h"
#include "game/screens/view_ingame.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

using namespace engine;
using namespace examples::ui;

namespace {

// A fighter's duel record and its health member asset, as the game's assets hold them.
struct Fighter {
    Fighter(const std::string& name, bool player) : record(name), hp(name + ".hp") {
        record.isPlayer = player;
        hp.parent = &record;
        hp.idFromParent = "hp";
        hp.onChange = &hpChanged;
        record.AddChild(&hp);
    }
    game::DuelPlayerAsset record;
    varasset::VEvent hpChanged;
    varasset::IntAsset hp;
};

struct Duel {
    Fighter hero{"Duel.Hero", true};
    Fighter enemy{"Duel.Enemy", false};
    varasset::VEvent fight;
};

// Shots on a beat: the hero at frame 6 of every 90, the enemy at frame 12;
// a fallen fighter brings the next fight.
class Shooting : public Component {
public:
    Duel* duel = nullptr;
    void Update() override {
        int beat = static_cast<int>(GameTime().frameCount % 90);
        if (beat == 6) Hit(duel->enemy, duel->hero);
        if (beat == 12) Hit(duel->hero, duel->enemy);
        if (beat == 80 && (duel->hero.hp.Value() <= 0 || duel->enemy.hp.Value() <= 0)) duel->fight.Trigger();
    }

private:
    static void Hit(Fighter& target, Fighter& shooter) {
        if (target.hp.Value() <= 0 || shooter.hp.Value() <= 0) return;
        target.hp.Value(std::max(0, target.hp.Value() - shooter.record.Value()->damage));
    }
};

Image& Tilted(Image& image, float degrees) {
    image.transform().localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    return image;
}

// A stickman standing at x, facing the other one.
void Stickman(SceneObject& parent, const char* name, float x, bool enemy) {
    const Color ink = Color::Hex(0x1e2440);
    float face = x < 0 ? 1.0f : -1.0f;
    auto& man = Element(parent, name, {x, -150}, {120, 220});
    Shape(man, "legLeft", {-14, -70}, {12, 80}, ink, ImageShape::RoundedRectangle);
    Tilted(Shape(man, "legRight", {14, -70}, {12, 80}, ink, ImageShape::RoundedRectangle), 15 * face);
    Shape(man, "body", {0, 10}, {12, 96}, ink, ImageShape::RoundedRectangle);
    Tilted(Shape(man, "armGun", {face * 30, 42}, {64, 12}, ink, ImageShape::RoundedRectangle), 0);
    Shape(man, "gun", {face * 66, 48}, {26, 12}, Color::Hex(0x2d2d2d), ImageShape::RoundedRectangle);
    Shape(man, "head", {0, 82}, {44, 44}, ink, ImageShape::Ellipse);
    if (enemy) Shape(man, "headband", {0, 88}, {46, 9}, Color::Hex(0xe2483d), ImageShape::RoundedRectangle);
}

void Build(Context& ctx) {
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) return;
    if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    game::GlobalVA::userInfo()->missionInfo.mission = 1;
    game::GlobalVA::userInfo()->missionInfo.stage = 1;

    // The arena: sand under an orange sky in two bands, the fighters facing off.
    auto& arena = CanvasRoot("ArenaCanvas", false);
    auto& sky = Backdrop(arena, "sky", Color::Hex(0xf4a259));
    Shape(sky, "skyLow", {0, -60}, {540, 280}, Color::Hex(0xf7c07a));
    Shape(sky, "sun", {0, 10}, {100, 100}, Color::Hex(0xfff1a8), ImageShape::Ellipse);
    Shape(sky, "ground", {0, -330}, {540, 300}, Color::Hex(0xe9c46a));
    Shape(sky, "dune", {-200, -200}, {360, 80}, Color::Hex(0xdcb35c), ImageShape::Ellipse);
    Stickman(sky, "hero", -150, false);
    Stickman(sky, "enemy", 150, true);

    // The HUD, on its own canvas above the arena, built as the game scene builds it.
    static auto duel = std::make_unique<Duel>();
    auto& hud = CurrentWorld().CreateObject("HudCanvas");
    hud.AddComponent<Canvas>().sortingOrder = 1;
    auto& holder = CurrentWorld().CreateObject("ViewIngame", &hud);
    holder.SetActive(false);
    holder.AddComponent<RectTransform>().Stretch();
    auto& screen = holder.AddComponent<game::ViewIngame>();
    auto& info = holder.AddComponent<game::UI_InfoCharacter>();
    screen.infoCharacter = &info;
    for (auto [control, fighter, right] : {std::tuple{&info.heroControl, &duel->hero, true},
                                           std::tuple{&info.enemyControl, &duel->enemy, false}}) {
        control->playerInfo = &fighter->record;
        control->hpAsset = &fighter->hp;
        control->fillToRight = right;
        control->actionUserFightBattle = &duel->fight;
    }
    holder.SetActive(true);
    screen.StartController();
    holder.AddComponent<Shooting>().duel = duel.get();
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - battle HUD",
                                [](Context& ctx, const examples::ExampleRun&) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx);
                                });
}
