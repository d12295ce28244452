/*
 * Flattens the scene's canvases into one back-to-front list of graphics, then draws that list
 * forwards and hit-tests it backwards, so what is seen on top is also what is tapped first. Layout
 * rebuilds the list: Visit carries rectangle, transform, alpha, tap blocking and clip down the
 * hierarchy and files the graphics into per-canvas groups, which are then sorted and joined. Taps
 * arrive through the input handler; a down stores a Press for its pointer, and later moves and the
 * up are judged against that Press rather than against what lies under the pointer alone.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/anim/properties.h"
#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

UiSystem& UiSystem::Current() {
    return Context::Current().Get<UiSystem>();
}
namespace {

// A graphic without a canvas, or whose nearest canvas object has no enabled raycaster, is drawn
// but takes no taps.
bool HasEnabledRaycaster(const Canvas* canvas) {
    if (!canvas) return false;
    for (auto* r : canvas->gameObject().GetComponents<GraphicRaycaster>())
        if (r->enabled()) return true;
    return false;
}

// Screen space (y up) to renderer pixels (y down).
shapes::Affine2 ToPixels(const shapes::Affine2& screen) {
    // With a height of 960, a point at y 100 above the bottom comes out at 960 - 100 = 860 below
    // the top.
    shapes::Affine2 flip{{1, 0}, {0, -1}, {0, Graphics::ScreenSize().y}};
    return Compose(flip, screen);
}

// The first live handler of that kind up from the graphic.
template <class H>
H* HandlerFor(Graphic* g) {
    // The search starts at the graphic's own object, and a disabled handler is passed over in
    // favour of one further up.
    for (SceneObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}

// Handlers are looked up again at each use, since one may be destroyed or disabled between the
// down and a later event.
template <class H>
H* Live(const WeakRef<Component>& ref) {
    Component* c = ref.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

// The screen rect (y up) a laid-out rect covers, as its corners' bounds.
RectF ScreenBounds(const RectF& local, const shapes::Affine2& toScreen) {
    glm::vec2 a = toScreen.Apply({local.x, local.y}),
              b = toScreen.Apply({local.x + local.w, local.y + local.h});
    // A negative scale swaps the corners, so they are put in order before the size is taken.
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectF Intersect(const RectF& a, const RectF& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet get size 0 rather than a negative one: spans 0..100 and 150..200
    // give x0 150, x1 100 and width 0, which Draw then skips.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The animator drives these by name ("Image" "color", "Image" "fill", ...).
void RegisterAnimProperties() {
    auto& props = AnimProperties::Current();
    // The first entry stands for all four, so making another UiSystem does not register them
    // twice.
    if (props.Find("Image", "color")) return;
    auto toVec = [](const Color& c) { return glm::vec4(c.r, c.g, c.b, c.a); };
    props.RegisterComponent<Image>(
        "Image", "color", 4,
        [](Image& i, const glm::vec4& v) {
            i.color = {v.x, v.y, v.z, v.w};
        },
        [toVec](Image& i) { return toVec(i.color); });
    props.RegisterComponent<Image>(
        "Image", "fill", 1, [](Image& i, const glm::vec4& v) { i.fillAmount = v.x; },
        [](Image& i) { return glm::vec4(i.fillAmount, 0, 0, 0); });
    props.RegisterComponent<Text>(
        "Text", "color", 4,
        [](Text& t, const glm::vec4& v) {
            t.color = {v.x, v.y, v.z, v.w};
        },
        [toVec](Text& t) { return toVec(t.color); });
    props.RegisterComponent<CanvasGroup>(
        "CanvasGroup", "alpha", 1, [](CanvasGroup& g, const glm::vec4& v) { g.alpha = v.x; },
        [](CanvasGroup& g) { return glm::vec4(g.alpha, 0, 0, 0); });
}

}  // namespace

UiSystem::UiSystem() {
    // Both callbacks capture this, so the ids are kept for the destructor to take them off again.
    inputHandler_ = Input::Current().AddHandler([this](const Tap& t) { HandleTap(t); });
    layer_ = Graphics::Current().AddLayer(100, [this](Renderer& r) { Draw(r); });
    RegisterAnimProperties();
}

UiSystem::~UiSystem() {
    // The context tears its slots down in reverse order of making; both may be gone.
    if (!Context::HasCurrent()) return;
    if (auto* input = Context::Current().Find<Input>()) input->RemoveHandler(inputHandler_);
    if (auto* g = Context::Current().Find<Graphics>()) g->RemoveLayer(layer_);
}

void UiSystem::Visit(SceneObject& o, const RectF& parentRect, const shapes::Affine2& parentToScreen,
                     float alpha, bool blocks, Canvas* canvas, const std::optional<RectF>& parentClip,
                     Group& group, int& sequence) {
    if (!o.activeSelf() || o.destroyed()) return;
    Canvas* own = o.GetComponent<Canvas>();
    RectF rect = parentRect;
    shapes::Affine2 toScreen = parentToScreen;
    auto* rt = o.GetComponent<RectTransform>();
    // Only a canvas with no canvas above it is a root; a nested one is laid out inside its parent
    // like any other element.
    bool root = own && !canvas;
    if (root) {
        glm::vec2 screen = Graphics::ScreenSize();
        if (rt) {
            rt->LayoutAsRoot(screen);
            rect = rt->rect();
            toScreen = rt->toScreen();
        } else {
            rect = {0, 0, screen.x, screen.y};
            toScreen = {};
        }
    } else if (rt) {
        rt->Layout(parentRect, parentToScreen);
        rect = rt->rect();
        toScreen = rt->toScreen();
    }
    // Checked after the layout above, so a disabled canvas still gets a fresh rectangle of its
    // own, while its descendants are neither laid out nor listed.
    if (own && !own->enabled()) return;
    std::optional<RectF> clip = parentClip;
    // The clip is narrowed before this object's graphics are listed, so a mask clips them as well
    // as its children.
    if (auto* mask = o.GetComponent<RectMask>(); mask && mask->enabled()) {
        RectF bounds = ScreenBounds(rect, toScreen);
        clip = clip ? Intersect(*clip, bounds) : bounds;
    }
    for (auto* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Groups multiply down the hierarchy: 0.5 inside 0.5 draws at 0.25. Once one of them stops
        // raycasts, nothing below can turn them back on.
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
    }
    Group* target = &group;
    std::vector<Group> nested;
    // The group's sequence number is taken before the children are visited, so at equal
    // sortingOrder this canvas sorts ahead of those nested in it. The vector holds one entry at
    // most, which keeps the target pointer valid.
    if (own && canvas && own->overrideSorting) {
        // Its own place in the canvas order; filled here, sorted in with the rest.
        nested.push_back({own, own->sortingOrder, sequence++, {}});
        target = &nested.back();
    }
    // Set before the graphics are listed, so those on the canvas object itself belong to this
    // canvas and not to the one above.
    if (own) canvas = own;
    // Own graphics go in before the children's, which puts a parent behind its children and later
    // siblings on top.
    for (auto* g : o.GetComponents<Graphic>())
        if (g->enabled()) target->nodes.push_back({g, rect, toScreen, alpha, blocks, canvas, clip});
    for (auto& child : o.children())
        Visit(*child, rect, toScreen, alpha, blocks, canvas, clip, *target, sequence);
    for (auto& n : nested) groups_.push_back(std::move(n));
}

void UiSystem::Layout() {
    groups_.clear();
    nodes_.clear();
    int sequence = 0;
    for (auto& root : Context::Current().world().roots()) {
        // Canvases are found wherever they start in the scene.
        std::vector<SceneObject*> stack{root.get()};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf() || o->destroyed()) continue;
            if (auto* c = o->GetComponent<Canvas>()) {
                Group g{c, c->sortingOrder, sequence++, {}};
                // Visit appends nested canvases to groups_, which can move its storage. The slot
                // is therefore reserved and found again by index, and the group is filled outside
                // the vector.
                groups_.push_back({});
                size_t at = groups_.size() - 1;
                Visit(*o, {}, {}, 1.0f, true, nullptr, std::nullopt, g, sequence);
                groups_[at] = std::move(g);
                // Visit has covered the whole subtree, so the search does not go below a canvas.
                continue;
            }
            // Pushed last to first so that the first child is popped first, which keeps sequence
            // numbers in scene order.
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(it->get());
        }
    }
    // Canvases with orders 0, 5, 0 in scene order draw as first, third, second: equal orders fall
    // back to the sequence.
    std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (auto& g : groups_) nodes_.insert(nodes_.end(), g.nodes.begin(), g.nodes.end());
}

void UiSystem::Draw(Renderer& r) {
    // Rebuilding here picks up changes made since the last layout, and the node pointers are fresh
    // when they are used.
    Layout();
    const float height = Graphics::ScreenSize().y;
    std::optional<RectF> current;
    for (auto& n : nodes_) {
        if (n.alpha <= 0) continue;
        if (n.clip && n.clip->w * n.clip->h <= 0) continue;
        // The clip is renderer state, so it is sent only when it differs from the one in force.
        if (n.clip.has_value() != current.has_value() ||
            (n.clip && (n.clip->x != current->x || n.clip->y != current->y || n.clip->w != current->w ||
                        n.clip->h != current->h))) {
            current = n.clip;
            // Renderer pixels are y down.
            std::optional<RectF> pixels;
            // The top edge in pixels is the height less the rectangle's upper edge: y 100 and h
            // 200 on a height of 960 give 960 - 100 - 200 = 660.
            if (current) pixels = RectF{current->x, height - current->y - current->h, current->w, current->h};
            r.SetClip(pixels);
        }
        n.graphic->Draw(r, n.local, ToPixels(n.toScreen), n.alpha);
    }
    // A clip left set would carry over to whatever is drawn after the UI.
    if (current) r.SetClip(std::nullopt);
}

std::vector<Graphic*> UiSystem::RaycastAll(glm::vec2 screen, bool layOut) {
    if (layOut) Layout();
    std::vector<Graphic*> hits;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts || !HasEnabledRaycaster(it->canvas)) continue;
        if (it->clip && !it->clip->Contains(screen)) continue;
        // The point is taken back into the graphic's own space, so rotated and scaled elements are
        // tested against their plain rectangle.
        glm::vec2 local = Inverse(it->toScreen).Apply(screen);
        if (it->graphic->HitTest(it->local, local)) hits.push_back(it->graphic);
    }
    return hits;
}

Graphic* UiSystem::Raycast(glm::vec2 screen, bool layOut) {
    auto hits = RaycastAll(screen, layOut);
    return hits.empty() ? nullptr : hits.front();
}

PointerHandler* UiSystem::HandlerAt(glm::vec2 screen, bool layOut) {
    return HandlerFor<PointerHandler>(Raycast(screen, layOut));
}

void UiSystem::HandleTap(const Tap& tap) {
    if (tap.phase == TapPhase::Wheel) return Scroll(tap);
    if (tap.phase == TapPhase::Move) return Move(tap);
    Graphic* hit = Raycast(tap.position);
    PointerEvent e{tap.position, tap.pointer, hit};
    PointerHandler* handler = HandlerFor<PointerHandler>(hit);
    if (tap.phase == TapPhase::Down) {
        // A new down replaces any press still stored for this pointer, for instance one whose up
        // never came.
        Press& p = pressed_[tap.pointer];
        p = {};
        p.handler = handler ? dynamic_cast<Component*>(handler) : nullptr;
        if (auto* drag = HandlerFor<DragHandler>(hit)) p.drag = dynamic_cast<Component*>(drag);
        p.start = p.last = tap.position;
        if (handler) handler->OnPointerDown(e);
        return;
    }
    auto it = pressed_.find(tap.pointer);
    // An up without a stored down has nothing to release or click.
    if (it == pressed_.end()) return;
    Press p = it->second;
    // Removed before the callbacks run, so the press is over whatever they do.
    pressed_.erase(it);
    if (p.dragging) {
        if (auto* drag = Live<DragHandler>(p.drag)) {
            // The up may lie away from the last move, so the remaining distance is sent as one
            // more drag step before the end. No pointer up follows, since Move released the
            // handler when the drag began.
            e.delta = tap.position - p.last;
            if (e.delta != glm::vec2(0)) drag->OnDrag(e);
            drag->OnEndDrag(e);
        }
        return;
    }
    Component* downOn = p.handler.get();
    auto* pressedHandler = dynamic_cast<PointerHandler*>(downOn);
    if (!pressedHandler) return;
    pressedHandler->OnPointerUp(e);
    // A click needs the up on the handler that took the down.
    if (pressedHandler == handler && downOn->isActiveAndEnabled()) pressedHandler->OnPointerClick(e);
}

void UiSystem::Move(const Tap& tap) {
    auto it = pressed_.find(tap.pointer);
    if (it == pressed_.end()) return;
    Press& p = it->second;
    // Without a live drag handler a press stays a press however far it moves, and can still click.
    auto* drag = Live<DragHandler>(p.drag);
    if (!drag) return;
    PointerEvent e{tap.position, tap.pointer, nullptr};
    if (!p.dragging) {
        // Measured from the down, not from the last move, so many small steps add up to a drag.
        if (glm::length(tap.position - p.start) < kDragThreshold) return;
        p.dragging = true;
        // The press gives way to the drag: released now, never clicked.
        if (auto* pressed = Live<PointerHandler>(p.handler)) pressed->OnPointerUp(e);
        p.handler = nullptr;
        // The drag begins where the pointer went down, and last still holds that point. If a move
        // from (100, 100) to (100, 130) starts the drag, OnBeginDrag gets (100, 100) and the first
        // OnDrag a delta of (0, 30).
        e.position = p.start;
        drag->OnBeginDrag(e);
        e.position = tap.position;
    }
    e.delta = tap.position - p.last;
    p.last = tap.position;
    drag->OnDrag(e);
}

void UiSystem::Scroll(const Tap& tap) {
    // The wheel goes by what is under the pointer now and leaves any press alone.
    Graphic* hit = Raycast(tap.position);
    if (auto* scroll = HandlerFor<ScrollHandler>(hit)) {
        PointerEvent e{tap.position, tap.pointer, hit};
        e.wheel = tap.wheel;
        scroll->OnScroll(e);
    }
}

}  // namespace engine
