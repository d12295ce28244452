/*
 * Loads the popup template from the game's content, or builds small modules by hand, and checks
 * how a module hands out its parts by element id. Load makes a copy under a parent, and the
 * lookups then read that copy's element table and cast the parts to the type asked for. A lookup
 * that finds nothing, or finds the wrong type, reports it through the log, so most tests compare
 * the exact log texts as well as the results. They clear the log between steps, because each
 * comparison covers everything logged since the last clear. The last two tests cover the loader
 * component and the checks made while template files are read.
 */
#include "corelib/prefab_module.h"

#include "engine/core/files.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "presentation_fixture.h"

namespace {

using corelib::PrefabModule;
using engine::LogLevel;
using presentation_test::PresentationTest;

class PrefabModuleTest : public PresentationTest {
protected:
    // Gives a popup under its own canvas. The log is cleared after loading, so that a test
    // comparing exact messages sees those of its own lookups.
    PrefabModule& Popup() {
        auto& canvas = world().CreateObject("canvas");
        PrefabModule* m = PrefabModule::Load("Popup - Confirm", &canvas.transform());
        EXPECT_NE(m, nullptr);
        log_.Clear();
        return *m;
    }
};

// Two loads of one id must share nothing. If the element table of the second copy still pointed
// into the first, the two Ok buttons would be the same object and the parent check would fail for
// one of them.
TEST_F(PrefabModuleTest, LoadMakesANewCopyUnderTheParentEveryCall) {
    auto& canvas = world().CreateObject("canvas");
    PrefabModule* a = PrefabModule::Load("Popup - Confirm", &canvas.transform());
    PrefabModule* b = PrefabModule::Load("Popup - Confirm", &canvas.transform());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->gameObject().parent(), &canvas);
    EXPECT_EQ(b->gameObject().parent(), &canvas);
    auto* okA = a->GetElementT<engine::Button>("btn_ok");
    auto* okB = b->GetElementT<engine::Button>("btn_ok");
    ASSERT_TRUE(okA && okB);
    EXPECT_NE(okA, okB);
    // Ok sits two levels below the module's root, hence the two steps up.
    EXPECT_EQ(okA->gameObject().parent()->parent(), &a->gameObject())
        << "each module names its own copy's parts";
    EXPECT_EQ(log_.Lines().size(), 0u);

    // A null parent is allowed and leaves the copy at the top of the world.
    PrefabModule* root = PrefabModule::Load("Popup - Confirm", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject().parent(), nullptr);
}

TEST_F(PrefabModuleTest, LoadFailuresGiveNoneAndOneWarning) {
    struct Case {
        const char* id;
        const char* warning;
    };
    const Case cases[] = {
        {"", "PrefabModule:: Id shouldn't be null or empty!"},
        {"Popup - Missing", "Prefab module not found: Popup - Missing"},
        {"Fx - Coin", "Prefab module not found: Fx - Coin"},  // a template without a module at its root
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        log_.Clear();
        // Load gets a null parent here, so a copy built and then given up would stand among the
        // roots. Comparing the count before and after catches such a leftover.
        size_t roots = world().roots().size();
        EXPECT_EQ(PrefabModule::Load(c.id, nullptr), nullptr);
        EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        // The total count rules out a further message at another level, which the comparison of
        // warnings alone would let through.
        EXPECT_EQ(log_.Lines().size(), 1u);
        EXPECT_EQ(world().roots().size(), roots) << "nothing is built";
    }
}

// A single lookup takes the first part listed under an id and casts that one. A failed cast is
// logged as an error naming the id, the real type and the wanted type, while an unknown id is
// logged as a warning. Both give null.
TEST_F(PrefabModuleTest, GetElementGivesTheMainComponentOrNoneWithTheReason) {
    PrefabModule& m = Popup();
    auto* title = m.GetElementT<engine::Text>("txt_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Are you sure?");
    // A part can be a whole scene object as well as a component.
    auto* panel = m.GetElementT<engine::SceneObject>("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "Panel");
    // Ok does have an Image as its second part, but the lookup doesn't search past the first.
    EXPECT_EQ(m.GetElementT<engine::Image>("btn_ok"), nullptr)
        << "Ok's first part is a Button, which is no Image";
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "Can't Cast _ Element Name btn_ok from type Button to Image\n std::bad_cast"});
    log_.Clear();

    EXPECT_EQ(m.GetElementT<engine::Button>("txt_title"), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "Can't Cast _ Element Name txt_title from type Text to Button\n std::bad_cast"});
    log_.Clear();
    EXPECT_EQ(m.GetElementT<engine::Text>("Txt_title"), nullptr) << "ids are compared exactly";
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"PopupConfirm : elementId Txt_title not found!"});
}

TEST_F(PrefabModuleTest, DuplicateIdsGiveTheFirstAndEmptyOrGonePartsGiveNone) {
    auto& o = world().CreateObject("Card");
    auto& a = world().CreateObject("a", &o);
    auto& b = world().CreateObject("b", &o);
    auto& m = o.AddComponent<PrefabModule>();
    // The table is filled by hand to hold what the popup doesn't: an id used twice, an id with no
    // parts, and a part that is null.
    m.lstElement = {{"dup", {&a}}, {"dup", {&b}}, {"empty", {}}, {"gone", {nullptr}}};
    EXPECT_EQ(m.GetElementT<engine::SceneObject>("dup"), &a);
    EXPECT_EQ(m.GetElementT<engine::SceneObject>("empty"), nullptr);
    EXPECT_EQ(m.GetElementT<engine::SceneObject>("gone"), nullptr);
    EXPECT_TRUE(log_.Lines().empty()) << "a missing part is no message";

    // The list lookup tells two cases apart: a known id without parts gives an empty list and a
    // warning, an unknown id gives no list at all.
    auto parts = m.GetElementsT<engine::SceneObject>("empty");
    ASSERT_TRUE(parts.has_value());
    EXPECT_TRUE(parts->empty());
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"Card with elementId: empty should not be empty []"});
    log_.Clear();
    EXPECT_FALSE(m.GetElementsT<engine::SceneObject>("nope").has_value());
    EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{"Card : elementId nope not found!"});
}

