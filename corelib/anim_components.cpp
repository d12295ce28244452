/*
 * Teaches a content registry how to fill the animation components from template data. Members that
 * can be read as they stand are bound by name to a member pointer, while controllers and lists go
 * through custom readers that convert the value themselves. References to other scene objects are
 * handed to Path with a callback, which stores the object or component it receives and returns an
 * error text, empty for success. Those callbacks hold a reference to the component and an index
 * into its list, so the list must have its full size before they are created.
 */
#include "corelib/anim_components.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/constraints.h"
#include "engine/content/registry.h"

namespace corelib {

void RegisterAnimComponents(engine::ComponentRegistry& registry) {
    using namespace engine;
    registry.AddDeclared<Animator>("Animator", [](ComponentType<Animator>& t) {
        // The controller is read (and checked) when the template is, so a
        // broken controller fails the template at load, naming both files.
        t.Custom("controller", FieldKind::String, [](Animator& a, FieldValue& v) {
             std::string name = v.String();
             std::string error;
             // Get returns null on failure and may put a reason in error. The generic message with
             // the controller's name is used when that reason is empty, so the failure always
             // carries some text.
             auto controller = AnimatorControllers::Get(name, &error);
             if (!controller)
                 v.Fail(error.empty() ? "animator controller '" + name + "' did not load" : error);
             a.SetController(controller);
         }).Field("speed", &Animator::speed);
    });
    registry.AddDeclared<Rig>("Rig", [](ComponentType<Rig>& t) { t.Field("weight", &Rig::weight); });
    registry.AddDeclared<RigBuilder>("RigBuilder", [](ComponentType<RigBuilder>& t) {
        t.Custom("layers", FieldKind::List, [](RigBuilder& b, FieldValue& v) {
            auto items = v.Items();
            // Sizes the list in one go and resets every layer to its defaults, so slot i exists
            // when the path callback writes to it.
            b.layers.assign(items.size(), {});
            for (size_t i = 0; i < items.size(); ++i) {
                auto active = items[i]->Member("active");
                // A layer that gives no value for active counts as active; the null test comes
                // first so that Bool() is not asked of a null value.
                b.layers[i].active = active->IsNull() || active->Bool();
                auto rig = items[i]->Member("rig");
                rig->Path([&b, i](SceneObject& o) -> std::string {
                    // The path names an object, but the layer needs the Rig on it. An object
                    // without one is reported by name and the layer's rig is left unset.
                    Rig* r = o.GetComponent<Rig>();
                    if (!r) return "object '" + o.name() + "' has no Rig";
                    b.layers[i].rig = r;
                    return {};
                });
            }
        });
    });
    registry.AddDeclared<AimConstraint>("AimConstraint", [](ComponentType<AimConstraint>& t) {
        t.Field("constrained", &AimConstraint::constrained)
            .Custom("sources", FieldKind::List,
                    [](AimConstraint& a, FieldValue& v) {
                        auto items = v.Items();
                        a.sources.assign(items.size(), {});
                        for (size_t i = 0; i < items.size(); ++i) {
                            auto w = items[i]->Member("weight");
                            // A source without a weight gets full weight 1.0, while an explicit 0
                            // is kept as 0.
                            a.sources[i].weight = w->IsNull() ? 1.0f : static_cast<float>(w->Number());
                            // Any object will do as a source, so this callback has no failure case
                            // and returns the empty text.
                            items[i]->Member("object")->Path([&a, i](SceneObject& o) {
                                a.sources[i].object = &o;
                                return std::string();
                            });
                        }
                    })
            .Field("weight", &AimConstraint::weight)
            .Field("aimAxis", &AimConstraint::aimAxis)
            .Field("upAxis", &AimConstraint::upAxis)
            .Field("worldUp", &AimConstraint::worldUp)
            .Field("offset", &AimConstraint::offset)
            .Field("maxAngle", &AimConstraint::maxAngle);
    });
    // Nothing here needs converting, so each field binds straight to its member. The quoted names
    // are the keys templates use; renaming one breaks the templates that set it.
    registry.AddDeclared<TwoBoneIKConstraint>(
        "TwoBoneIKConstraint", [](ComponentType<TwoBoneIKConstraint>& t) {
            t.Field("root", &TwoBoneIKConstraint::root)
                .Field("mid", &TwoBoneIKConstraint::mid)
                .Field("tip", &TwoBoneIKConstraint::tip)
                .Field("target", &TwoBoneIKConstraint::target)
                .Field("hint", &TwoBoneIKConstraint::hint)
                .Field("weight", &TwoBoneIKConstraint::weight)
                .Field("targetPositionWeight", &TwoBoneIKConstraint::targetPositionWeight)
                .Field("targetRotationWeight", &TwoBoneIKConstraint::targetRotationWeight);
        });
}

}  // namespace corelib
