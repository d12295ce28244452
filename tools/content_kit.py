"""The pieces every content generator of the game builds its templates from:
scene objects, the flat world shapes, element modules, and the tap area
that each training and the duel lay over their world. Imported by the
generators under tools/ (they add this folder to their path).

The world is left-handed: x right, y up, z forward. A quad lies in its
object's x-y plane; a floor quad is turned 90 degrees about x.
"""
import json
import os

INK = "#0f1530"
YELLOW = "#ffd23f"
WHITE = "#f5f7ff"
RED = "#e2483d"
GREEN = "#4cc46a"
# The hero's pistol (templates/weapons/Pistol_01): red is the enemy's, never his.
GUN = "#2d3142"
GRIP = "#3a2a22"


def write(content, rel, data):
    """Writes `data` as content/<rel>, one JSON file ending in a newline."""
    path = os.path.join(content, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def shape(kind, color, **fields):
    f = {"kind": kind, "color": color}
    f.update(fields)
    return {"type": "WorldShape", "fields": f}


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def _biased(fields, bias):
    if bias:
        fields["sortBias"] = bias
    return fields


def line(name, a, b, width, color, bias=0, pos=None):
    return obj(name, pos, components=[shape("Line", color, **_biased({"points": [a, b], "width": width}, bias))])


def capsule(name, a, b, r, color, bias=0, pos=None):
    return obj(name, pos, components=[shape("Capsule", color, **_biased({"points": [a, b], "radius": r}, bias))])


def circle(name, pos, r, color, bias=0):
    return obj(name, pos, components=[shape("Circle", color, **_biased({"radius": r}, bias))])


def quad(name, pos, size, color, bias=0, rot=None):
    return obj(name, pos, rot, components=[shape("Quad", color, **_biased({"size": size}, bias))])


def poly(name, points, color, bias=0, pos=None):
    return obj(name, pos, components=[shape("Polygon", color, **_biased({"points": points}, bias))])


def module(elements):
    """An element module: (id, path or list of paths) pairs."""
    return {"type": "PrefabModule", "fields": {"lstElement": [{"id": k, "component": v if isinstance(v, list) else [v]}
                                                              for k, v in elements]}}


def tap_control(template_id, root, hint, hint_y=-212):
    """A full-screen tap area over a world ("canvas", "controlTapTap") with a
    hint pill; hint_y is its distance from the top (negative) or, positive,
    from the bottom of the screen. By default the pill's top is 184 px from
    the top, under the main base's buttons (which end at 168)."""
    full = {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}
    anchor = [0.5, 1] if hint_y < 0 else [0.5, 0]
    return {"id": template_id, "root": obj(root, components=[
        full,
        {"type": "Canvas", "fields": {"sortingOrder": 5}},
        {"type": "GraphicRaycaster"},
        module([("canvas", root + ":Canvas"), ("controlTapTap", root + "/TapArea:ControlTapTap")]),
    ], children=[
        obj("TapArea", components=[
            full,
            {"type": "Image", "fields": {"color": "#00000000", "raycastTarget": True}},
            {"type": "ControlTapTap", "fields": {
                "eventUserTapTap": "Game.EventUserTapTap", "speedTaptap": "Game.SpeedTaptap",
                "tapTapChangeStatus": "Game.TapTapChangeStatus", "isAutoTap": "Game.IsAutoTap",
                "refVfxTouch": "Game.RefVfxTouch", "refEffCashTouch": "Game.RefEffCashTouch",
                "rectTransformTapTap": root + "/TapArea", "canvasGetInteraction": root,
                "hint": root + "/Hint", "hideHint": "Game.TutorialHintShown"}},
        ]),
        obj("Hint", components=[
            {"type": "RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor,
                                                 "anchoredPosition": [0, hint_y], "sizeDelta": [392, 56]}},
            {"type": "Image", "fields": {"color": "#0f1530b0", "shape": "RoundedRectangle", "cornerRadius": 28,
                                         "raycastTarget": False}},
        ], children=[obj("Label", components=[
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Text", "fields": {"text": hint, "fontSize": 24, "bold": True,
                                        "color": YELLOW, "alignment": "MiddleCenter", "raycastTarget": False}}])]),
    ])}
