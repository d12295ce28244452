// Copies of UI objects made at run time (a highlighted button shown again on
// a layer above the rest, a row repeated from one laid out by hand): the
// object and everything under it, as it is now.
#pragma once

namespace engine {

class SceneObject;

// A copy of `source` and its subtree under `parent` (none: a scene root):
// names, tags, layers, active flags, transforms and the UI's own components
// (RectTransform, Image, Text, Button, Canvas, GraphicRaycaster, CanvasGroup,
// RectMask) with their settings and enabled flags, in their order. Other
// components (the game's behaviour) are left out, and so are listeners: the
// copy's buttons answer nobody until told to. A button's target graphic
// inside the subtree becomes the copy's; one outside it is kept. The copy is
// built inactive and wakes when it is whole, with its fields set.
SceneObject& Clone(const SceneObject& source, SceneObject* parent);

}  // namespace engine
