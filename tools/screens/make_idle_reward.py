#!/usr/bin/env python3
"""Writes the welcome-back popup and the bonus bag of the main base.

    tools/screens/make_idle_reward.py        (from the source root)

"Screen - IdleReward": a panel on the dimmed layer greeting a returning
player, the sum to collect, the advert button that triples it and the
collect button. "Panel - MoneyRewardGame": the flying bonus bag in its three
looks (money, double money, auto tap) and the two boost indicators that
count down on the left edge. Also the indicators' and the bag's animator
controllers. Run it again after a change and commit what it writes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from content_kit import INK, YELLOW, WHITE, GREEN, module, obj, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CONTENT = os.path.join(ROOT, "content")

PANEL = "#1b2340"
RAISED = "#24305a"
OUTLINE = "#3a4a80"
SECONDARY = "#9fb3d9"
DIM = [0, 0, 0, 0.6]
# The bag's centre flies between 272 and 512 px from the top (a band 240
# high whose centre is 88 px above the screen's).
FLIGHT_Y, FLIGHT_H = 88, 240
# The boost countdowns stand on the left edge under the mission button
# (which ends 168 px from the top), clear of the training's hint pill.
INDICATOR_TOP = 248


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None):
    f = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor != (0.5, 0.5):
        f["anchorMin"] = f["anchorMax"] = list(anchor)
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def stretch(inset=0):
    return {"type": "RectTransform",
            "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset, -inset]}}


def image(color, shape=None, radius=None, raycast=False, **more):
    f = {"color": color, "raycastTarget": raycast}
    if shape:
        f["shape"] = shape
    if radius is not None:
        f["cornerRadius"] = radius
    f.update(more)
    return {"type": "Image", "fields": f}


def text(value, size, color=WHITE, bold=True, align=None):
    f = {"text": value, "fontSize": size, "color": color, "bold": bold}
    if align:
        f["alignment"] = align
    return {"type": "Text", "fields": f}


def label(name, value, size, pos, box, color=WHITE, bold=True, align=None):
    return obj(name, components=[rect(pos, box), text(value, size, color, bold, align)])


def coin(name, pos, d):
    """A gold coin with a "$" on it."""
    return obj(name, components=[rect(pos, (d, d)), image(INK, "Ellipse")], children=[
        obj("Face", components=[rect(size=(d - 8, d - 8)), image(YELLOW, "Ellipse")]),
        obj("Rim", components=[rect(size=(d - 24, d - 24)), image("#f0b92a", "Ellipse")]),
        obj("Mark", components=[rect(size=(d, d)), text("$", int(d * 0.5), INK)]),
    ])


def idle_reward():
    root = "ScreenIdleReward"
    p = root + "/Panel"
    ads = p + "/WatchAds"
    elements = [
        ("txt_reward", p + "/Reward:Text"),
        ("txt_ads_reward", ads + "/Sum:Text"),
        ("txt_multiply_by_times", ads + "/Badge/Times:Text"),
        ("btn_close", [p + "/Collect:Button", p + "/Collect:Image"]),
        ("btn_watch_ads", [ads + ":Button", ads + ":Image"]),
        ("panel", p),
    ]
    panel = obj("Panel", components=[rect(size=(492, 584))], children=[
        obj("Edge", components=[stretch(), image(OUTLINE, "RoundedRectangle", 24, raycast=True)]),
        obj("Body", components=[stretch(4), image(PANEL, "RoundedRectangle", 22)]),
        obj("Header", components=[rect((0, 224), (484, 128)), image(RAISED, "RoundedRectangle", 22)]),
        label("Title", "WELCOME BACK", 48, (0, 240), (444, 60), YELLOW),
        label("Subtitle", "Your gunman trained while you were away", 18, (0, 192), (444, 28),
              SECONDARY, bold=False),
        obj("Glow", components=[rect((0, 76), (152, 152)), image("#2c3a6e", "Ellipse")]),
        coin("Coin", (0, 76), 112),
        label("Earned", "YOU EARNED", 18, (0, -16), (444, 28), SECONDARY),
        label("Reward", "+0", 32, (0, -52), (444, 44), YELLOW),
        obj("WatchAds", components=[rect((0, -144), (444, 88)), image(RAISED, "RoundedRectangle", 16, raycast=True),
                                    {"type": "Button", "fields": {"disabledColor": [1, 1, 1, 0.4]}}], children=[
            obj("Outline", components=[stretch(), image(GREEN, "RoundedRectangle", 16)]),
            obj("Fill", components=[stretch(6), image(RAISED, "RoundedRectangle", 12)]),
            obj("Badge", components=[rect((-174, 0), (64, 64)), image(GREEN, "Ellipse")], children=[
                obj("Times", components=[rect(size=(64, 64)), text("x3", 24, INK)]),
            ]),
            label("Watch", "WATCH AD", 24, (-18, 14), (200, 32), WHITE, align="MiddleLeft"),
            label("Hint", "triple your reward", 14, (-18, -16), (200, 24), SECONDARY, bold=False,
                  align="MiddleLeft"),
            obj("Sum", components=[rect((150, 0), (120, 40)), text("+0", 24, GREEN, align="MiddleRight")]),
        ]),
        obj("Collect", components=[rect((0, -244), (444, 72)), image(YELLOW, "RoundedRectangle", 16, raycast=True),
                                   {"type": "Button"}], children=[
            label("Label", "COLLECT", 24, (0, 0), (444, 72), INK),
        ]),
    ])
    return {"id": "Screen - IdleReward", "root": obj(root, components=[
        stretch(), image(DIM, raycast=True), module(elements)], children=[panel])}


def indicator(name, y, title, fill_id, text_id, color):
    """A boost's round countdown on the left edge: the ring drains as the
    boost runs out, the seconds left under the label."""
    return obj(name, components=[
        rect((24, y), (88, 88), anchor=(0, 1), pivot=(0, 1)),
        {"type": "Canvas", "fields": {"overrideSorting": False}},
        {"type": "CanvasGroup", "fields": {"interactable": False, "blocksRaycasts": False}},
        {"type": "Animator", "fields": {"controller": "boost_indicator"}},
    ], children=[
        obj("Pivot", components=[rect(size=(88, 88))], children=[
            obj("Back", components=[rect(size=(88, 88)), image(INK, "Ellipse")]),
            obj("Ring", components=[rect(size=(80, 80)),
                                    image(color, "Ellipse", fillMethod="Radial", fillOrigin="Top", fillAmount=1)]),
            obj("Face", components=[rect(size=(64, 64)), image(PANEL, "Ellipse")]),
            obj("Title", components=[rect((0, 8), (72, 30)), text(title, 18 if len(title) > 2 else 24, color)]),
            obj("Left", components=[rect((0, -16), (64, 20)), text("30s", 14, WHITE)]),
        ]),
    ])


def bag_look(name, active, children):
    return obj(name, active=active, components=[rect(size=(120, 120))], children=children)


def money_reward_game():
    root = "PanelMoneyRewardGame"
    bag = root + "/bag"
    x2 = root + "/X2Money"
    auto = root + "/AutoTap"
    elements = [
        ("bag", bag + ":RectTransform"),
        ("btnBag", bag + "/Button:Button"),
        ("vsStatus", bag + ":VisualState"),
        ("txtMoney", bag + "/Icon/Money/Amount/Label:Text"),
        ("img_x2_money", x2 + "/Pivot/Ring:Image"),
        ("img_auto_tap", auto + "/Pivot/Ring:Image"),
        ("txt_x2_money", x2 + "/Pivot/Left:Text"),
        ("txt_auto_tap", auto + "/Pivot/Left:Text"),
        ("anim_X2Money", x2 + ":Animator"),
        ("anim_auto_tap", auto + ":Animator"),
        ("flightArea", root + "/FlightArea:RectTransform"),
    ]
    looks = ["Money", "X2", "AutoTap"]
    vs = {"type": "VisualState", "fields": {
        "stateNames": looks,
        "listValue": [{"target": bag + "/Icon/" + look, "property": "m_IsActive",
                       "stateValues": [i == k for k in range(3)]} for i, look in enumerate(looks)]}}
    sack = [
        obj("Shadow", components=[rect((0, -6), (108, 96)), image(INK, "Ellipse")]),
        obj("NeckEdge", components=[rect((0, 42), (52, 30)), image(INK, "RoundedRectangle", 14)]),
        obj("Body", components=[rect((0, -2), (100, 88)), image("#c98a2b", "Ellipse")]),
        obj("Neck", components=[rect((0, 42), (44, 22)), image("#c98a2b", "RoundedRectangle", 10)]),
        obj("Tie", components=[rect((0, 32), (56, 10)), image(YELLOW, "RoundedRectangle", 5)]),
        obj("Mark", components=[rect((0, -4), (80, 70)), text("$", 44, YELLOW)]),
    ]
    def pill(value, color):
        return obj("Amount", components=[rect((0, -76), (148, 36)), image(INK, "RoundedRectangle", 18)], children=[
            obj("Label", components=[rect(size=(148, 36)), text(value, 18, color)]),
        ])

    def boost(title, size, color, what):
        return [
            obj("Halo", components=[rect(size=(120, 120)), image(INK, "Ellipse")]),
            obj("Disc", components=[rect(size=(108, 108)), image(color, "Ellipse")]),
            obj("Inner", components=[rect(size=(88, 88)), image(RAISED, "Ellipse")]),
            obj("Title", components=[rect((0, 6), (88, 40)), text(title, size, color)]),
            obj("Sub", components=[rect((0, -22), (88, 20)), text("BOOST", 14, WHITE)]),
            pill(what, color),
        ]

    amount = pill("+$0", YELLOW)
    # Every bonus is paid by a rewarded advert: the bag says so before the
    # tap, with the badge the result screen's advert button wears.
    ad_badge = obj("Ad", components=[rect((44, 46), (48, 28)), image(INK, "RoundedRectangle", 14)], children=[
        obj("Label", components=[rect(size=(48, 28)), text("AD", 14, GREEN)]),
    ])
    icon = obj("Icon", components=[rect(size=(120, 120)),
                                   {"type": "Animator", "fields": {"controller": "bonus_bag"}}], children=[
        bag_look("Money", True, sack + [amount]),
        bag_look("X2", False, boost("x2", 32, YELLOW, "DOUBLE CASH")),
        bag_look("AutoTap", False, boost("AUTO", 24, GREEN, "AUTO TAP")),
        ad_badge,
    ])
    bag_obj = obj("bag", active=False, components=[rect(size=(120, 120)), vs], children=[
        icon,
        # The tap target is a little larger than the bag: it is moving.
        obj("Button", components=[rect(size=(144, 160)), image([0, 0, 0, 0], raycast=True),
                                  {"type": "Button", "fields": {"pressedScale": 0.95}}]),
    ])
    # The band the bag's centre flies in: the main base's top buttons end 168
    # px from the top and its bottom panel starts 328 px from the bottom; the
    # bag (its tap target and its amount pill, wobbling) keeps 16 px from both.
    flight_area = obj("FlightArea", components=[rect((0, FLIGHT_Y), (540, FLIGHT_H))])
    return {"id": "Panel - MoneyRewardGame", "root": obj(root, components=[stretch(), module(elements)], children=[
        flight_area,
        bag_obj,
        indicator("X2Money", -INDICATOR_TOP, "x2", "img_x2_money", "txt_x2_money", YELLOW),
        indicator("AutoTap", -INDICATOR_TOP - 96, "AUTO", "img_auto_tap", "txt_auto_tap", GREEN),
    ])}


def boost_indicator_anim():
    scale = lambda keys: {"path": "Pivot", "component": "Transform", "property": "scale",  # noqa: E731
                          "interpolation": "smooth", "keys": [[t, [s, s, 1]] for t, s in keys]}
    alpha = lambda keys: {"path": "", "component": "CanvasGroup", "property": "alpha",  # noqa: E731
                          "keys": [[t, [a]] for t, a in keys]}
    return {"name": "boost_indicator",
            "parameters": [{"name": "_isShow", "type": "trigger"}, {"name": "_isHide", "type": "trigger"}],
            "default": "Shown",
            "states": [
                {"name": "Shown", "length": 1, "loop": True,
                 "curves": [scale([[0, 1], [0.5, 1.06], [1, 1]]), alpha([[0, 1]])]},
                {"name": "Show", "length": 0.25,
                 "curves": [scale([[0, 0.4], [0.18, 1.1], [0.25, 1]]), alpha([[0, 0], [0.12, 1]])],
                 "transitions": [{"to": "Shown", "exitTime": 1}]},
                {"name": "Hide", "length": 0.5,
                 "curves": [scale([[0, 1], [0.5, 0.4]]), alpha([[0, 1], [0.5, 0]])]},
            ],
            "anyState": [{"to": "Show", "conditions": [{"param": "_isShow"}]},
                         {"to": "Hide", "conditions": [{"param": "_isHide"}]}]}


def bonus_bag_anim():
    return {"name": "bonus_bag", "default": "Wobble",
            "states": [{"name": "Wobble", "length": 1.6, "loop": True, "curves": [
                {"path": "", "component": "Transform", "property": "rotation", "interpolation": "smooth",
                 "keys": [[0, [0, 0, -8]], [0.8, [0, 0, 8]], [1.6, [0, 0, -8]]]},
                {"path": "", "component": "Transform", "property": "scale", "interpolation": "smooth",
                 "keys": [[0, [1, 1, 1]], [0.4, [1.06, 1.06, 1]], [0.8, [1, 1, 1]], [1.2, [1.06, 1.06, 1]],
                          [1.6, [1, 1, 1]]]}]}]}


def main():
    write(CONTENT, "templates/screens/Screen - IdleReward.json", idle_reward())
    write(CONTENT, "templates/screens/Panel - MoneyRewardGame.json", money_reward_game())
    write(CONTENT, "anim/boost_indicator.json", boost_indicator_anim())
    write(CONTENT, "anim/bonus_bag.json", bonus_bag_anim())


if __name__ == "__main__":
    main()
