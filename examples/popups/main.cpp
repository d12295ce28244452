// The main base's popups on the shipped templates, one after another over
// the loading screen (standing in for the main base): settings (frames 0 to
// 59), rating (60 to 119), player info (120 to 179), then the collection,
// whose list scrolls a little every frame from frame 200. The game's record
// lives in a temporary folder. In a window, the popups answer the mouse.
//   example_popups                                   a window
//   example_popups --frames 40 --screenshot s.png    headless: settings
//   (--frames 100: rating, 160: player info, 230: the collection)
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "corelib/async.h"
#include "corelib/prefab_module.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view.h"
#include "examples/support/example_app.h"
#include "examples/support/game_example.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/scroll_view_system.h"
#include "game/screens/tab_view.h"
#include "game/screens/view_collection.h"
#include "game/screens/view_player_info.h"
#include "game/screens/view_ratting.h"
#include "game/screens/view_setting.h"
#include "services/sound/audio_mixer_controller.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

using namespace engine;

namespace {

// Builds one popup on a canvas of its own and returns the screen component. The popup object is
// held inactive while its components are added and `fields` fills the screen in, so the screen
// wakes with its fields already set. Anything the screen needs on waking therefore belongs in
// `fields`, not after the call.
template <class T>
T& Popup(const std::string& name, const std::function<void(T&)>& fields) {
    auto& canvas = CurrentWorld().CreateObject(name + "Canvas");
    canvas.AddComponent<Canvas>().sortingOrder = 60;
    canvas.AddComponent<GraphicRaycaster>();
    auto& o = CurrentWorld().CreateObject(name, &canvas);
    o.SetActive(false);
    o.AddComponent<RectTransform>().Stretch();
    o.AddComponent<GraphicRaycaster>();
    auto& view = o.AddComponent<View>();
    // Tour's callback finds the view by this name, so it must equal the entry in the `views` array
    // in main.
    view.viewName = name;
    view.animation = ViewAnimation::None;
    T& screen = o.AddComponent<T>();
    fields(screen);
    o.SetActive(true);
    return screen;
}

// Opens each popup in its turn, as the main base's buttons would.
class Tour : public Component {
public:
    // Must be set before the first due frame, since calling an empty std::function throws. `list`
    // may stay null, which only turns the scrolling off.
    std::function<void(int)> open;
    game::ScrollViewSystem* list = nullptr;
    void Update() override {
        int f = static_cast<int>(GameTime().frameCount);
        // Fires at frames 1, 61, 121 and 181, passing 0, 1, 2 and 3. The limit of 240 keeps frame
        // 241 from passing 4, which would run past the four-entry arrays in main.
        if (f % 60 == 1 && f < 240) open(f / 60);
        if (f >= 200 && list) list->ScrollTo(list->scroll() + 6);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Static, so the lambdas can name these without capturing them and the pointers kept by the
    // popups stay valid after the setup lambda has returned. The same events are triggered from
    // `tour.open`, which is how a popup and the tour are tied together.
    static varasset::VEvent showSetting, showRatting, showPlayerInfo;
    return examples::RunExample(
        argc, argv, "stickduel: popups", [](Context& ctx, const examples::ExampleRun& run) {
            examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
            // Set before the content starts and before the record is loaded, so the example works
            // on a record of its own in the temporary folder.
            ctx.paths().persistentData = std::filesystem::temp_directory_path() / "stickduel-example-popups";
            if (!examples::StartGameContent(ctx, run.headless)) return;
            corelib::Async::Initialize();
            // A missing or differently typed asset gives null, and the load is then skipped.
            if (auto* record = Assets::Current().FindAs<game::UserInfoAsset>("UserInfo")) record->Load();
            CurrentWorld()
                .CreateObject("AudioMixer")
                .AddComponent<services::AudioMixerController>()
                .audioMixer = AudioSystem::Current().mixer();

            auto& base = CurrentWorld().CreateObject("MainbaseStandIn");
            base.AddComponent<Canvas>().sortingOrder = 20;
            corelib::PrefabModule::Load("Screen - Loading", &base.transform());

            auto& setting =
                Popup<game::ViewSetting>("Setting", [](auto& v) { v.showViewSettings = &showSetting; });
            auto& ratting = Popup<game::ViewRatting>("Ratting", [](auto& v) {
                v.showViewRatting = &showRatting;
                v.storeUrl = Assets::Current().FindAs<varasset::StringAsset>("Config.Store.Url");
            });
            auto& info = Popup<game::ViewPlayerInfo>("PlayerInfo", [](auto& v) {
                v.templateId = {"Screen - PlayerInfo"};
                v.showViewPlayerInfo = &showPlayerInfo;
                v.nUpgradeHP = Assets::Current().FindAs<varasset::IntAsset>("Game.NUpgradeHP");
                v.nUpgradePower = Assets::Current().FindAs<varasset::IntAsset>("Game.NUpgradePower");
            });
            auto& collection = Popup<game::ViewCollection>("Collection", [](auto& v) {
                // The tab and scroll components join the popup's own object while it is still
                // inactive, so both exist and are linked before the collection wakes.
                v.tab = &v.gameObject().template AddComponent<game::TabView>();
                v.scroll = &v.gameObject().template AddComponent<game::ScrollViewSystem>();
            });
            setting.StartController();
            collection.StartController();

            auto& tour = CurrentWorld().CreateObject("Tour").AddComponent<Tour>();
            // Read only after Popup has run its callback, because that is where `scroll` gets its
            // value.
            tour.list = collection.scroll.get();
            tour.open = [](int which) {
                // `events`, `views` and `shows` are parallel: one index picks from all three.
                // Index 2, for example, gives GE_PlayerInfo, the PlayerInfo view and
                // showPlayerInfo. A new popup needs an entry at the same place in each, and a
                // higher frame limit in Tour.
                static const char* events[] = {"GE_Setting", "GE_Ratting", "GE_PlayerInfo", "GE_Collection"};
                static const char* views[] = {"Setting", "Ratting", "PlayerInfo", "Collection"};
                // Every popup is hidden first, including the one about to open, so at most one of
                // the four is left showing whatever was open before.
                for (const char* v : views)
                    if (View* view = Views::Current().Find(v)) view->Hide();
                if (View* view = Views::Current().Find(views[which])) view->Show();
                GameEvents::Current().Send(events[which]);
                varasset::VEvent* shows[] = {&showSetting, &showRatting, &showPlayerInfo, nullptr};
                // The collection has no event of its own, so its slot is null and it relies on the
                // view and the game event alone.
                if (shows[which]) shows[which]->Trigger();
            };
            (void)ratting;
            (void)info;
        });
}
