/*
 * Builds object trees from JSON text and checks what comes out: names, transforms, field values,
 * resolved paths and wake state, or the exact error when the text is faulty. A build creates the
 * objects, sets fields and resolves paths before it wakes components, and several tests depend on
 * that order. A failed build throws a ContentError whose file, pointer and reason are compared
 * separately.
 */
#include <glm/gtc/quaternion.hpp>

#include "content_fixture.h"
#include "engine/core/world.h"

namespace {

using content_test::ContentTest;
using content_test::Probe;
using content_test::Target;

TEST_F(ContentTest, BuildsObjectsAndBindsEveryFieldKindBeforeAwake) {
    // Hero refers to Dummy, which comes later in the text, so paths can't be resolved until all
    // the objects exist. The text is an array and gives one root per entry; other tests pass a
    // single object instead.
    auto built = Build(R"([
      {"name": "Hero", "tag": "Player", "layer": 3,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"type": "Probe", "fields": {
          "speed": 2.5, "count": 7, "flag": true, "label": "run", "offset": [0, 1, 0],
          "colour": "#FF800080", "money": "Game.Money", "screen": "screen_main",
          "follow": "Hero/Hand", "aim": "Dummy", "look": {"tint": [1, 0, 0], "glow": 0.5}}}],
       "children": [{"name": "Hand", "active": false, "components": [{"type": "Probe"}]}]},
      {"name": "Dummy", "components": [{"type": "Target", "enabled": false}]}
    ])");
    ASSERT_EQ(built.roots.size(), 2u);
    auto* hero = built.roots[0];
    EXPECT_EQ(hero->name(), "Hero");
    EXPECT_EQ(hero->tag, "Player");
    EXPECT_EQ(hero->layer, 3);
    EXPECT_EQ(hero->transform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(hero->transform().localScale, glm::vec3(2));
    // A turn of 90 degrees about y carries +z onto +x. Had the value been taken as radians,
    // forward would point elsewhere.
    glm::vec3 forward = hero->transform().localRotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5) << "rotation is Euler degrees";
    EXPECT_NEAR(forward.z, 0.0f, 1e-5);

    auto* p = hero->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->awoke);
    EXPECT_EQ(p->speedAtAwake, 2.5f) << "fields are set before the component wakes";
    EXPECT_TRUE(p->followSetAtAwake) << "paths are resolved before the component wakes";
    EXPECT_EQ(p->count, 7);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "run");
    EXPECT_EQ(p->offset, glm::vec3(0, 1, 0));
    // The digits are red, green, blue, alpha: FF is 255 and gives 1, 80 is 128 and gives 128/255,
    // 00 gives 0, and the last 80 is the alpha.
    EXPECT_EQ(p->colour, glm::vec4(1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f));
    EXPECT_EQ(p->money, ctx_.Get<engine::Assets>().Find("Game.Money"));
    EXPECT_EQ(p->screen.id, "screen_main");
    // Hand is inactive, yet the path still finds it.
    EXPECT_EQ(p->follow.get(), hero->FindChild("Hand"));
    EXPECT_EQ(p->aim.get(), built.roots[1]->GetComponent<Target>());
    // Three numbers are enough for a colour; the alpha is then set to 1, not left at the 0 the
    // member starts with.
    EXPECT_EQ(p->look.tint, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(p->look.glow, 0.5f);

    auto* hand = hero->FindChild("Hand");
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(hand->GetComponent<Probe>()->awoke) << "an inactive child stays asleep";
    // Starting disabled doesn't keep the component from being bound to aim above.
    EXPECT_FALSE(built.roots[1]->GetComponent<Target>()->enabled());
    // The build also reports which template ids the tree mentions and where, so a caller can check
    // them later. Hero's screen is the one mention here.
    ASSERT_EQ(built.templates.size(), 1u);
    EXPECT_EQ(built.templates[0].id, "screen_main");
    EXPECT_EQ(built.templates[0].pointer, "/0/components/0/fields/screen");
}

TEST_F(ContentTest, InactiveRootIsBuiltButNotWoken) {
    auto built = Build(R"({"name": "Menu", "active": false, "components": [{"type": "Probe"}]})");
    ASSERT_EQ(built.roots.size(), 1u);
    EXPECT_FALSE(built.roots[0]->activeSelf());
    EXPECT_FALSE(built.roots[0]->GetComponent<Probe>()->awoke);
    // Activating the root is what wakes its components for the first time.
    built.roots[0]->SetActive(true);
    EXPECT_TRUE(built.roots[0]->GetComponent<Probe>()->awoke);
}

