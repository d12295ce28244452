#include "game/screens/components.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "engine/render/camera.h"
#include "engine/render/world_shape.h"
#include "game/screens/view_loading.h"

namespace game {
namespace {

using engine::FieldKind;
using engine::FieldValue;

engine::Color ColorOf(FieldValue& v) {
    glm::vec4 c = v.Color();
    return {c.r, c.g, c.b, c.a};
}

// An enumeration written by name, in declaration order.
template <class E>
E Named(FieldValue& v, std::initializer_list<const char*> names) {
    std::string text = v.String();
    int i = 0;
    for (const char* n : names) {
        if (text == n) return static_cast<E>(i);
        ++i;
    }
    throw std::runtime_error("unknown value '" + text + "'");  // placed at the field by the loader
}

void RegisterWorldTypes(engine::ComponentRegistry& registry) {
    using namespace engine;
    registry.AddDeclared<WorldShape>("WorldShape", [](ComponentType<WorldShape>& t) {
        t.Custom("kind", FieldKind::String,
                 [](WorldShape& s, FieldValue& v) {
                     s.kind = Named<ShapeKind>(v, {"Line", "Quad", "Circle", "Capsule", "Polygon"});
                 })
            .Custom("color", FieldKind::Color, [](WorldShape& s, FieldValue& v) { s.color = ColorOf(v); })
            .Custom("points", FieldKind::List,
                    [](WorldShape& s, FieldValue& v) {
                        s.points.clear();
                        for (auto& item : v.Items()) s.points.push_back(glm::vec3(item->Vector(3)));
                    })
            .Field("width", &WorldShape::width)
            .Field("radius", &WorldShape::radius)
            .Field("size", &WorldShape::size)
            .Field("sortBias", &WorldShape::sortBias);
    });
    registry.AddDeclared<Camera>("Camera", [](ComponentType<Camera>& t) {
        t.Custom("projection", FieldKind::String,
                 [](Camera& c, FieldValue& v) {
                     c.projection = Named<Projection>(v, {"Perspective", "Orthographic"});
                 })
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("nearClip", &Camera::nearClip)
            .Field("farClip", &Camera::farClip)
            .Field("depth", &Camera::depth)
            .Custom("clear", FieldKind::String,
                    [](Camera& c, FieldValue& v) {
                        c.clear = Named<CameraClear>(v, {"SolidColor", "Nothing"});
                    })
            .Custom("backgroundColor", FieldKind::Color,
                    [](Camera& c, FieldValue& v) { c.backgroundColor = ColorOf(v); });
    });
}

}  // namespace

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Add<ViewLoading>("ViewLoading");
    RegisterWorldTypes(registry);
}

void RegisterScreenComponents() {
    RegisterScreenComponents(engine::Context::Current().Get<engine::ComponentRegistry>());
}

}  // namespace game
