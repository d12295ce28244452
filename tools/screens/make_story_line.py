#!/usr/bin/env python3
"""Writes the story-line screen and its animators.

    tools/screens/make_story_line.py        (from the source root)

It writes content/templates/screens/Screen - StoryLine.json and, under
content/anim/, story_line_view.json (the screen's fade, triggers "_isShow"
and "_isHide"), story_line_char.json (a portrait sliding in), story_line_talk.json
(a speaker's head nodding while "talking") and story_line_box.json (a dialogue
box popping in and fading out). Run it again after a change and commit what
it writes.

The screen: the world dimmed behind, the mission's title at the top, "Skip"
top right, the commander's portrait and dialogue box on the left, the hero's
on the right below, and "Tap to continue" at the bottom. A whole-screen tap
area behind them all hurries the dialogue. Dialogue boxes are pinned by their
top edge: a long line makes them grow downwards.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from content_kit import GREEN, GRIP, GUN, INK, WHITE, YELLOW, module, obj, write  # noqa: E402

ROOT = "ScreenStoryLine"
STICK = "#1e2440"  # the stickman
PANEL = "#1b2340"
RAISED = "#24305a"
EDGE = "#3a4a80"
SECONDARY = "#9fb3d9"

PORTRAIT = 136
BOX_W, BOX_H = 340, 136
GAP = 16
COMMANDER_TOP = -312
HERO_TOP = -544


def rect(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100)):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def stretch(inset=(0, 0), offset=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "anchoredPosition": list(offset), "sizeDelta": list(inset)}}


def image(color, shape=None, radius=None, raycast=False):
    f = {"color": color, "raycastTarget": raycast}
    if shape:
        f["shape"] = shape
    if radius is not None:
        f["cornerRadius"] = radius
    return {"type": "Image", "fields": f}


def text(value, size, color, bold=False, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "bold": bold,
                                       "alignment": align, "raycastTarget": False}}


def part(name, pos, size, color, shape="RoundedRectangle", rot=None, children=None):
    radius = min(size) / 2 if shape == "RoundedRectangle" else None
    return obj(name, rot=[0, 0, rot] if rot else None, components=[rect(pos=pos, size=size),
                                                                   image(color, shape, radius)],
               children=children)


def limb(name, a, b, width, color=STICK):
    """A rounded stick from point a to point b."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) + width
    angle = round(math.degrees(math.atan2(-dx, dy)), 2)
    centre = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    return part(name, centre, (width, round(length, 2)), color, rot=angle)


def joint(name, at, size):
    return part(name, at, (size, size), STICK, "Ellipse")


def figure(commander):
    """A stickman's bust in the portrait, round head and round joints. The
    commander points the way, in a peaked cap with a badge and shoulder
    boards; the hero holds his pistol up."""
    shoulder = (0, -8)
    if commander:
        elbows, hands = [(-20, -30), (24, -19)], [(-24, -52), (46, -11)]
    else:
        elbows, hands = [(-24, -31), (26, -24)], [(-27, -52), (31, 4)]
    parts = [limb("Spine", (0, 10), (0, -50), 10)]
    for side, elbow, hand in zip("LR", elbows, hands):
        parts += [limb("UpperArm" + side, shoulder, elbow, 9), limb("ForeArm" + side, elbow, hand, 9),
                  joint("Elbow" + side, elbow, 14), joint("Hand" + side, hand, 13)]
    parts.append(joint("Shoulder", shoulder, 15))
    head_children = []
    if commander:
        for side, sign in (("L", -1), ("R", 1)):
            parts.append(limb("Board" + side, (sign * 6, -12), (sign * 15, -19), 6, YELLOW))
        head_children = [
            part("Crown", (0, 17), (40, 17), INK),
            part("Brim", (7, 9), (52, 7), INK),
            part("Badge", (0, 18), (10, 10), YELLOW, "Ellipse"),
        ]
    else:
        parts += [part("Barrel", (32, 22), (9, 28), GUN), part("Grip", (34, 8), (9, 14), GRIP)]
    parts.append(part("Head", (0, 27), (38, 38), STICK, "Ellipse", children=head_children))
    return obj("Figure", components=[rect(size=(124, 124)),
                                     {"type": "Animator", "fields": {"controller": "story_line_talk"}}],
               children=parts)


def portrait(commander):
    ring = YELLOW if commander else GREEN
    corner = (0, 1) if commander else (1, 1)
    return obj("Portrait", components=[
        rect(corner, corner, (0, 0), (PORTRAIT, PORTRAIT)),
        {"type": "CanvasGroup", "fields": {"alpha": 0}},
        {"type": "Animator", "fields": {"controller": "story_line_char"}},
    ], children=[
        obj("Ring", components=[stretch(), image(ring, "Ellipse")]),
        obj("Disc", components=[stretch((-12, -12)), image(SECONDARY, "Ellipse")]),
        figure(commander),
    ])


