#include "engine/ui/ui_system.h"

#include <algorithm>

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

bool HasEnabledRaycaster(const Canvas* canvas) {
    if (!canvas) return false;
    for (auto* r : canvas->gameObject().GetComponents<GraphicRaycaster>())
        if (r->enabled()) return true;
    return false;
}

// Screen space (y up) to renderer pixels (y down).
shapes::Affine2 ToPixels(const shapes::Affine2& screen) {
    shapes::Affine2 flip{{1, 0}, {0, -1}, {0, Graphics::ScreenSize().y}};
    return Compose(flip, screen);
}

PointerHandler* HandlerFor(Graphic* g) {
    for (SceneObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}

// The animator drives these by name ("Image" "color", "Image" "fill", ...).
void RegisterAnimProperties() {
    auto& props = AnimProperties::Current();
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
                     float alpha, bool blocks, Canvas* canvas, Group& group, int& sequence) {
    if (!o.activeSelf() || o.destroyed()) return;
    Canvas* own = o.GetComponent<Canvas>();
    RectF rect = parentRect;
    shapes::Affine2 toScreen = parentToScreen;
    auto* rt = o.GetComponent<RectTransform>();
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
    if (own && !own->enabled()) return;
    for (auto* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
    }
    Group* target = &group;
    std::vector<Group> nested;
    if (own && canvas && own->overrideSorting) {
        // Its own place in the canvas order; filled here, sorted in with the rest.
        nested.push_back({own, own->sortingOrder, sequence++, {}});
        target = &nested.back();
    }
    if (own) canvas = own;
    for (auto* g : o.GetComponents<Graphic>())
        if (g->enabled()) target->nodes.push_back({g, rect, toScreen, alpha, blocks, canvas});
    for (auto& child : o.children()) Visit(*child, rect, toScreen, alpha, blocks, canvas, *target, sequence);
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
                groups_.push_back({});
                size_t at = groups_.size() - 1;
                Visit(*o, {}, {}, 1.0f, true, nullptr, g, sequence);
                groups_[at] = std::move(g);
                continue;
            }
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(it->get());
        }
    }
    std::stable_sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (auto& g : groups_) nodes_.insert(nodes_.end(), g.nodes.begin(), g.nodes.end());
}

void UiSystem::Draw(Renderer& r) {
    Layout();
    for (auto& n : nodes_)
        if (n.alpha > 0) n.graphic->Draw(r, n.local, ToPixels(n.toScreen), n.alpha);
}

std::vector<Graphic*> UiSystem::RaycastAll(glm::vec2 screen) {
    Layout();
    std::vector<Graphic*> hits;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts || !HasEnabledRaycaster(it->canvas)) continue;
        glm::vec2 local = Inverse(it->toScreen).Apply(screen);
        if (it->graphic->HitTest(it->local, local)) hits.push_back(it->graphic);
    }
    return hits;
}

Graphic* UiSystem::Raycast(glm::vec2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

PointerHandler* UiSystem::HandlerAt(glm::vec2 screen) {
    return HandlerFor(Raycast(screen));
}

void UiSystem::HandleTap(const Tap& tap) {
    if (tap.phase == TapPhase::Move) return;
    Graphic* hit = Raycast(tap.position);
    PointerEvent e{tap.position, tap.pointer, hit};
    PointerHandler* handler = HandlerFor(hit);
    if (tap.phase == TapPhase::Down) {
        pressed_[tap.pointer] = handler ? dynamic_cast<Component*>(handler) : nullptr;
        if (handler) handler->OnPointerDown(e);
        return;
    }
    auto it = pressed_.find(tap.pointer);
    if (it == pressed_.end()) return;
    Component* downOn = it->second.get();
    pressed_.erase(it);
    auto* pressedHandler = dynamic_cast<PointerHandler*>(downOn);
    if (!pressedHandler) return;
    pressedHandler->OnPointerUp(e);
    // A click needs the up on the handler that took the down.
    if (pressedHandler == handler && downOn->isActiveAndEnabled()) pressedHandler->OnPointerClick(e);
}

}  // namespace engine
