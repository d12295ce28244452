/*
 * Loads folders of template files and instantiates them by id, checking the copies, the references
 * inside them and the errors for bad files. A test writes its files first, then calls
 * LoadFolder(), which returns the errors it met, and only then asks for copies. Holder adds a
 * reference bound through a callback, so both whole objects and typed components can be targets.
 */
#include "engine/content/templates.h"

#include "content_fixture.h"
#include "engine/core/files.h"
#include "engine/core/world.h"

namespace {

using content_test::ContentTest;
using content_test::Probe;
using engine::LogLevel;

// Holds one object reference, read the way element tables read theirs.
struct Holder : engine::Component {
    engine::Object* ref = nullptr;
    static void Declare(engine::ComponentType<Holder>& t) {
        // The callback receives the object or component the path resolves to, so it may be stored
        // as it is; a JSON null leaves ref at nullptr. The lambda holds the Holder by reference,
        // so the component has to outlive the binding.
        t.Custom("ref", engine::FieldKind::ObjectPath, [](Holder& h, engine::FieldValue& v) {
            engine::BindReference(v, [&h](engine::Object* o) {
                h.ref = o;
                return std::string();
            });
        });
    }
};

class TemplatesTest : public ContentTest {
protected:
    // Runs after ContentTest's constructor, which has already registered Probe and Target, so
    // Holder is an addition to those.
    TemplatesTest() { ctx_.Get<engine::ComponentRegistry>().Add<Holder>("Holder"); }
    engine::Templates& templates() { return engine::Templates::Current(); }
    void Write(const std::string& file, const std::string& text) {
        ASSERT_TRUE(engine::WriteFileAtomic(TempFolder() / file, text));
    }
};

TEST_F(TemplatesTest, FoundByExactIdAndCopiedAfreshUnderTheParent) {
    // The screen field names a template that lives in the other file, so loading has to accept
    // references between files of one folder. This file declares no id and goes by its file name,
    // "Screen - A".
    Write("Screen - A.json", R"({"root": {"name": "A", "components": [
        {"type": "Probe", "fields": {"speed": 2, "screen": "Item - B"}}]}})");
    Write("b.json", R"({"id": "Item - B", "root": {"name": "B", "children": [{"name": "Inner"}]}})");
    EXPECT_TRUE(templates().LoadFolder(TempFolder()).empty());
    // Ids come back sorted, so "Item - B" is first although its file is called b.json.
    EXPECT_EQ(templates().Ids(), (std::vector<std::string>{"Item - B", "Screen - A"}));
    EXPECT_FALSE(templates().Has("b")) << "a declared id replaces the file name";
    EXPECT_FALSE(templates().Has("screen - a")) << "ids are compared exactly";

    auto& parent = world().CreateObject("parent");
    // Occupies index 0, so the two copies must land at 1 and 2.
    world().CreateObject("first child", &parent);
    engine::SceneObject* one = templates().Instantiate("Screen - A", &parent);
    engine::SceneObject* two = templates().Instantiate("Screen - A", &parent);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    ASSERT_EQ(parent.children().size(), 3u);
    EXPECT_EQ(parent.children()[2].get(), two) << "each copy goes last under its parent";
    EXPECT_EQ(one->parent(), &parent);
    Probe* p1 = one->GetComponent<Probe>();
    EXPECT_TRUE(p1->awoke);
    EXPECT_EQ(p1->speedAtAwake, 2);
    // Alters the first copy after it was made; a later copy must still read 2 from the template.
    p1->speed = 9;
    EXPECT_EQ(templates().Instantiate("Screen - A", nullptr)->GetComponent<Probe>()->speed, 2)
        << "a copy shares nothing with the copies before it";

    // The third argument builds the copy inactive. Its components exist and can be fetched, but
    // Awake() hasn't run on them.
    engine::SceneObject* off = templates().Instantiate("Screen - A", &parent, false);
    EXPECT_FALSE(off->activeSelf());
    EXPECT_FALSE(off->GetComponent<Probe>()->awoke) << "a copy built switched off does not wake";

    // An unknown id yields a null pointer and a logged error, so callers have to check the result.
    EXPECT_EQ(templates().Instantiate("Screen - Nope", &parent), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Error, "No template 'Screen - Nope'"));
}

