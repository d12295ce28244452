// The mission brief and the opponent search as the game scene has them
// (their objects are taken from content/scenes/1.json), over a plain
// backdrop where the main base would be.
//   example_journey_screens --mission 2 --stage 3            the brief, in a window
//   example_journey_screens --search --mission 5 --stage 1   the search
//   --look N      the brief looks at stage N's enemy half a second in
//   --open        every stat trained: the brief's fight is open
//   --screenshot shot.png [--frames N]   headless, the last frame
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/tree.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "examples/support/example_app.h"
#include "examples/support/game_example.h"
#include "examples/support/ui_kit.h"
#include "game/progress/user_info.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/view_mission_brief.h"
#include "game/screens/view_search.h"
#include "varasset/vevent.h"

using namespace engine;

namespace {

struct Options {
    int mission = 1;
    int stage = 1;
    bool search = false;
    bool open = false;
    int look = 0;
};

// Starts both screens once every object has woken, as the main controller
// does, then opens the one asked for the way the main base would.
class Director : public Component {
public:
    Options options;
    game::ViewMissionBrief* brief = nullptr;
    game::ViewSearch* search = nullptr;

    void Start() override {
        game::UserInfo* user = game::GlobalVA::userInfo();
        if (!user) return;
        user->missionInfo.mission = options.mission;
        user->missionInfo.stage = options.stage;
        if (options.open)
            for (const char* training : {"run", "shoot"})
                for (const char* type : {"exercise", "speed", "ability"})
                    if (auto* stat = user->GetTrainingStat(type, training)) stat->level = 999;
        if (search) search->StartController();
        if (brief) brief->StartComponent();
        if (options.search) {
            GameEvents::Current().Send("GE_Search");
        } else {
            varasset::VUtils::SafeTrigger(Assets::Current().FindAs<varasset::VEvent>("Game.ShowViewMission"));
            GameEvents::Current().Send("GE_MissionBrief");
        }
    }
    void Update() override {
        if (options.look < 1 || options.look > 4 || !brief || looked_ || GameTime().time < 0.5) return;
        looked_ = true;
        const auto& buttons = brief->stageButtons();
        if (static_cast<size_t>(options.look) <= buttons.size())
            if (Button* b = buttons[options.look - 1].get()) b->onClick.Invoke();
    }

private:
    bool looked_ = false;
};

void Build(Context& ctx, const Options& options, bool headless) {
    if (!examples::StartGameContent(ctx, headless)) return;
    if (auto* record = dynamic_cast<game::UserInfoAsset*>(game::GlobalVA::userInfoAsset())) {
        record->OnLoad();
        record->VerifyDataUser();
    }
    auto& backdrop = examples::ui::CanvasRoot("BackdropCanvas", false);
    examples::ui::Backdrop(backdrop, "mainBase", Color::Hex(0x24305a));
    // The two screens' objects exactly as the game scene writes them.
    nlohmann::json scene = ReadContentJson((ctx.paths().content / "scenes" / "1.json").string());
    nlohmann::json picked = nlohmann::json::array();
    for (const auto& o : scene["objects"])
        if (o["name"] == "SearchCanvas" || o["name"] == "MissionBriefCanvas") picked.push_back(o);
    BuildTree(picked, nullptr, {"scenes/1.json", "/objects"});
    auto& director = CurrentWorld().CreateObject("Director").AddComponent<Director>();
    director.options = options;
    if (SceneObject* o = CurrentWorld().Find("MissionBriefCanvas/MissionBrief"))
        director.brief = o->GetComponent<game::ViewMissionBrief>();
    if (SceneObject* o = CurrentWorld().Find("SearchCanvas/Search"))
        director.search = o->GetComponent<game::ViewSearch>();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<std::string> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool value = i + 1 < argc;
        if (a == "--search") {
            options.search = true;
        } else if (a == "--open") {
            options.open = true;
        } else if (a == "--mission" && value) {
            options.mission = std::atoi(argv[++i]);
        } else if (a == "--stage" && value) {
            options.stage = std::atoi(argv[++i]);
        } else if (a == "--look" && value) {
            options.look = std::atoi(argv[++i]);
        } else {
            rest.push_back(a);
        }
    }
    std::vector<char*> args;
    for (auto& s : rest) args.push_back(s.data());
    return examples::RunExample(static_cast<int>(args.size()), args.data(),
                                "stickduel - mission brief and search",
                                [&options](Context& ctx, const examples::ExampleRun& run) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx, options, run.headless);
                                });
}
