// Test components with one field of every kind, a couple of named assets,
// and a helper that builds a tree from JSON text.
#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/content/registry.h"
#include "engine/content/tree.h"
#include "engine/core/assets.h"
#include "support/game_test.h"

namespace content_test {

// Money and Sound are separate types so that a field of one can be offered an asset of the other
// and must refuse it.
struct Money : engine::Object {
    using Object::Object;
};
struct Sound : engine::Object {
    using Object::Object;
};

// Carries no data; it gives typed references a component to find, or to miss.
struct Target : engine::Component {};

// A nested struct. Its members are declared under dotted names such as "look.glow" and written in
// JSON as an object inside "look".
struct Look {
    glm::vec4 tint{0.0f};
    float glow = 0;
};

// Remembers what its fields held when it woke.
struct Probe : engine::Component {
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0.0f};
    glm::vec4 colour{0.0f};
    Money* money = nullptr;
    engine::TemplateId screen;
    engine::WeakRef<engine::SceneObject> follow;
    engine::WeakRef<Target> aim;
    Look look;

    bool awoke = false;
    // Starts at -1, unlike speed's default of 0, so a component that never woke can be told from
    // one that woke with no speed set.
    float speedAtAwake = -1;
    bool followSetAtAwake = false;
    void Awake() override {
        awoke = true;
        speedAtAwake = speed;
        followSetAtAwake = static_cast<bool>(follow);
    }

    // Ties the JSON names to members. "mode" has no member of its own: it checks the text and
    // stores it in label, and the exception it throws surfaces as the reason of a ContentError at
    // that field.
    static void Declare(engine::ComponentType<Probe>& t) {
        t.Field("speed", &Probe::speed)
            .Field("count", &Probe::count)
            .Field("flag", &Probe::flag)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Color("colour", &Probe::colour)
            .Field("money", &Probe::money)
            .Field("screen", &Probe::screen)
            .Field("follow", &Probe::follow)
            .Field("aim", &Probe::aim)
            .Color("look.tint", &Probe::look, &Look::tint)
            .Field("look.glow", &Probe::look, &Look::glow)
            .Custom("mode", engine::FieldKind::String, [](Probe& p, engine::FieldValue& v) {
                std::string m = v.String();
                if (m != "walk" && m != "run") throw std::invalid_argument("mode is walk or run, not " + m);
                p.label = m;
            });
    }
};

class ContentTest : public testing_support::GameTest {
protected:
    // Registration has to come before Build(), which looks up component types and assets by these
    // names.
    ContentTest() {
        auto& reg = ctx_.Get<engine::ComponentRegistry>();
        reg.Add<Probe>("Probe");
        reg.Add<Target>("Target");
        ctx_.Get<engine::Assets>().Add(std::make_unique<Money>("Game.Money"));
        ctx_.Get<engine::Assets>().Add(std::make_unique<Sound>("Sfx.Shot"));
    }
    // Errors will name "test.json", with pointers that start at the top of the text. Without a
    // parent the built objects become roots of the world.
    engine::BuiltTree Build(const std::string& text, engine::SceneObject* parent = nullptr) {
        return engine::BuildTree(nlohmann::json::parse(text), parent, {"test.json", ""});
    }
};

}  // namespace content_test