TEST_F(TemplatesTest, ABadTemplateIsOneErrorNamingFileAndPathAndIsLeftOut) {
    struct Case {
        const char* text;
        const char* pointerAndReason;
    };
    // A reference path starts with the root's own name, and a colon introduces a component type.
    // "X:Target" therefore finds X but no such component on it, while "X:Bogus" fails earlier, on
    // the type name itself.
    const Case cases[] = {
        {R"({"root": {"name": "X", "components": [{"type": "Nope"}]}})",
         "/root/components/0/type: unknown component type 'Nope'"},
        {R"({"root": {"name": "X", "components": [{"type": "Probe", "fields": {"sped": 1}}]}})",
         "/root/components/0/fields/sped: unknown field 'sped' of Probe"},
        {R"({"root": {"name": "X", "components": [{"type": "Probe", "fields": {"money": "Game.Nope"}}]}})",
         "/root/components/0/fields/money: unknown asset 'Game.Nope'"},
        {R"({"root": {"name": "X", "components": [{"type": "Probe", "fields": {"screen": "Screen - Gone"}}]}})",
         "/root/components/0/fields/screen: unknown template 'Screen - Gone'"},
        {R"({"root": {"name": "X", "components": [{"type": "Holder", "fields": {"ref": "X/Nope"}}]}})",
         "/root/components/0/fields/ref: no object at path 'X/Nope' in this tree"},
        {R"({"root": {"name": "X", "components": [{"type": "Holder", "fields": {"ref": "X:Target"}}]}})",
         "/root/components/0/fields/ref: object 'X' has no Target"},
        {R"({"root": {"name": "X", "components": [{"type": "Holder", "fields": {"ref": "X:Bogus"}}]}})",
         "/root/components/0/fields/ref: unknown component type 'Bogus' in reference 'X:Bogus'"},
        {R"({"id": "Bad"})", "/root: a template needs one root object entry"},
        {R"({"root": {"name": "X"}, "extra": 1})", "/extra: unknown key 'extra' of a template"},
    };
    // Stays in the folder for all the cases, as the neighbour that must load whatever is wrong
    // with Bad.json.
    Write("Good.json", R"({"root": {"name": "G"}})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointerAndReason);
        engine::Context fresh;  // each case on its own context: its own templates and log
        engine::LogCapture log;
        // The fresh context has none of the fixture's registrations. Target is needed too although
        // no case attaches one: otherwise "X:Target" would be reported as an unknown type and not
        // as missing from X.
        fresh.Get<engine::ComponentRegistry>().Add<Probe>("Probe");
        fresh.Get<engine::ComponentRegistry>().Add<content_test::Target>("Target");
        fresh.Get<engine::ComponentRegistry>().Add<Holder>("Holder");
        Write("Bad.json", c.text);
        std::string file = (TempFolder() / "Bad.json").string();

        auto errors = engine::Templates::Current().LoadFolder(TempFolder());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file(), file);
        EXPECT_EQ(std::string(errors[0].what()), file + ": " + c.pointerAndReason);
        // The log holds exactly one line, the returned error's full text behind a fixed prefix.
        EXPECT_EQ(log.Texts(LogLevel::Error),
                  std::vector<std::string>{std::string("Template not loaded: ") + errors[0].what()});
        EXPECT_FALSE(engine::Templates::Current().Has("Bad"));
        EXPECT_TRUE(engine::Templates::Current().Has("Good")) << "the other templates still load";
        // Empties the world while this case's context is still alive.
        fresh.world().Clear();
    }
}

TEST_F(TemplatesTest, TwoFilesUnderOneIdAndAMissingFolderAreErrors) {
    Write("a.json", R"({"id": "Same", "root": {"name": "A"}})");
    Write("b.json", R"({"id": "Same", "root": {"name": "B"}})");
    // The first file to claim an id keeps it. The second is reported with the path of the holder,
    // and instantiating "Same" still gives object A.
    auto errors = templates().LoadFolder(TempFolder());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].reason(), "template id 'Same' is taken by " + (TempFolder() / "a.json").string());
    EXPECT_EQ(templates().Instantiate("Same", nullptr)->name(), "A");

    EXPECT_EQ(templates().LoadFolder(TempFolder() / "none").size(), 1u);
}

TEST_F(TemplatesTest, ReferencesBindTheObjectOrItsTypedComponentInsideEachCopy) {
    // "R/Aim" asks for the object and "R/Aim:Target" for the component on it. The holder on Aim
    // points at its own sibling component, and null is accepted as no reference.
    Write("Ref.json", R"({"root": {"name": "R", "components": [
        {"type": "Holder", "fields": {"ref": "R/Aim"}}],
        "children": [{"name": "Aim", "components": [{"type": "Target"}, {"type": "Holder", "fields": {"ref": "R/Aim:Target"}}]},
                     {"name": "Empty", "components": [{"type": "Holder", "fields": {"ref": null}}]}]}})");
    ASSERT_TRUE(templates().LoadFolder(TempFolder()).empty());
    // Two copies exist at the same time here. Comparing against the Aim found under each r shows
    // that a reference leads into its own copy and not into the template or the other copy.
    for (int copy = 0; copy < 2; ++copy) {
        engine::SceneObject* r = templates().Instantiate("Ref", nullptr);
        ASSERT_NE(r, nullptr);
        engine::SceneObject* aim = r->FindChild("Aim");
        EXPECT_EQ(r->GetComponent<Holder>()->ref, aim);
        EXPECT_EQ(aim->GetComponent<Holder>()->ref, aim->GetComponent<content_test::Target>());
        EXPECT_EQ(r->FindChild("Empty")->GetComponent<Holder>()->ref, nullptr);
    }
}

}  // namespace
