// Views report their four moments in order, animate in between, and are
// drawn and tapped only while shown; the navigation graph shows and hides
// them on game events.
#include "engine/ui/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/navigation.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Moments = std::vector<std::string>;

namespace {

// A screen as the game writes one: it hears its view's moments.
class Screen : public Component, public ViewListener {
public:
    // Borrows the log: the pointer is kept for the component's whole life, so the Moments object
    // must stay in place while a view can still report. Line order in the log is call order, also
    // across several screens that share one log.
    explicit Screen(Moments* log) : log_(log) {}
    void OnUIViewStartShow() override { Note("start show"); }
    void OnUIViewFinishShow() override { Note("finish show"); }
    void OnUIViewStartHide() override { Note("start hide"); }
    void OnUIViewFinishHide() override { Note("finish hide"); }

private:
    // Prefixes the object's name so that one shared log can tell views apart, as in "Mainbase:
    // start hide" followed by "Search: start show".
    void Note(const char* m) { log_->push_back(gameObject().name() + ": " + m); }
    Moments* log_;
};

// Each view made here carries a Screen that writes into the one moments list, so a test can check
// the order of moments between views as well as within one.
class Views_ : public testing_support::UiTest {
protected:
    // Returns a view that is registered and ready to show. With shown = true it starts visible
    // without reporting any moment, which is why the expected lists below hold no "start show" for
    // a Mainbase built that way.
    View& MakeView(const std::string& name, bool shown = false) {
        // Built inactive and then switched on, as content builds objects: fields first, then Awake.
        auto& o = world().CreateObject(name);
        o.SetActive(false);
        o.AddComponent<Canvas>();
        o.AddComponent<GraphicRaycaster>();
        auto& v = o.AddComponent<View>();
        // Must be set before SetActive(true), since the view reads its fields when it wakes.
        v.startShown = shown;
        // Nothing here connects the Screen to the View: sitting on the same object is enough for
        // it to be called as a ViewListener.
        o.AddComponent<Screen>(&moments);
        o.SetActive(true);
        return v;
    }
    Moments moments;
};

// The default animation must outlast the first tick of 0.1 and be over after the second, at 0.4 in
// all. A change to its length outside that range breaks this test.
TEST_F(Views_, ShowAndHideReportTheirFourMomentsInOrder) {
    auto& v = MakeView("Complete");
    v.Show();
    EXPECT_EQ(moments, Moments{"Complete: start show"});
    EXPECT_EQ(v.state(), ViewState::Showing);
    tick(0.1);
    EXPECT_EQ(moments.size(), 1u) << "finish show before the animation ended";
    tick(0.3);
    EXPECT_EQ(v.state(), ViewState::Shown);
    v.Hide();
    tick(0.5);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces; the one-element list above has no comma and goes without.
    EXPECT_EQ(moments, (Moments{"Complete: start show", "Complete: finish show", "Complete: start hide",
                                "Complete: finish hide"}));
    EXPECT_EQ(v.state(), ViewState::Hidden);
}

TEST_F(Views_, RepeatedAndInterruptedTransitions) {
    auto& v = MakeView("Mainbase");
    v.Hide();  // already hidden: nothing
    EXPECT_TRUE(moments.empty());

    v.Show();
    v.Show();  // already showing: nothing more
    // Shorter than the animation, so that Hide arrives while the view is still showing. A longer
    // tick would let "finish show" into the log.
    tick(0.05);
    v.Hide();  // interrupts: no finish show
    tick(0.5);
    EXPECT_EQ(moments, (Moments{"Mainbase: start show", "Mainbase: start hide", "Mainbase: finish hide"}));

    moments.clear();
    v.Show();
    tick(0.5);
    v.Show();  // shown already: both moments at once, so the screen refreshes
    // The first pair is spread over the tick, the second is complete before Show returns, as no
    // tick runs between that call and this check.
    EXPECT_EQ(moments, (Moments{"Mainbase: start show", "Mainbase: finish show", "Mainbase: start show",
                                "Mainbase: finish show"}));
}

TEST_F(Views_, WithoutAnimationTheMomentsComeAtOnce) {
    auto& v = MakeView("Popup");
    // Set after the view has woken but before Show, which is early enough: the animation is looked
    // up when the transition starts.
    v.animation = ViewAnimation::None;
    int finished = 0;
    // The event is a second way to hear the moment besides ViewListener, and both must have fired
    // by the time Show returns, as nothing ticks here.
    v.onFinishShow.AddListener([&] { ++finished; });
    v.Show();
    EXPECT_EQ(moments, (Moments{"Popup: start show", "Popup: finish show"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(Views_, AHiddenViewIsNeitherDrawnNorTappedAndShowingRestoresItsRaycaster) {
    auto& v = MakeView("Result");
    // The button covers the whole 540 by 960 screen, so its centre (270, 480) serves both as the
    // pixel to read and as the point to tap.
    auto& b = MakeImage(v.gameObject(), "continue", {0, 0}, {540, 960}, Color::Hex(0xff0000));
    int clicks = 0;
    b.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    // A known background makes the hidden state readable: black means nothing was drawn, red means
    // the button was.
    graphics().background = Color::Black();

    // Shot runs a frame before capturing, so the pixel reflects the view's current state and not
    // an earlier frame.
    EXPECT_PRED2(testing_support::Near, At(Shot(), 270, 480), Color::Black());
    Click({270, 480});
    EXPECT_EQ(clicks, 0);

    v.Show();
    Click({270, 480});  // mid-animation: taps pass
    EXPECT_EQ(clicks, 0);
    tick(0.5);
    EXPECT_PRED2(testing_support::Near, At(Shot(), 270, 480), Color::Hex(0xff0000));
    Click({270, 480});
    EXPECT_EQ(clicks, 1);

    // The screen switches its own raycaster off after paying out; the next show brings it back.
    v.gameObject().GetComponent<GraphicRaycaster>()->SetEnabled(false);
    // A full hide and show is needed here, as it is the new show that must enable the raycaster
    // again. If it stayed off, the last tap would leave clicks at 1.
    v.Hide();
    tick(0.5);
    v.Show();
    tick(0.5);
    Click({270, 480});
    EXPECT_EQ(clicks, 2);
}

// A view as a scene holds a screen: its object under the screen's canvas,
// with no canvas of its own. The canvas the view adds takes taps, and the
// object keeps one raycaster, so a screen that switches its own off is heard.
TEST_F(Views_, TheCanvasAViewAddsTakesTapsThroughOneRaycaster) {
    // Both passes must end with one raycaster: in the first the view has to supply it, in the
    // second it has to keep the one already there instead of adding another.
    for (bool ownRaycaster : {false, true}) {
        SCOPED_TRACE(ownRaycaster ? "the screen's own raycaster" : "no raycaster of the screen's");
        // MakeCanvas gives this root a raycaster as well. It stays enabled throughout, so the last
        // tap also proves that the root's raycaster does not reach graphics under the view's own
        // canvas.
        auto& root = MakeCanvas("ResultCanvas", 40);
        auto& o = world().CreateObject("Result", &root);
        o.SetActive(false);
        o.AddComponent<RectTransform>().Stretch();
        if (ownRaycaster) o.AddComponent<GraphicRaycaster>();
        auto& v = o.AddComponent<View>();
        // Without an animation the view is fully shown when Show returns, so the tap needs no tick
        // before it.
        v.animation = ViewAnimation::None;
        o.SetActive(true);
        auto& b = MakeImage(o, "continue", {0, 0}, {540, 960}, Color::Hex(0xff0000));
        int clicks = 0;
        b.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });

        v.Show();
        Click({270, 480});
        EXPECT_EQ(clicks, 1) << "the view's canvas takes the tap";
        auto raycasters = o.GetComponents<GraphicRaycaster>();
        // Asserts rather than expects, because the next line indexes the list.
        ASSERT_EQ(raycasters.size(), 1u);
        raycasters[0]->SetEnabled(false);
        Click({270, 480});
        EXPECT_EQ(clicks, 1) << "switched off, the view takes no tap";
        // The button's listener refers to this pass's clicks, and the next pass builds another
        // view named Result, so the old tree has to be gone first. The frame after Destroy lets
        // the removal finish.
        world().Destroy(root);
        frame();
    }
}

TEST_F(Views_, ViewsRegisterByNameAndTheFirstOfTwoNamesIsKept) {
    auto& first = MakeView("Search");
    MakeView("Search");
    EXPECT_EQ(ctx_.Get<Views>().Find("Search"), &first);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Two views are named Search; the first one is used"));
    world().Destroy(first.gameObject());
    frame();
    // The second Search is still alive but is not promoted: a view refused for its name stays
    // unknown to Find even after the holder of that name has gone.
    EXPECT_EQ(ctx_.Get<Views>().Find("Search"), nullptr);
}

class Navigate : public Views_ {
protected:
    // ASSERT_TRUE leaves only this helper when it fails, and the calling test carries on. The name
    // "test.json" is just the label that starts the messages about this text. GE_MissionBrief has
    // no "hide" list, so its view opens over whatever is already shown.
    void LoadGraph() {
        ASSERT_TRUE(ctx_.Get<Navigation>().LoadText(R"({"events": {
            "GE_Search": {"hide": ["Mainbase", "MissionBrief"], "show": ["Search"]},
            "GE_Mainbase": {"hide": ["Search", "MissionBrief"], "show": ["Mainbase"]},
            "GE_MissionBrief": {"show": ["MissionBrief"]}
        }})",
                                                    "test.json"));
    }
};