def box(path, commander):
    """A dialogue box: name at the top, the line below it; a tail points at
    the speaker's portrait."""
    name, color = ("COMMANDER", YELLOW) if commander else ("YOU", GREEN)
    corner = (0, 1)
    x = PORTRAIT + GAP if commander else 0
    tail_anchor = (0, 1) if commander else (1, 1)
    return obj("Box", components=[
        rect(corner, corner, (x, 0), (BOX_W, BOX_H)),
        {"type": "CanvasGroup", "fields": {"alpha": 0}},
        {"type": "Animator", "fields": {"controller": "story_line_box"}},
        module([("message", path + "/Message:Text"), ("animation", path + ":Animator")]),
    ], children=[
        obj("Edge", components=[stretch(), image(EDGE, "RoundedRectangle", 16)]),
        obj("TailEdge", rot=[0, 0, 45], components=[rect(tail_anchor, None, (0, -52), (26, 26)), image(EDGE)]),
        obj("Body", components=[stretch((-4, -4)), image(PANEL, "RoundedRectangle", 14)]),
        obj("TailFill", rot=[0, 0, 45], components=[rect(tail_anchor, None, (0, -52), (21, 21)), image(PANEL)]),
        obj("Name", components=[rect((0, 1), (0, 1), (20, -14), (BOX_W - 40, 24)),
                                text(name, 18, color, True, "UpperLeft")]),
        # 48 px above for the name, 16 below; 20 each side.
        obj("Message", components=[stretch((-40, -64), (0, -16)), text("", 24, WHITE, False, "UpperLeft")]),
    ])


def speaker(name, top, commander):
    path = ROOT + "/" + name
    children = [portrait(commander), box(path + "/Box", commander)]
    return obj(name, components=[rect((0.5, 1), (0.5, 1), (0, top), (PORTRAIT + GAP + BOX_W, BOX_H))],
               children=children)


def skip_button():
    return obj("Skip", components=[
        rect((1, 1), (1, 1), (-24, -24), (144, 64)),
        image(EDGE, "RoundedRectangle", 16, raycast=True),
        {"type": "Button", "fields": {"pressedScale": 0.95}},
    ], children=[
        obj("Body", components=[stretch((-4, -4)), image(RAISED, "RoundedRectangle", 14)]),
        obj("Label", components=[stretch(), text("SKIP \u00bb", 24, WHITE, True)]),
    ])


def template():
    full = stretch()
    return {"id": "Screen - StoryLine", "root": obj(ROOT, components=[
        full,
        {"type": "CanvasGroup", "fields": {"alpha": 0}},
        {"type": "Animator", "fields": {"controller": "story_line_view"}},
        module([
            ("btnSkip", ROOT + "/Skip:Button"),
            ("imgBg", ROOT + "/Bg:Image"),
            ("txtMission", ROOT + "/Title:Text"),
            ("charAnimation", [ROOT + "/Commander/Portrait:Animator", ROOT + "/Hero/Portrait:Animator"]),
            ("speaker1", ROOT + "/Commander/Portrait/Figure:Animator"),
            ("speaker2", ROOT + "/Hero/Portrait/Figure:Animator"),
            ("speakers", [ROOT + "/Commander/Box:PrefabModule", ROOT + "/Hero/Box:PrefabModule"]),
        ]),
    ], children=[
        # The dimmed world; a tap anywhere on it hurries the dialogue.
        obj("Bg", components=[
            stretch(), image("#00000099", raycast=True),
            {"type": "Button", "fields": {"pressedScale": 1, "pressedColor": "#ffffff", "lookDuration": 0}},
        ]),
        obj("Caption", components=[rect((0, 1), (0, 1), (24, -24), (300, 64)),
                                   text("NEW MISSION", 18, SECONDARY, True, "MiddleLeft")]),
        skip_button(),
        obj("Title", components=[rect((0.5, 1), (0.5, 1), (0, -104), (492, 88)),
                                 text("", 32, YELLOW, True, "MiddleCenter")]),
        obj("Divider", components=[rect((0.5, 1), None, (0, -208), (96, 4)),
                                   image(YELLOW, "RoundedRectangle", 2)]),
        speaker("Commander", COMMANDER_TOP, True),
        speaker("Hero", HERO_TOP, False),
        obj("Hint", components=[rect((0.5, 0), None, (0, 80), (492, 32)),
                                text("Tap to continue", 18, SECONDARY, True)]),
    ])}


