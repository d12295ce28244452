/*
 * Copies a UI object and its subtree in two passes. CopyTree goes down the source depth first,
 * making each object inactive, filling in its components through CopyComponent and noting each
 * source and copy pair in one shared list. Clone then uses that list to turn button targets from
 * source graphics to copied ones, and only after that gives the root its active flag.
 */
#include "engine/ui/clone.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

void CopyGraphic(const Graphic& from, Graphic& to) {
    to.color = from.color;
    to.raycastTarget = from.raycastTarget;
    // The tint is taken as it stands, so a copy of a greyed graphic starts grey. A copied button
    // that targets this graphic overwrites it in its LateUpdate.
    to.stateTint = from.stateTint;
}

// The copy of one component on `to`, or none for a kind that is not copied.
// Exact types only: a game component derived from an engine one is the game's.
Component* CopyComponent(const Component& c, SceneObject& to) {
    // typeid on a reference gives the type of the actual object, so a class derived from Image
    // matches no branch below and yields null. That exact match is also what makes the
    // static_casts safe to use without a check.
    const auto& type = typeid(c);
    if (type == typeid(RectTransform)) {
        auto& from = static_cast<const RectTransform&>(c);
        auto& copy = to.AddComponent<RectTransform>();
        copy.anchorMin = from.anchorMin;
        copy.anchorMax = from.anchorMax;
        copy.pivot = from.pivot;
        copy.anchoredPosition = from.anchoredPosition;
        copy.sizeDelta = from.sizeDelta;
        return &copy;
    }
    if (type == typeid(Image)) {
        auto& from = static_cast<const Image&>(c);
        auto& copy = to.AddComponent<Image>();
        CopyGraphic(from, copy);
        copy.shape = from.shape;
        copy.cornerRadius = from.cornerRadius;
        copy.fillMethod = from.fillMethod;
        copy.fillOrigin = from.fillOrigin;
        copy.fillClockwise = from.fillClockwise;
        copy.fillAmount = from.fillAmount;
        copy.sprite = from.sprite;
        copy.renderTexture = from.renderTexture;
        // A texture handed over by SetSprite may have no path in sprite, so it is passed on as
        // well. Both images then share one texture through the shared_ptr.
        copy.SetSprite(from.spriteTexture());
        return &copy;
    }
    if (type == typeid(Text)) {
        auto& from = static_cast<const Text&>(c);
        auto& copy = to.AddComponent<Text>();
        CopyGraphic(from, copy);
        copy.text = from.text;
        copy.fontSize = from.fontSize;
        copy.bold = from.bold;
        copy.alignment = from.alignment;
        copy.wrap = from.wrap;
        return &copy;
    }
    if (type == typeid(Button)) {
        auto& from = static_cast<const Button&>(c);
        auto& copy = to.AddComponent<Button>();
        copy.interactable = from.interactable;
        copy.targetGraphic = from.targetGraphic;  // pointed into the copy once it is whole
        copy.normalColor = from.normalColor;
        copy.pressedColor = from.pressedColor;
        copy.disabledColor = from.disabledColor;
        copy.pressedScale = from.pressedScale;
        copy.lookDuration = from.lookDuration;
        return &copy;
    }
    if (type == typeid(Canvas)) {
        auto& from = static_cast<const Canvas&>(c);
        auto& copy = to.AddComponent<Canvas>();
        copy.sortingOrder = from.sortingOrder;
        copy.overrideSorting = from.overrideSorting;
        copy.worldCamera = from.worldCamera;
        return &copy;
    }
    if (type == typeid(CanvasGroup)) {
        auto& from = static_cast<const CanvasGroup&>(c);
        auto& copy = to.AddComponent<CanvasGroup>();
        copy.alpha = from.alpha;
        copy.interactable = from.interactable;
        copy.blocksRaycasts = from.blocksRaycasts;
        return &copy;
    }
    if (type == typeid(GraphicRaycaster)) return &to.AddComponent<GraphicRaycaster>();
    if (type == typeid(RectMask)) return &to.AddComponent<RectMask>();
    return nullptr;
}

using Copies = std::vector<std::pair<const Component*, Component*>>;

// Builds the copy of `source` under `parent`, left inactive.
SceneObject& CopyTree(const SceneObject& source, SceneObject* parent, Copies& copies) {
    auto& copy = source.world().CreateObject(source.name(), parent);
    // Comes before any component is added, so that none wakes on an object whose fields are still
    // being filled.
    copy.SetActive(false);
    copy.tag = source.tag;
    copy.layer = source.layer;
    copy.transform().localPosition = source.transform().localPosition;
    copy.transform().localRotation = source.transform().localRotation;
    copy.transform().localScale = source.transform().localScale;
    for (Component* c : source.GetComponents<Component>()) {  // those being destroyed are gone
        Component* made = CopyComponent(*c, copy);
        if (!made) continue;
        // A kind that is not copied has been skipped by now, so the flag and the pair are set just
        // for real copies. The order of the pairs follows the source tree.
        made->SetEnabled(c->enabled());
        copies.emplace_back(c, made);
    }
    for (auto& child : source.children()) {
        if (child->destroyed()) continue;
        // The child comes back inactive from its own call and gets its source's flag here. The
        // root gets no flag at this level; that is left to Clone.
        CopyTree(*child, &copy, copies)
            .SetActive(child->activeSelf());  // nothing wakes under the inactive root
    }
    return copy;
}

}  // namespace

SceneObject& Clone(const SceneObject& source, SceneObject* parent) {
    Copies copies;
    SceneObject& copy = CopyTree(source, parent, copies);
    // A button that looks through a graphic of the copied tree looks through its copy.
    for (auto& made : copies) {
        // The list holds every kind of component, so the cast picks out the buttons. One with no
        // target, or whose target is gone, needs no change.
        auto* button = dynamic_cast<Button*>(made.second);
        if (!button || !button->targetGraphic) continue;
        // With a button whose target is an Image two levels down, the pair holding that Image as
        // its source gives the new one. A target outside the subtree matches no pair and stays as
        // copied.
        for (auto& [from, to] : copies)
            if (from == button->targetGraphic.get()) button->targetGraphic = static_cast<Graphic*>(to);
    }
    // Must stay last: with an active source this is the step that can wake the copy, and the
    // targets have to be right by then.
    copy.SetActive(source.activeSelf());
    return copy;
}

}  // namespace engine