TEST_F(Navigate, GameEventsShowAndHideTheNamedViews) {
    auto& main = MakeView("Mainbase", true);
    auto& brief = MakeView("MissionBrief");
    auto& search = MakeView("Search");
    LoadGraph();
    auto& events = ctx_.Get<GameEvents>();

    events.Send("GE_MissionBrief");
    tick(0.5);
    // Mainbase stays visible, as the route for GE_MissionBrief hides nothing.
    EXPECT_TRUE(main.visible() && brief.visible() && !search.visible());
    events.Send("GE_Search");
    tick(0.5);
    EXPECT_TRUE(!main.visible() && !brief.visible() && search.visible());
    // One event works through its hide list and then its show list, and each view reports its
    // start at once. For GE_Search that gives Mainbase, MissionBrief, Search; the three finishes
    // follow during the tick.
    EXPECT_EQ(moments,
              (Moments{"MissionBrief: start show", "MissionBrief: finish show", "Mainbase: start hide",
                       "MissionBrief: start hide", "Search: start show", "Mainbase: finish hide",
                       "MissionBrief: finish hide", "Search: finish show"}));
    events.Send("GE_Mainbase");
    tick(0.5);
    EXPECT_TRUE(main.visible() && !search.visible());
    EXPECT_TRUE(log_.Has(LogLevel::Info, "Game event: GE_Search"));

    // An event outside the graph changes nothing.
    moments.clear();
    events.Send("GE_Setting");
    tick(0.5);
    EXPECT_TRUE(moments.empty());
}

