#!/usr/bin/env python3
"""Writes the result screens' templates and animator controllers:

  content/templates/screens/Screen - Complete.json  the result after a duel
  content/templates/screens/Screen - Fail.json      prototype
  content/templates/screens/Screen - Claim.json     prototype
  content/anim/screen_complete.json                 "Complete Show", "Complete Hide"
  content/anim/stage_pips.json                      the mission bar's stages

Run from the repository root: python3 tools/screens/make_complete_screen.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from content_kit import INK, YELLOW, WHITE, GREEN, module, obj, write  # noqa: E402

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
PANEL, RAISED, OUTLINE, MUTED = "#1b2340", "#24305a", "#3a4a80", "#9fb3d9"
FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def rect(**fields):
    return {"type": "RectTransform", "fields": fields}


def image(color, shape=None, radius=None, **more):
    f = {"color": color}
    if shape:
        f["shape"] = shape
    if radius is not None:
        f["cornerRadius"] = radius
    f.update(more)
    return {"type": "Image", "fields": f}


def text(value, size, color, bold=True, **more):
    f = {"text": value, "fontSize": size, "color": color, "bold": bold}
    f.update(more)
    return {"type": "Text", "fields": f}


def label(name, value, size, color, w, h, pos=(0, 0), **more):
    return obj(name, components=[rect(anchoredPosition=list(pos), sizeDelta=[w, h]),
                                 text(value, size, color, **more)])


def button(name, pos, size, fill, caption, caption_color, outline=None, children=None, active=None):
    kids = []
    if outline:
        kids.append(obj("Edge", components=[rect(**FULL), image(outline, "RoundedRectangle", 16)]))
        kids.append(obj("Face", components=[rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-4, -4]),
                                            image(fill, "RoundedRectangle", 14)]))
    kids.append(obj("Label", components=[rect(**FULL), text(caption, 24, caption_color)]))
    kids += children or []
    return obj(name, active=active, components=[
        rect(anchoredPosition=list(pos), sizeDelta=list(size)),
        image(fill if not outline else "#00000000", "RoundedRectangle", 16, raycastTarget=True),
        {"type": "Button"},
    ], children=kids)


def mission_bar(root_path, name, pos):
    """Four stage pips on a track; the animator plays "IdleLevel0".."IdleLevel4"
    (that many stages done) and "PlayLevel1".."PlayLevel4" (that stage filling)."""
    pips = []
    for i in range(4):
        x = -150 + 100 * i
        pips.append(obj(f"Pip{i + 1}", components=[rect(anchoredPosition=[x, 0], sizeDelta=[44, 44]),
                                                    image(OUTLINE, "Ellipse")],
                        children=[obj("Dot", components=[rect(sizeDelta=[28, 28]), image(PANEL, "Ellipse")]),
                                  label("Number", str(i + 1), 18, WHITE, 44, 44)]))
    path = f"{root_path}/{name}"
    return obj(name, components=[
        rect(anchoredPosition=list(pos), sizeDelta=[400, 56]),
        {"type": "Animator", "fields": {"controller": "stage_pips"}},
        module([("animatorProgressBar", f"{path}:Animator")]),
    ], children=[obj("Track", components=[rect(sizeDelta=[300, 8]), image(OUTLINE, "RoundedRectangle", 4)])]
                + pips)


def progression_bar_anim():
    def pip_keys(i, done, filling):
        on, off = [1, 0.8235, 0.2471, 1], [0.2275, 0.2902, 0.502, 1]
        if filling:
            return [[0, off], [0.35, on], [0.6, on]], [[0, [1, 1, 1]], [0.3, [1.3, 1.3, 1]], [0.6, [1, 1, 1]]]
        c = on if done else off
        return [[0, c]], [[0, [1, 1, 1]]]

    states = []
    for n in range(5):
        curves = []
        for i in range(4):
            col, sc = pip_keys(i, i < n, False)
            curves.append({"path": f"Pip{i + 1}", "component": "Image", "property": "color", "keys": col})
            curves.append({"path": f"Pip{i + 1}", "component": "Transform", "property": "scale", "keys": sc})
        states.append({"name": f"IdleLevel{n}", "length": 0, "loop": False, "curves": curves})
    for n in range(1, 5):
        curves = []
        for i in range(4):
            col, sc = pip_keys(i, i < n - 1, i == n - 1)
            curves.append({"path": f"Pip{i + 1}", "component": "Image", "property": "color", "keys": col})
            curves.append({"path": f"Pip{i + 1}", "component": "Transform", "property": "scale", "keys": sc})
        states.append({"name": f"PlayLevel{n}", "length": 0.6, "loop": False, "curves": curves})
    return {"name": "stage_pips", "default": "IdleLevel0", "states": states}


def screen_complete_anim():
    pop = [[0, [0.8, 0.8, 1]], [0.18, [1.05, 1.05, 1]], [0.25, [1, 1, 1]]]
    return {"name": "screen_complete", "events": ["playProgressBar", "handleAfterHide"], "default": "Idle",
            "states": [
                {"name": "Idle", "length": 0, "loop": False},
                {"name": "Complete Show", "length": 0.4, "loop": False,
                 "curves": [{"path": "Panel", "component": "Transform", "property": "scale",
                             "interpolation": "smooth", "keys": pop},
                            {"path": "", "component": "CanvasGroup", "property": "alpha",
                             "keys": [[0, [0]], [0.15, [1]]]}],
                 "events": [{"time": 0.3, "name": "playProgressBar"}]},
                {"name": "Complete Hide", "length": 0.2, "loop": False,
                 "curves": [{"path": "Panel", "component": "Transform", "property": "scale",
                             "keys": [[0, [1, 1, 1]], [0.2, [0.9, 0.9, 1]]]},
                            {"path": "", "component": "CanvasGroup", "property": "alpha",
                             "keys": [[0, [1]], [0.2, [0]]]}],
                 "events": [{"time": 0.2, "name": "handleAfterHide"}]},
            ]}


def complete():
    R = "ScreenComplete"
    P = f"{R}/Panel"
    reward = obj("RewardCash", components=[
        rect(anchoredPosition=[0, -40], sizeDelta=[444, 96]),
        {"type": "VisualState", "fields": {
            "stateNames": ["hidden", "shown"], "useAnim": True, "animTime": 0.3, "easeType": "easeOutBack",
            "listValue": [{"target": f"{P}/RewardCash", "property": "m_LocalScale", "isStructValue": True,
                           "stateValues": [{"x": 0.4, "y": 0.4, "z": 1}, {"x": 1, "y": 1, "z": 1}]}]}},
    ], children=[
        obj("Back", components=[rect(**FULL), image(INK, "RoundedRectangle", 16)]),
        obj("Coin", components=[rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[56, 0],
                                     sizeDelta=[52, 52]), image(YELLOW, "Ellipse")],
            children=[obj("Mark", components=[rect(sizeDelta=[36, 36]), image("#e0b020", "Ellipse")]),
                      label("Sign", "$", 24, INK, 52, 52)]),
        obj("Amount", components=[rect(anchoredPosition=[28, 0], sizeDelta=[340, 64]),
                                  text("+0", 32, YELLOW)]),
    ])
    ad = button("RewardAds", (0, -170), (444, 80), GREEN, "", INK, children=[
        obj("Badge", components=[rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], anchoredPosition=[52, 0],
                                      sizeDelta=[72, 48]), image(INK, "RoundedRectangle", 12)],
            children=[label("Play", "AD", 18, GREEN, 72, 48)]),
        label("Caption", "CLAIM x3", 24, INK, 260, 48, (16, 0)),
    ])
    take = button("NoThanks", (0, -266), (444, 72), RAISED, "No thanks", WHITE, outline=OUTLINE)
    take["components"].append({"type": "VisualState", "fields": {
        "stateNames": ["secondary", "primary"],
        "listValue": [
            {"target": f"{P}/NoThanks/Edge:Image", "property": "m_Color", "isStructValue": True,
             "stateValues": [{"r": 0.2275, "g": 0.2902, "b": 0.502, "a": 1}, {"r": 1, "g": 0.8235, "b": 0.2471, "a": 1}]},
            {"target": f"{P}/NoThanks/Face:Image", "property": "m_Color", "isStructValue": True,
             "stateValues": [{"r": 0.1412, "g": 0.1882, "b": 0.3529, "a": 1}, {"r": 1, "g": 0.8235, "b": 0.2471, "a": 1}]},
            {"target": f"{P}/NoThanks/Label:Text", "property": "m_Color", "isStructValue": True,
             "stateValues": [{"r": 0.9608, "g": 0.9686, "b": 1, "a": 1}, {"r": 0.0588, "g": 0.0824, "b": 0.1882, "a": 1}]},
        ]}})
    # The panel stands low (272 to 912 px from the top) so that a mission's
    # closing card (the cutscene's banner, 160 to 256) stays whole above it.
    panel = obj("Panel", components=[
        rect(anchoredPosition=[0, -112], sizeDelta=[492, 640]),
        image(PANEL, "RoundedRectangle", 24),
    ], children=[
        label("Title", "VICTORY!", 48, YELLOW, 444, 64, (0, 256)),
        label("Mission", "STAGE - 1", 24, MUTED, 444, 36, (0, 200)),
        mission_bar(P, "MissionBar", (0, 140)),
        obj("Percent", components=[rect(anchoredPosition=[0, 64], sizeDelta=[444, 40])], children=[
            obj("Track", components=[rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5],
                                          anchoredPosition=[0, 0], sizeDelta=[352, 24]),
                                     image(INK, "RoundedRectangle", 12)]),
            obj("Fill", components=[rect(anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0, 0.5],
                                         anchoredPosition=[0, 0], sizeDelta=[352, 24]),
                                    image(YELLOW, "RoundedRectangle", 12, fillMethod="Horizontal",
                                          fillOrigin="Left", fillAmount=0)]),
            obj("Value", components=[rect(anchorMin=[1, 0.5], anchorMax=[1, 0.5], pivot=[1, 0.5],
                                          anchoredPosition=[0, 0], sizeDelta=[84, 40]),
                                     text("25%", 24, WHITE, alignment="MiddleRight")]),
        ]),
        label("RewardTitle", "REWARD", 18, MUTED, 444, 28, (0, 26)),
        reward,
        ad,
        take,
        button("Continue", (0, -266), (444, 72), YELLOW, "Continue", INK, active=False),
        button("Claim", (0, -266), (444, 72), YELLOW, "Claim", INK),
    ])
    root = obj(R, components=[
        rect(**FULL),
        {"type": "CanvasGroup"},
        {"type": "Animator", "fields": {"controller": "screen_complete"}},
        {"type": "AnimEvents"},
        module([
            ("txt_mission", f"{P}/Mission:Text"),
            ("progression_bar", f"{P}/MissionBar:PrefabModule"),
            ("txt_percent", f"{P}/Percent/Value:Text"),
            ("img_reward_percent", f"{P}/Percent/Fill:Image"),
            ("btn_continue", f"{P}/Continue:Button"),
            ("resourceCash", f"{R}/ResourceCash:RectTransform"),
            ("btn_reward_ads", f"{P}/RewardAds:Button"),
            ("txt_money_reward", f"{P}/RewardCash/Amount:Text"),
            ("btn_no_thanks", f"{P}/NoThanks:Button"),
            ("vs_continue", f"{P}/NoThanks:VisualState"),
            ("grRewardCash", f"{P}/RewardCash:RectTransform"),
            ("vs_reward", f"{P}/RewardCash:VisualState"),
            ("animEvent", f"{R}:AnimEvents"),
            ("trans_money", f"{R}/TransMoney:RectTransform"),
            ("txt_continue", f"{P}/NoThanks/Label:Text"),
            ("screenAnimation", f"{R}:Animator"),
            ("model", f"{R}/Model:RectTransform"),
            ("btnClaim", f"{P}/Claim:Button"),
        ]),
    ], children=[
        obj("Dim", components=[rect(**FULL), image("#00000099", raycastTarget=True)]),
        obj("Model", components=[rect(anchoredPosition=[0, 0], sizeDelta=[0, 0])]),
        panel,
        # The money counter's place (top centre) and where flying cash lands.
        obj("ResourceCash", components=[rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], pivot=[0.5, 1],
                                             anchoredPosition=[0, -24], sizeDelta=[300, 72])]),
        obj("TransMoney", components=[rect(anchorMin=[0.5, 1], anchorMax=[0.5, 1], anchoredPosition=[-110, -60],
                                           sizeDelta=[48, 48])]),
    ])
    return {"id": "Screen - Complete", "root": root}


def prototype(template_id, root_name, elements, buttons, with_bar):
    P = f"{root_name}/Panel"
    kids = [label("Mission", "MISSION - 1", 32, YELLOW, 444, 48, (0, 140))]
    if with_bar:
        kids.append(mission_bar(P, "MissionBar", (0, 60)))
    y = -60
    for name, caption, fill, color, outline in buttons:
        kids.append(button(name, (0, y), (396, 72), fill, caption, color, outline=outline))
        y -= 96
    return {"id": template_id, "root": obj(root_name, components=[rect(**FULL), module(elements)], children=[
        obj("Dim", components=[rect(**FULL), image("#00000099", raycastTarget=True)]),
        obj("Panel", components=[rect(sizeDelta=[444, 420]), image(PANEL, "RoundedRectangle", 24)],
            children=kids)])}


def main():
    write(CONTENT, "templates/screens/Screen - Complete.json", complete())
    write(CONTENT, "templates/screens/Screen - Fail.json", prototype(
        "Screen - Fail", "ScreenFail",
        [("txt_mission", "ScreenFail/Panel/Mission:Text"), ("btn_continue", "ScreenFail/Panel/Continue:Button"),
         ("btn_try_again", "ScreenFail/Panel/TryAgain:Button")],
        [("TryAgain", "TRY AGAIN", GREEN, INK, None), ("Continue", "Continue", RAISED, WHITE, OUTLINE)], False))
    write(CONTENT, "templates/screens/Screen - Claim.json", prototype(
        "Screen - Claim", "ScreenClaim",
        [("txt_mission", "ScreenClaim/Panel/Mission:Text"), ("btn_continue", "ScreenClaim/Panel/Continue:Button"),
         ("btn_reward", "ScreenClaim/Panel/Reward:Button"),
         ("progression_bar", "ScreenClaim/Panel/MissionBar:PrefabModule")],
        [("Reward", "CLAIM x3", GREEN, INK, None), ("Continue", "Continue", RAISED, WHITE, OUTLINE)], True))
    write(CONTENT, "anim/screen_complete.json", screen_complete_anim())
    write(CONTENT, "anim/stage_pips.json", progression_bar_anim())


if __name__ == "__main__":
    main()