TEST_F(ContentTest, TreeUnderAParentResolvesPathsInsideTheTreeOnly) {
    auto& holder = world().CreateObject("Holder");
    // Exists in the world but not in the tree, so the second build below must not find it, even
    // though a search by name in the world would.
    world().CreateObject("Outside");
    auto built = Build(R"({"name": "Panel", "children": [{"name": "Button"}],
                           "components": [{"type": "Probe", "fields": {"follow": "Panel/Button"}}]})",
                       &holder);
    ASSERT_EQ(built.roots.size(), 1u);
    EXPECT_EQ(built.roots[0]->parent(), &holder);
    EXPECT_EQ(built.roots[0]->GetComponent<Probe>()->follow.get(), built.roots[0]->FindChild("Button"));

    // The refusal is about scope: a tree's paths begin at its own roots, here "P2", and neither
    // the parent nor its neighbours count.
    EXPECT_THROW(
        Build(R"({"name": "P2", "components": [{"type": "Probe", "fields": {"follow": "Outside"}}]})",
              &holder),
        engine::ContentError);
}

// One faulty text with the place and the reason expected for it; label is shown when a case fails.
struct BadCase {
    const char* label;
    const char* json;
    const char* pointer;
    const char* reason;
};

// Pointers count array entries from 0 and name object keys, so "/0/components/0/fields/speed" is
// the speed of the first component of the first object. A nested field has slashes in the pointer
// but a dot in the reason: ".../look/glo" against 'look.glo'. The count 9000000000 is refused
// because a 32-bit int ends at 2147483647.
const BadCase kBad[] = {
    {"unknown type", R"([{"name": "A", "components": [{"type": "Probee"}]}])", "/0/components/0/type",
     "unknown component type 'Probee'"},
    {"unknown field", R"([{"name": "A", "components": [{"type": "Probe", "fields": {"sped": 1}}]}])",
     "/0/components/0/fields/sped", "unknown field 'sped' of Probe"},
    {"unknown nested field",
     R"([{"name": "A", "components": [{"type": "Probe", "fields": {"look": {"glo": 1}}}]}])",
     "/0/components/0/fields/look/glo", "unknown field 'look.glo' of Probe"},
    {"unknown asset",
     R"([{"name": "A", "components": [{"type": "Probe", "fields": {"money": "Game.Mony"}}]}])",
     "/0/components/0/fields/money", "unknown asset 'Game.Mony'"},
    {"asset of another type",
     R"([{"name": "A", "components": [{"type": "Probe", "fields": {"money": "Sfx.Shot"}}]}])",
     "/0/components/0/fields/money", "asset 'Sfx.Shot' is not of the field's type"},
    {"path to nothing",
     R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"follow": "A/C"}}]}]}])",
     "/0/children/0/components/0/fields/follow", "no object at path 'A/C' in this tree"},
    {"path to an object without the component",
     R"([{"name": "A", "components": [{"type": "Probe", "fields": {"aim": "A"}}]}])",
     "/0/components/0/fields/aim", "object 'A' has no component of the field's type"},
    {"number as string", R"([{"name": "A", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}])",
     "/0/components/0/fields/speed", "expected a number, found \"fast\""},
    {"fraction for an integer",
     R"([{"name": "A", "components": [{"type": "Probe", "fields": {"count": 1.5}}]}])",
     "/0/components/0/fields/count", "expected an integer, found 1.5"},
    {"integer out of range",
     R"([{"name": "A", "components": [{"type": "Probe", "fields": {"count": 9000000000}}]}])",
     "/0/components/0/fields/count", "integer 9000000000 out of range"},
    {"short vector", R"([{"name": "A", "components": [{"type": "Probe", "fields": {"offset": [1, 2]}}]}])",
     "/0/components/0/fields/offset", "expected an array of 3 numbers, found [1,2]"},
    {"bad colour", R"([{"name": "A", "components": [{"type": "Probe", "fields": {"colour": "#12345G"}}]}])",
     "/0/components/0/fields/colour", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#12345G\""},
    {"unknown object key", R"([{"name": "A", "chlidren": []}])", "/0/chlidren",
     "unknown key 'chlidren' of an object entry"},
    {"missing name", R"([{"components": []}])", "/0/name", "an object needs a non-empty name"},
    {"bad transform", R"([{"name": "A", "transform": {"position": [0, 0]}}])", "/0/transform/position",
     "expected an array of 3 numbers"},
    {"zero quaternion", R"([{"name": "A", "transform": {"rotation": [0, 0, 0, 0]}}])",
     "/0/transform/rotation", "a rotation quaternion cannot be all zeros"},
    {"custom setter refuses",
     R"([{"name": "A", "components": [{"type": "Probe", "fields": {"mode": "fly"}}]}])",
     "/0/components/0/fields/mode", "mode is walk or run, not fly"},
    {"non-object child", R"([{"name": "A", "children": [3]}])", "/0/children/0",
     "an object entry must be a JSON object, not number"},
};