TEST_F(Navigate, MissingViewsAreReportedUpFrontAndSkippedLater) {
    MakeView("Mainbase", true);
    LoadGraph();
    auto missing = ctx_.Get<Navigation>().CheckViews();
    // Each missing name comes once although the graph uses it in several places. The order fits a
    // walk that takes GE_Mainbase first, whose hide list names Search and then MissionBrief, even
    // though GE_Search stands first in the text.
    EXPECT_EQ(missing, (std::vector<std::string>{"Search", "MissionBrief"}));
    EXPECT_TRUE(log_.Has(LogLevel::Error, "test.json: events/GE_Mainbase: no view named MissionBrief"));
    ctx_.Get<GameEvents>().Send("GE_Search");
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "No view named Search for game event GE_Search"));
    // Only the start is logged because no tick has run since the event.
    EXPECT_EQ(moments, Moments{"Mainbase: start hide"});  // the views that exist still move
}

// The loading screen's view lives in the loading scene, so the game scene
// rightly lacks it: hiding it there is quiet. Anything else about a missing
// view is still a mistake: missing in its own scene, shown in another, or
// absent from a scene the graph does not place it in.
TEST_F(Navigate, AViewOfAnotherSceneIsHiddenQuietlyAndMissedEverywhereElse) {
    auto& nav = ctx_.Get<Navigation>();
    auto& events = ctx_.Get<GameEvents>();
    world().SetSceneBuilder([](World&, int) {});
    // The builder does nothing, so scene 1 starts empty; the frame lets the load finish before
    // Mainbase is made in it.
    world().LoadScene(1);
    frame();
    MakeView("Mainbase");
    // Places Loading in scene 0 and Search in scene 1. Mainbase and Setting are in no scene list,
    // so a missing Setting is reported wherever the game is.
    ASSERT_TRUE(nav.LoadText(R"({"scenes": {"0": ["Loading"], "1": ["Search"]}, "events": {
            "GE_Mainbase": {"hide": ["Loading", "Search", "Setting"], "show": ["Mainbase"]},
            "GE_Loading": {"show": ["Loading"]}}})",
                             "test.json"));
    // Loading is missing too, yet is left out because the graph places it in scene 0 while scene 1
    // is current. Search belongs here and Setting belongs nowhere, so both count.
    EXPECT_EQ(nav.CheckViews(), (std::vector<std::string>{"Search", "Setting"}));
    log_.Clear();
    events.Send("GE_Mainbase");
    EXPECT_FALSE(log_.Has(LogLevel::Warning, "No view named Loading for game event GE_Mainbase"));
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "No view named Search for game event GE_Mainbase"));
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "No view named Setting for game event GE_Mainbase"));
    // The same absent view that was hidden quietly now warns, since an event that should show it
    // cannot do its work.
    events.Send("GE_Loading");
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "No view named Loading for game event GE_Loading"));

    world().LoadScene(0);
    frame();
    log_.Clear();
    // With scene 0 current the roles swap: Loading is now missing from its own scene, and Search,
    // placed in scene 1, is hidden quietly.
    events.Send("GE_Mainbase");
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "No view named Loading for game event GE_Mainbase"))
        << "its own scene should hold it";
    EXPECT_FALSE(log_.Has(LogLevel::Warning, "No view named Search for game event GE_Mainbase"));
}