def curve(path, component, prop, keys, smooth=False):
    c = {"path": path, "component": component, "property": prop, "keys": keys}
    if smooth:
        c["interpolation"] = "smooth"
    return c


def alpha(keys):
    return curve("", "CanvasGroup", "alpha", [[t, [v]] for t, v in keys])


def controllers():
    view = {
        "name": "story_line_view",
        "parameters": [{"name": "_isShow", "type": "trigger"}, {"name": "_isHide", "type": "trigger"}],
        "default": "Hidden",
        # A repeated trigger is taken by the state it would lead to, so a
        # stale one never replays a fade.
        "states": [
            {"name": "Hidden", "length": 0, "curves": [alpha([(0, 0)])],
             "transitions": [{"to": "Show", "conditions": [{"param": "_isShow"}]},
                             {"to": "Hidden", "conditions": [{"param": "_isHide"}]}]},
            {"name": "Show", "length": 0.25, "curves": [alpha([(0, 0), (0.25, 1)])],
             "transitions": [{"to": "Hide", "conditions": [{"param": "_isHide"}]},
                             {"to": "Shown", "conditions": [{"param": "_isShow"}]},
                             {"to": "Shown", "exitTime": 1}]},
            {"name": "Shown", "length": 0, "curves": [alpha([(0, 1)])],
             "transitions": [{"to": "Hide", "conditions": [{"param": "_isHide"}]},
                             {"to": "Shown", "conditions": [{"param": "_isShow"}]}]},
            {"name": "Hide", "length": 0.2, "curves": [alpha([(0, 1), (0.2, 0)])],
             "transitions": [{"to": "Show", "conditions": [{"param": "_isShow"}]},
                             {"to": "Hidden", "conditions": [{"param": "_isHide"}]},
                             {"to": "Hidden", "exitTime": 1}]},
        ],
    }

    def slide(name, dx, show):
        if not show:
            return {"name": name, "length": 0,
                    "curves": [alpha([(0, 0)]), curve("", "Transform", "position", [[0, [dx, 0, 0]]])]}
        return {"name": name, "length": 0.25,
                "curves": [alpha([(0, 0), (0.25, 1)]),
                           curve("", "Transform", "position", [[0, [dx, 0, 0]], [0.25, [0, 0, 0]]], True)]}

    char = {
        "name": "story_line_char",
        "default": "Hidden",
        "states": [
            {"name": "Hidden", "length": 0, "curves": [alpha([(0, 0)])]},
            slide("UI Commander Idle", -32, False), slide("UI Commander Show", -32, True),
            slide("UI Player Idle", 32, False), slide("UI Player Show", 32, True),
        ],
    }
    talk = {
        "name": "story_line_talk",
        "parameters": [{"name": "talking", "type": "bool"}],
        "default": "Still",
        "states": [
            {"name": "Still", "length": 0, "curves": [curve("Head", "Transform", "position", [[0, [0, 0, 0]]])],
             "transitions": [{"to": "Talk", "conditions": [{"param": "talking", "mode": "true"}]}]},
            {"name": "Talk", "length": 0.36, "loop": True,
             "curves": [curve("Head", "Transform", "position",
                              [[0, [0, 0, 0]], [0.18, [0, 4, 0]], [0.36, [0, 0, 0]]], True)],
             "transitions": [{"to": "Still", "conditions": [{"param": "talking", "mode": "false"}]}]},
        ],
    }
    box_scale = [[0, [0.92, 0.92, 1]], [0.15, [1.03, 1.03, 1]], [0.25, [1, 1, 1]]]
    box_anim = {
        "name": "story_line_box",
        "default": "Hidden",
        "states": [
            {"name": "Hidden", "length": 0, "curves": [alpha([(0, 0)])]},
            {"name": "Brief Dialogue Show", "length": 0.25,
             "curves": [alpha([(0, 0), (0.15, 1)]), curve("", "Transform", "scale", box_scale, True)]},
            {"name": "Brief Dialogue Hide", "length": 0.2,
             "curves": [alpha([(0, 1), (0.2, 0)]),
                        curve("", "Transform", "scale", [[0, [1, 1, 1]], [0.2, [0.96, 0.96, 1]]])]},
        ],
    }
    return [view, char, talk, box_anim]


def main():
    content = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    write(content, "templates/screens/Screen - StoryLine.json", template())
    for c in controllers():
        write(content, "anim/" + c["name"] + ".json", c)


if __name__ == "__main__":
    main()
