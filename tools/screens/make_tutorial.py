#!/usr/bin/env python3
"""Writes the tutorial layer: its template (content/templates/screens/Panel -
Tutorial.json) and the two hands' animators (content/anim).

    tools/screens/make_tutorial.py [content folder]

The layer has two faces. The highlight ("content"): the screen dimmed and
blocked, a dialogue box and a pointing hand that bobs over the one button
lifted above the dim. The hint ("contentHint"): a pill with the hint and a
hand tapping the training, which stays open to taps. The layer's four
states place the dialogue: 0 above the upgrade buttons, 1 and 2 none (the
fight speaks for itself; the rest state), 3 in the middle of the screen.
Run it again after a change and commit what it writes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import content_kit  # noqa: E402
from content_kit import INK, WHITE, YELLOW, obj  # noqa: E402

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")

PANEL = "#1b2340"
DIM = "#00000099"
ROOT = "Tutorial"
# The dialogue's height above the bottom of the screen, by layer state.
DIALOGUE_Y = [452, 452, 452, 600]
DIALOGUE_SHOWN = [True, False, False, True]


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), pivot=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def stretch(inset=0):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [-2 * inset, -2 * inset]}}


def image(color, radius=None, raycast=False):
    f = {"color": color, "raycastTarget": raycast}
    if radius is not None:
        f.update({"shape": "RoundedRectangle", "cornerRadius": radius})
    return {"type": "Image", "fields": f}


def text(value, size, color=WHITE, bold=True):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "bold": bold,
                                       "alignment": "MiddleCenter", "wrap": True}}


# The pointing hand's fingertip is the hand's pivot: the highlighter puts the
# pivot inside the button, and the bob lifts the hand by at most HAND_BOB.
HAND_BOB = 16


def pointing_hand(name, animator):
    """A flat hand pointing down, its fingertip at the bottom middle of its
    box (the pivot), yellow with an ink outline: the index finger, the fist
    and thumb above it, a white cuff. "Tip" marks the fingertip inside the
    part that bobs, so it moves with the finger."""
    box = (96, 112)
    parts = [  # (name, centre x, centre y above the tip, width, height, radius, colour)
        ("Finger", 0, 28, 24, 56, 12, YELLOW),
        ("Thumb", -14, 76, 18, 34, 9, YELLOW),
        ("Fist", 18, 72, 60, 52, 18, YELLOW),
        ("Cuff", 18, 104, 56, 16, 8, WHITE),
    ]

    def part(pname, x, y, w, h, r, colour):
        return obj(pname, components=[rect((x, y), (w, h), anchor=(0.5, 0)), image(colour, r)])

    outlines = [part(n + "Edge", x, y, w + 6, h + 6, r + 3, INK) for n, x, y, w, h, r, _ in parts]
    fills = [part(n, x, y, w, h, r, c) for n, x, y, w, h, r, c in parts]
    knuckles = [part("Knuckle%d" % i, 30, 56 + 14 * i, 28, 4, 2, INK) for i in range(3)]
    tip = obj("Tip", components=[rect(size=(0, 0), anchor=(0.5, 0))])
    return obj(name, components=[rect(size=box, pivot=(0.5, 0)),
                                 {"type": "Animator", "fields": {"controller": animator}}], children=[
        obj("Bob", components=[stretch()], children=outlines + fills + knuckles + [tip]),
    ])


def glyph_hand(name, size, pivot, turn, animator, ripple=False):
    """A filled hand drawn from the pointing-index glyph, turned to point
    down (-90) or up (90), yellow over an ink shadow, moved by its animator.
    A tapping hand has a ring at its fingertip that the animator pulses."""
    box = (size + 16, size + 16)
    glyphs = [
        obj("Shadow", components=[rect((4, -4), box), text("\u261b", size, INK, bold=False)]),
        obj("Glyph", components=[rect(size=box), text("\u261b", size, YELLOW, bold=False)]),
    ]
    for g in glyphs:
        g["transform"] = {"rotation": [0, 0, turn]}
    children = []
    if ripple:
        tip = (0.5, 1) if turn > 0 else (0.5, 0)
        children.append(obj("Ripple", components=[rect(size=(72, 72), anchor=tip), image(YELLOW + "66", 36)]))
    children.append(obj("Bob", components=[stretch()], children=glyphs))
    return obj(name, components=[rect(size=box, pivot=pivot),
                                 {"type": "Animator", "fields": {"controller": animator}}], children=children)


def template():
    dialogue = obj("Dialogue", components=[rect((0, DIALOGUE_Y[0]), (456, 104), anchor=(0.5, 0))], children=[
        obj("ImgDialogue", components=[rect(size=(456, 104)), image(YELLOW, 24)], children=[
            obj("Body", components=[stretch(3), image(PANEL, 21)]),
            obj("TxtDialogue", components=[stretch(24), text("Tap to upgrade Exercise.", 24)]),
        ]),
    ])
    content = obj("Content", active=False, components=[stretch()], children=[
        obj("Dim", components=[stretch(), image(DIM, raycast=True)]),
        dialogue,
        obj("DummyAttach", components=[stretch()]),
        pointing_hand("Hand", "tutorial_hand"),
    ])
    hint = obj("ContentHint", active=False, components=[stretch()], children=[
        obj("Bubble", components=[rect((0, 156), (392, 64)), image(INK + "d0", 32)], children=[
            obj("TxtHint", components=[stretch(16), text("Tap to shoot faster", 24, YELLOW)]),
        ]),
        glyph_hand("HandTapTap", 96, (0.5, 1), 45, "tutorial_tap", ripple=True),
    ])
    d = ROOT + "/Content/Dialogue"
    states = [
        {"target": d, "property": "m_IsActive", "stateValues": DIALOGUE_SHOWN},
        {"target": d + ":RectTransform", "property": "m_AnchoredPosition.y", "stateValues": DIALOGUE_Y},
    ]
    elements = [
        ("content", ROOT + "/Content"),
        ("imgDialogue", ROOT + "/Content/Dialogue/ImgDialogue:RectTransform"),
        ("txtDialogue", ROOT + "/Content/Dialogue/ImgDialogue/TxtDialogue:Text"),
        ("dummyAttach", ROOT + "/Content/DummyAttach"),
        ("hand", ROOT + "/Content/Hand"),
        ("txtHint", ROOT + "/ContentHint/Bubble/TxtHint:Text"),
        ("contentHint", ROOT + "/ContentHint"),
        ("handTapTap", ROOT + "/ContentHint/HandTapTap"),
        ("handTip", ROOT + "/Content/Hand/Bob/Tip:RectTransform"),
        ("vsTutorial", ROOT + ":VisualState"),
    ]
    return {"id": "Panel - Tutorial", "root": obj(ROOT, components=[
        stretch(),
        {"type": "VisualState", "fields": {"stateNames": ["upgrade", "fight", "rest", "centre"],
                                           "listValue": states}},
        content_kit.module(elements),
    ], children=[content, hint])}


def curve(prop, keys):
    return {"path": "Bob", "component": "Transform", "property": prop, "interpolation": "smooth", "keys": keys}


def animators():
    # The pointing hand bobs onto the button (never off it); the tapping hand presses the screen.
    hand = {"name": "tutorial_hand", "default": "Point", "states": [
        {"name": "Point", "length": 0.8, "loop": True, "curves": [
            curve("position", [[0, [0, HAND_BOB, 0]], [0.4, [0, 0, 0]], [0.8, [0, HAND_BOB, 0]]])]}]}
    tap = {"name": "tutorial_tap", "default": "Tap", "states": [
        {"name": "Tap", "length": 0.6, "loop": True, "curves": [
            curve("scale", [[0, [1, 1, 1]], [0.15, [0.86, 0.86, 1]], [0.3, [1, 1, 1]], [0.6, [1, 1, 1]]]),
            curve("position", [[0, [0, 0, 0]], [0.15, [0, -10, 0]], [0.3, [0, 0, 0]], [0.6, [0, 0, 0]]]),
            dict(curve("scale", [[0, [0.4, 0.4, 1]], [0.15, [0.6, 0.6, 1]], [0.6, [1.4, 1.4, 1]]]), path="Ripple"),
            {"path": "Ripple", "component": "Image", "property": "color", "interpolation": "linear",
             "keys": [[0, [1, 0.8235, 0.2471, 0]], [0.15, [1, 0.8235, 0.2471, 0.6]], [0.6, [1, 0.8235, 0.2471, 0]]]}]}]}
    return hand, tap


def main():
    content_kit.write(CONTENT, "templates/screens/Panel - Tutorial.json", template())
    hand, tap = animators()
    content_kit.write(CONTENT, "anim/tutorial_hand.json", hand)
    content_kit.write(CONTENT, "anim/tutorial_tap.json", tap)


if __name__ == "__main__":
    main()