TEST_F(Navigate, BadContentNamesThePathAndKeepsTheGraphItHad) {
    LoadGraph();
    // These two lists are what the Shop cases are checked against; the names used by the graph
    // loaded above are all in them.
    ctx_.Get<Navigation>().SetGameEvents({"GE_Search", "GE_Mainbase", "GE_MissionBrief"});
    ctx_.Get<Navigation>().SetViewNames({"Search", "Mainbase", "MissionBrief"});
    // Balanced brackets, so only the depth is wrong: 130 lists inside the "show" list and three
    // objects exceed the limit of 128. The string must outlive the table below, which keeps its
    // c_str() pointer.
    const std::string deep =
        R"({"events": {"GE_Search": {"show": [)" + std::string(130, '[') + std::string(130, ']') + "]}}}";
    // The expected path walks keys and zero-based list positions, so events/GE_Search/show/1 is
    // the 3 in ["Search", 3], and (top) stands for the document itself. The scene cases carry an
    // empty "events" object so that its absence is not what gets reported.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "bad.json: (top): not valid JSON"},
        {deep.c_str(), "bad.json: (top): JSON nested more than 128 levels deep"},
        {R"({"routes": {}})", "bad.json: events: expected an object of game events"},
        {R"({"events": {"GE_Search": ["Search"]}})",
         R"(bad.json: events/GE_Search: expected an object with "hide" and "show")"},
        {R"({"events": {"GE_Search": {"show": "Search"}}})",
         "bad.json: events/GE_Search/show: expected a list of view names"},
        {R"({"events": {"GE_Search": {"show": ["Search", 3]}}})",
         "bad.json: events/GE_Search/show/1: expected a view name"},
        {R"({"events": {"GE_Search": {"shw": []}}})", "bad.json: events/GE_Search/shw: unknown key"},
        {R"({"events": {"GE_Search": {}, "GE_Shop": {"show": ["Shop"]}}})",
         "bad.json: events/GE_Shop: not a game event"},
        {R"({"events": {"GE_Search": {"hide": ["Mainbase"], "show": ["Shop"]}}})",
         R"(bad.json: events/GE_Search/show/0: "Shop" is not a screen of the game)"},
        {R"({"scenes": ["Search"], "events": {}})", "bad.json: scenes: expected an object of scene numbers"},
        {R"({"scenes": {"first": ["Search"]}, "events": {}})",
         "bad.json: scenes/first: expected a scene number"},
        {R"({"scenes": {"-1": ["Search"]}, "events": {}})", "bad.json: scenes/-1: expected a scene number"},
        {R"({"scenes": {"0": "Search"}, "events": {}})", "bad.json: scenes/0: expected a list of view names"},
        {R"({"scenes": {"0": ["Shop"]}, "events": {}})",
         R"(bad.json: scenes/0/0: "Shop" is not a screen of the game)"},
        {R"({"scenes": {"0": ["Search"], "1": ["Mainbase", "Search"]}, "events": {}})",
         R"(bad.json: scenes/1/1: "Search" is already in another scene)"},
    };
    for (auto& c : cases) {
        // Cleared for each case so that an error logged by an earlier one cannot satisfy the
        // check.
        log_.Clear();
        EXPECT_FALSE(ctx_.Get<Navigation>().LoadText(c.json, "bad.json"));
        EXPECT_TRUE(log_.Has(LogLevel::Error, c.error)) << c.json;
    }
    ASSERT_NE(ctx_.Get<Navigation>().Find("GE_Search"), nullptr);
    // Several failed texts define GE_Search themselves, one of them showing Shop. The route still
    // reads Search, so a load must check the whole text before it replaces anything.
    EXPECT_EQ(ctx_.Get<Navigation>().Find("GE_Search")->show, std::vector<std::string>{"Search"});
}