TEST_F(PrefabModuleTest, GetElementsKeepsARemovedPartAsNoneAndNamesItsIndex) {
    PrefabModule& m = Popup();
    auto parts = m.GetElementsT<engine::Component>("btn_ok");
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_NE(dynamic_cast<engine::Button*>((*parts)[0]), nullptr);
    EXPECT_NE(dynamic_cast<engine::Image*>((*parts)[1]), nullptr);
    // Unlike the single lookup, which logs a failed cast and returns null, the list lookup lets
    // the exception out. The second part, an Image, is what can't be cast to Button.
    EXPECT_THROW(m.GetElementsT<engine::Button>("btn_ok"), std::bad_cast)
        << "a part of another type is a programming error";

    // Destruction takes effect at the end of the frame, so a frame must pass before the lookup can
    // see the part as gone.
    world().Destroy(*(*parts)[1]);
    frame();
    log_.Clear();
    parts = m.GetElementsT<engine::Component>("btn_ok");
    ASSERT_TRUE(parts.has_value());
    // The list keeps its length, so the parts after a removed one would keep their indexes.
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_NE((*parts)[0], nullptr);
    EXPECT_EQ((*parts)[1], nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"PopupConfirm with elementId btn_ok has null element at index: 1"});
}

TEST_F(PrefabModuleTest, GetElementsFillsEveryPairOnItsOwn) {
    PrefabModule& m = Popup();
    engine::Text* title = nullptr;
    engine::Button *ok = nullptr, *cancel = nullptr;
    engine::Image* panel = nullptr;
    engine::Button* missing = reinterpret_cast<engine::Button*>(&m);  // must be overwritten with none
    // Arguments come in pairs of a pointer to fill and its id. The unknown id stands in the
    // middle, so the pairs after it prove that one failure doesn't stop the rest.
    m.GetElements(title, "txt_title", ok, "btn_ok", missing, "btn_help", cancel, "btn_cancel", panel,
                  "img_panel");
    EXPECT_NE(title, nullptr);
    EXPECT_NE(ok, nullptr);
    EXPECT_NE(cancel, nullptr);
    EXPECT_NE(panel, nullptr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"PopupConfirm : elementId btn_help not found!"});
    EXPECT_EQ(log_.Lines().size(), 1u);
}

TEST_F(PrefabModuleTest, LoaderLoadsItsTemplateOnItsFirstFrame) {
    auto& host = world().CreateObject("host");
    auto& loader = host.AddComponent<corelib::PrefabLoader>();
    // The id is set before the first frame, which is when the loader reads it; until then its view
    // is empty.
    loader.id = "Popup - Confirm";
    EXPECT_FALSE(loader.view);
    frame();
    ASSERT_TRUE(loader.view);
    EXPECT_EQ(loader.view->gameObject().parent(), &host);
    EXPECT_EQ(host.children().size(), 1u);
    frame();
    EXPECT_EQ(host.children().size(), 1u) << "only on the first frame";
}

TEST_F(PrefabModuleTest, ElementTablesAndLoaderIdsAreCheckedWhenTemplatesLoad) {
    struct Case {
        const char* root;
        const char* pointerAndReason;
    };
    // Each expected text is a JSON pointer to the faulty spot, then the reason. References are
    // written as an object path, "M/Nope", or as a path and a component type, "M:Button". An
    // unknown key is named in the pointer itself, a bad reference by its index in the component
    // list.
    const Case cases[] = {
        {R"({"name": "M", "components": [{"type": "PrefabModule", "fields": {"lstElement": [
             {"id": "x", "component": ["M/Nope"]}]}}]})",
         "/root/components/0/fields/lstElement/0/component/0: no object at path 'M/Nope' in this tree"},
        {R"({"name": "M", "components": [{"type": "PrefabModule", "fields": {"lstElement": [
             {"id": "x", "component": ["M:Button"]}]}}]})",
         "/root/components/0/fields/lstElement/0/component/0: object 'M' has no Button"},
        {R"({"name": "M", "components": [{"type": "PrefabModule", "fields": {"lstElement": [
             {"id": "x", "parts": []}]}}]})",
         "/root/components/0/fields/lstElement/0/parts: unknown key 'parts' of an element"},
        {R"({"name": "M", "components": [{"type": "PrefabLoader", "fields": {"id": "Screen - Gone"}}]})",
         "/root/components/0/fields/id: unknown template 'Screen - Gone'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointerAndReason);
        // Each case gets its own context, with the component types registered again before
        // loading, so nothing carries over from the case before.
        engine::Context fresh;
        corelib::RegisterComponents();
        auto file = TempFolder() / "Bad.json";
        // The file name is the same for each case, so the new text replaces the old and the folder
        // yields exactly one error.
        ASSERT_TRUE(engine::WriteFileAtomic(file, std::string(R"({"root": )") + c.root + "}"));
        auto errors = engine::Templates::Current().LoadFolder(TempFolder());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(std::string(errors[0].what()), file.string() + ": " + c.pointerAndReason);
        fresh.world().Clear();
    }
}

}  // namespace