TEST_F(ContentTest, EveryContentFaultIsOneErrorNamingFileAndJsonPath) {
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.label);
        // Caught by hand because the parts of the exception are compared; ADD_FAILURE marks the
        // case failed if Build() returns normally.
        try {
            Build(c.json);
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.file(), "test.json");
            EXPECT_EQ(e.pointer(), c.pointer);
            EXPECT_EQ(e.reason(), c.reason);
            // The full text is file, pointer and reason joined by colons, so log lines built from
            // what() carry all three.
            EXPECT_EQ(std::string(e.what()), std::string("test.json: ") + c.pointer + ": " + c.reason);
        }
    }
}

TEST_F(ContentTest, ObjectsNestedDeeperThanSixtyFourAreAContentErrorNotAStackOverflow) {
    // Gives one level more than its argument, because the leaf sits inside the wrappers:
    // nested(63) is 64 deep and allowed, nested(64) is 65 deep and refused.
    auto nested = [](int wrappers) {
        std::string text;
        for (int i = 0; i < wrappers; ++i) text += R"({"name": "a", "children": [)";
        text += R"({"name": "leaf"})";
        for (int i = 0; i < wrappers; ++i) text += "]}";
        return text;
    };
    EXPECT_NO_THROW(Build(nested(63)));
    // 64 is the first count over the limit. 20000 checks that the builder stops there and doesn't
    // descend the whole way.
    for (int wrappers : {64, 20000}) {
        SCOPED_TRACE(wrappers);
        try {
            Build(nested(wrappers));
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.reason(), "objects nested more than 64 deep");
        }
    }
}

TEST_F(ContentTest, AFailedTreeWakesNothingAndIsRemoved) {
    // Good is valid and comes first, so it has been built by the time Bad's path fails. It must
    // still not wake, because waking waits for the whole tree.
    EXPECT_THROW(Build(R"([{"name": "Good", "components": [{"type": "Probe"}]},
                           {"name": "Bad", "components": [{"type": "Probe", "fields": {"follow": "Nowhere"}}]}])"),
                 engine::ContentError);
    // Find() already skips the object, while roots() still lists it until the next frame removes
    // it.
    auto* good = world().Find("Good");
    EXPECT_EQ(good, nullptr) << "already marked for removal";
    // Guards the roots()[0] in the next check.
    ASSERT_FALSE(world().roots().empty());
    EXPECT_FALSE(world().roots()[0]->GetComponent<Probe>()->awoke);
    frame();
    EXPECT_TRUE(world().roots().empty());
}

TEST_F(ContentTest, NullLeavesAssetAndObjectFieldsEmpty) {
    auto built = Build(R"({"name": "A", "components": [{"type": "Probe",
                           "fields": {"money": null, "follow": null, "screen": null}}]})");
    auto* p = built.roots[0]->GetComponent<Probe>();
    EXPECT_EQ(p->money, nullptr);
    EXPECT_FALSE(p->follow);
    EXPECT_TRUE(p->screen.empty());
    // A null screen names no template, so nothing is reported for checking.
    EXPECT_TRUE(built.templates.empty());
}

TEST_F(ContentTest, TemplateIdsAreCheckedWhenTemplatesAreKnown) {
    // Installs the check on the fixture's context. Once it is set, the build asks it about
    // template ids and turns a false answer into an error, where the first test in this file had
    // its id merely listed.
    ctx_.Get<engine::ContentChecks>().templateExists = [](std::string_view id) {
        return id == "screen_main";
    };
    EXPECT_NO_THROW(
        Build(R"({"name": "A", "components": [{"type": "Probe", "fields": {"screen": "screen_main"}}]})"));
    try {
        Build(R"({"name": "B", "components": [{"type": "Probe", "fields": {"screen": "screen_mian"}}]})");
        ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.reason(), "unknown template 'screen_mian'");
    }
}

// A second component type, needed to try registering an already taken name.
struct Other : engine::Component {};

TEST_F(ContentTest, RegistryRefusesANameForTwoTypes) {
    auto& reg = ctx_.Get<engine::ComponentRegistry>();
    // Name and type must pair one to one. Repeating the pair made by the fixture is accepted, but
    // a new type under the old name and the old type under a new name both throw.
    EXPECT_NO_THROW(reg.Add<Probe>("Probe")) << "the same registration again is harmless";
    EXPECT_THROW(reg.Add<Other>("Probe"), std::logic_error);
    EXPECT_THROW(reg.Add<Probe>("Probe2"), std::logic_error);
    ASSERT_NE(reg.Find("Probe"), nullptr);
    // The kind follows from the member's type: a float is a Number, a weak reference to a
    // component an ObjectPath, and a pointer to an asset type an Asset.
    EXPECT_EQ(reg.Find("Probe")->FindField("look.glow")->kind, engine::FieldKind::Number);
    EXPECT_EQ(reg.Find("Probe")->FindField("aim")->kind, engine::FieldKind::ObjectPath);
    EXPECT_EQ(reg.Find("Probe")->FindField("money")->kind, engine::FieldKind::Asset);
}

}  // namespace