TEST_F(Navigate, TheShippedGraphLoadsAndNamesOnlyGameEvents) {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    // The variable has to be set in the environment that runs the test; building a path from a
    // null pointer would be undefined behaviour, so the test stops here without it.
    ASSERT_NE(source, nullptr);
    // Must come before LoadDefault, which finds the shipped graph through the content path.
    ctx_.paths().content = std::filesystem::path(source) / "content";
    ASSERT_TRUE(ctx_.Get<Navigation>().LoadDefault());
    std::vector<std::string> events{"GE_Mainbase",     "GE_Storyline",  "GE_IdleReward",
                                    "GE_Search",       "GE_Ingame",     "GE_Complete",
                                    "GE_MissionBrief", "GE_Setting",    "GE_PlayerInfo",
                                    "GE_Ratting",      "GE_Collection", "GE_SceneGarrikLoaded"};
    EXPECT_TRUE(ctx_.Get<Navigation>().CheckEvents(events).empty());
    // These events must each have a route that shows at least one view. For the rest of the list
    // above, the loop demands nothing.
    for (auto* e :
         {"GE_Storyline", "GE_IdleReward", "GE_Mainbase", "GE_Search", "GE_Ingame", "GE_Complete"}) {
        const auto* route = ctx_.Get<Navigation>().Find(e);
        ASSERT_NE(route, nullptr) << e;
        EXPECT_FALSE(route->show.empty()) << e;
    }
}

// Escape closes popups from the top down: the shown view with a close
// handler on the highest canvas, skipping views without one and hidden ones.
class CloseKey : public Views_ {
protected:
    // A view as the game scene holds one: a child of its own sorted canvas.
    View& MakeScreen(const std::string& name, int order, bool shown, bool closable) {
        // The order goes to the parent canvas and the view's object gets no Canvas here, so the
        // view must take its place from its parent.
        auto& canvas = MakeCanvas(name + "Canvas", order);
        auto& o = world().CreateObject(name, &canvas);
        o.SetActive(false);
        auto& v = o.AddComponent<View>();
        v.startShown = shown;
        // Hide then completes within the handler, so the next key press already finds this view
        // hidden.
        v.animation = ViewAnimation::None;
        o.SetActive(true);
        // The handler hides the view itself, which is what lets a second press reach the one
        // beneath. It copies name, whose reference may not outlive this call, while v refers to
        // the component in the world and stays valid as long as that does.
        if (closable)
            v.SetCloseHandler([this, &v, name] {
                closed.push_back(name);
                v.Hide();
            });
        return v;
    }
    // The key is only injected here; the frame that follows is what makes the game act on it.
    void Press(const char* key) {
        input().InjectKey(key);
        frame();
    }
    std::vector<std::string> closed;
};

