/*
 * Tells the component registry which fields of the engine's camera, shape, particle and UI
 * components can be set from content, and how each is read. RegisterUiComponents is the entry
 * point and starts with the world components. Colours and enumerations go through Custom, with a
 * lambda that converts the value by ColorOf or Named; Field binds a member directly. The quoted
 * names are what authored content uses, so renaming one means changing that content too.
 */
#include "corelib/ui_components.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/content/registry.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/world_shape.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view.h"

namespace corelib {
namespace {

using engine::FieldKind;
using engine::FieldValue;

// The field value yields a glm vector while the components store engine::Color, so the channels
// are copied one by one, alpha included, without rescaling or clamping.
engine::Color ColorOf(FieldValue& v) {
    glm::vec4 c = v.Color();
    return {c.r, c.g, c.b, c.a};
}

// An enumeration written by name, in declaration order.
template <class E>
E Named(FieldValue& v, std::initializer_list<const char*> names) {
    // The position of the matching name becomes the enum value through a plain cast, so a list
    // must follow its enum from zero without gaps; the compiler cannot notice a mismatch. For
    // ShapeKind, "Circle" is compared third, when i is 2, and the result is ShapeKind(2). The
    // match is exact, so "circle" is refused.
    std::string text = v.String();
    int i = 0;
    for (const char* n : names) {
        if (text == n) return static_cast<E>(i);
        ++i;
    }
    // Failing here, rather than falling back to a default, keeps a misspelt name from silently
    // turning into value 0.
    throw std::runtime_error("unknown value '" + text + "'");  // placed at the field by the loader
}

// The fields Image and Text have in common. It is a template over the graphic type because each
// setter must take the very type being registered, not a shared base.
template <class G>
void GraphicFields(engine::ComponentType<G>& t) {
    t.Custom("color", FieldKind::Color, [](G& g, FieldValue& v) { g.color = ColorOf(v); });
    t.Custom("raycastTarget", FieldKind::Bool, [](G& g, FieldValue& v) { g.raycastTarget = v.Bool(); });
}

void RegisterWorldComponents(engine::ComponentRegistry& registry) {
    using namespace engine;
    registry.AddDeclared<WorldShape>("WorldShape", [](ComponentType<WorldShape>& t) {
        t.Custom("kind", FieldKind::String,
                 [](WorldShape& s, FieldValue& v) {
                     s.kind = Named<ShapeKind>(v, {"Line", "Quad", "Circle", "Capsule", "Polygon"});
                 })
            .Custom("color", FieldKind::Color, [](WorldShape& s, FieldValue& v) { s.color = ColorOf(v); })
            .Custom("points", FieldKind::List,
                    [](WorldShape& s, FieldValue& v) {
                        // Cleared first, so the authored points replace those the shape already
                        // holds instead of being appended to them. An empty list leaves the shape
                        // without points.
                        s.points.clear();
                        for (auto& item : v.Items()) s.points.push_back(glm::vec3(item->Vector(3)));
                    })
            .Field("width", &WorldShape::width)
            .Field("radius", &WorldShape::radius)
            .Field("size", &WorldShape::size)
            .Field("sortBias", &WorldShape::sortBias);
    });
    registry.AddDeclared<ParticleBurst>("ParticleBurst", [](ComponentType<ParticleBurst>& t) {
        t.Field("count", &ParticleBurst::count)
            .Field("speed", &ParticleBurst::speed)
            .Field("lifetime", &ParticleBurst::lifetime)
            .Custom("color", FieldKind::Color, [](ParticleBurst& p, FieldValue& v) { p.color = ColorOf(v); })
            .Custom("endColor", FieldKind::Color,
                    [](ParticleBurst& p, FieldValue& v) { p.endColor = ColorOf(v); })
            .Field("size", &ParticleBurst::size)
            .Field("gravity", &ParticleBurst::gravity)
            .Field("planar", &ParticleBurst::planar)
            .Field("playOnEnable", &ParticleBurst::playOnEnable)
            .Field("seed", &ParticleBurst::seed);
    });
    registry.AddDeclared<Camera>("Camera", [](ComponentType<Camera>& t) {
        t.Custom("projection", FieldKind::String,
                 [](Camera& c, FieldValue& v) {
                     // Perspective gives 0 and Orthographic 1. The setter looks at no other field,
                     // so fieldOfView and orthographicSize are both stored whichever projection is
                     // chosen.
                     c.projection = Named<Projection>(v, {"Perspective", "Orthographic"});
                 })
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("nearClip", &Camera::nearClip)
            .Field("farClip", &Camera::farClip)
            .Field("depth", &Camera::depth)
            .Custom("clear", FieldKind::String,
                    [](Camera& c, FieldValue& v) {
                        // SolidColor gives 0 and Nothing 1; backgroundColor is stored in either
                        // case.
                        c.clear = Named<CameraClear>(v, {"SolidColor", "Nothing"});
                    })
            .Custom("backgroundColor", FieldKind::Color,
                    [](Camera& c, FieldValue& v) { c.backgroundColor = ColorOf(v); });
    });
}

}  // namespace

void RegisterUiComponents(engine::ComponentRegistry& registry) {
    // The world components come in through the same call, so a caller needs only this one function
    // to register everything here.
    RegisterWorldComponents(registry);
    using namespace engine;
    registry.AddDeclared<RectTransform>("RectTransform", [](ComponentType<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
    });
    registry.AddDeclared<Canvas>("Canvas", [](ComponentType<Canvas>& t) {
        t.Field("sortingOrder", &Canvas::sortingOrder).Field("overrideSorting", &Canvas::overrideSorting);
    });
    // The type has no fields to set, but it is still registered so that content can name it;
    // RectMask is handled the same way.
    registry.AddDeclared<GraphicRaycaster>("GraphicRaycaster", [](ComponentType<GraphicRaycaster>&) {});
    registry.AddDeclared<CanvasGroup>("CanvasGroup", [](ComponentType<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    });
    registry.AddDeclared<RectMask>("RectMask", [](ComponentType<RectMask>&) {});
    registry.AddDeclared<Image>("Image", [](ComponentType<Image>& t) {
        // Adds color and raycastTarget. The helper returns nothing, so the image's own fields
        // start a new chain on t.
        GraphicFields(t);
        t.Custom("shape", FieldKind::String,
                 [](Image& i, FieldValue& v) {
                     i.shape = Named<ImageShape>(v, {"Rectangle", "RoundedRectangle", "Ellipse"});
                 })
            .Field("cornerRadius", &Image::cornerRadius)
            .Custom("fillMethod", FieldKind::String,
                    [](Image& i, FieldValue& v) {
                        // The setter only stores the method. Origin, direction and amount are
                        // stored by their own setters without looking at it, so none of them
                        // depends on being read after it.
                        i.fillMethod = Named<FillMethod>(v, {"None", "Horizontal", "Vertical", "Radial"});
                    })
            .Custom("fillOrigin", FieldKind::String,
                    [](Image& i, FieldValue& v) {
                        // "Bottom" comes third and gives FillOrigin(2). Swapping two names here
                        // would still compile but would fill from the wrong edge.
                        i.fillOrigin = Named<FillOrigin>(v, {"Left", "Right", "Bottom", "Top"});
                    })
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("fillAmount", &Image::fillAmount)
            .Custom("sprite", FieldKind::String, [](Image& i, FieldValue& v) { i.sprite = v.String(); });
    });
    registry.AddDeclared<Text>("Text", [](ComponentType<Text>& t) {
        GraphicFields(t);
        t.Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("bold", &Text::bold)
            .Field("wrap", &Text::wrap)
            .Custom("alignment", FieldKind::String, [](Text& x, FieldValue& v) {
                // The names run row by row from the top, three columns to a row, so the value is
                // row * 3 + column: "MiddleRight" is row 1, column 2, which gives 5. A name
                // inserted in the middle would shift all those after it.
                x.alignment = Named<TextAnchor>(
                    v, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "LowerLeft", "LowerCenter", "LowerRight"});
            });
    });
    registry.AddDeclared<Button>("Button", [](ComponentType<Button>& t) {
        t.Field("interactable", &Button::interactable)
            .Field("targetGraphic", &Button::targetGraphic)
            .Custom("normalColor", FieldKind::Color,
                    [](Button& b, FieldValue& v) { b.normalColor = ColorOf(v); })
            .Custom("pressedColor", FieldKind::Color,
                    [](Button& b, FieldValue& v) { b.pressedColor = ColorOf(v); })
            .Custom("disabledColor", FieldKind::Color,
                    [](Button& b, FieldValue& v) { b.disabledColor = ColorOf(v); })
            .Field("pressedScale", &Button::pressedScale)
            .Field("lookDuration", &Button::lookDuration);
    });
    registry.AddDeclared<View>("View", [](ComponentType<View>& t) {
        t.Field("viewName", &View::viewName)
            .Custom("animation", FieldKind::String,
                    [](View& view, FieldValue& v) {
                        // None gives 0, Fade 1 and Pop 2. Showing and hiding share this one
                        // animation but have separate durations.
                        view.animation = Named<ViewAnimation>(v, {"None", "Fade", "Pop"});
                    })
            .Field("showDuration", &View::showDuration)
            .Field("hideDuration", &View::hideDuration)
            .Field("startShown", &View::startShown);
    });
}

}  // namespace corelib