TEST_F(CloseKey, EscapeRunsTheTopmostShownClosableViewsHandlerOnly) {
    ctx_.Get<Views>().CloseOnKey("escape");
    MakeScreen("Mainbase", 20, true, false);
    MakeScreen("MissionBrief", 50, true, true);
    MakeScreen("Setting", 60, true, true);
    MakeScreen("Collection", 65, false, true);  // hidden
    // A view without a handler is passed over and does not block those below: with Storyline at 70
    // and the hidden Collection at 65 out of the running, Setting at 60 comes first.
    MakeScreen("Storyline", 70, true, false);   // on top, but nothing to close
    Press("space");
    Press("1");
    EXPECT_TRUE(closed.empty());
    Press("escape");
    EXPECT_EQ(closed, (std::vector<std::string>{"Setting"}));
    Press("escape");
    // Setting has hidden itself, so MissionBrief at 50 is now the highest candidate.
    EXPECT_EQ(closed, (std::vector<std::string>{"Setting", "MissionBrief"}));
    Press("escape");  // only views without a handler are left
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(ctx_.Get<Views>().TopmostClosable(), nullptr);
    EXPECT_FALSE(ctx_.Get<Views>().CloseTopmost());
}

TEST_F(CloseKey, AViewSortsByTheCanvasItDrawsWithAndAnEmptyHandlerIsNone) {
    View& low = MakeScreen("Complete", 40, true, true);
    View& high = MakeScreen("Ratting", 60, true, true);
    EXPECT_EQ(low.sortingOrder(), 40) << "the view's own canvas draws with its parent's";
    EXPECT_EQ(ctx_.Get<Views>().TopmostClosable(), &high);
    // A canvas of its own that sorts itself lifts the view above the rest.
    auto* own = low.gameObject().GetComponent<Canvas>();
    // MakeScreen put no Canvas on this object, so finding one shows that the view added it.
    ASSERT_NE(own, nullptr);
    // The canvas's own order counts only with this flag; until now the view sorted with its
    // parent's 40. With it, 90 beats Ratting's 60.
    own->overrideSorting = true;
    own->sortingOrder = 90;
    EXPECT_EQ(ctx_.Get<Views>().TopmostClosable(), &low);
    low.SetCloseHandler({});
    // Complete still sorts at 90, but without a handler it no longer competes, so Ratting at 60
    // wins.
    EXPECT_EQ(ctx_.Get<Views>().TopmostClosable(), &high);
}

TEST(GameEventsHub, ListenersHearEveryEventUntilTheyOrTheirReceiverGo) {
    Context ctx;
    auto& events = ctx.Get<GameEvents>();
    auto& o = ctx.world().CreateObject("screen");
    auto& receiver = o.AddComponent<Component>();
    std::vector<std::string> heard;
    events.Listen(receiver, [&](const GameEvent* e) { heard.push_back("a:" + (e ? e->name : "none")); });
    // A receiver holds one listener: this call replaces the one above, and so no "a:" entry
    // appears in the result.
    events.Listen(receiver, [&](const GameEvent* e) { heard.push_back("b:" + (e ? e->name : "none")); });
    // Without a receiver the listener lives until Unlisten is called with this id. It reads
    // e->name unchecked, so it has to be removed before the null event is delivered below.
    int id = events.Listen([&](const GameEvent* e) { heard.push_back("c:" + e->name); });
    events.Send("GE_Search");
    events.Unlisten(id);
    // A null event still reaches the remaining listeners, which is why the receiver's lambda tests
    // e and logs "b:none".
    events.Deliver(nullptr);
    ctx.world().Destroy(o);
    // Runs the frame in which the destroyed receiver goes, so the last event finds no one to hear
    // it and the listener count is back to 0.
    ctx.world().Frame();
    events.Send("GE_Mainbase");
    EXPECT_EQ(heard, (std::vector<std::string>{"b:GE_Search", "c:GE_Search", "b:none"}));
    EXPECT_EQ(events.listenerCount(), 0);
}

}  // namespace
