"""Writes the main base screen, its level-up effects and their animators:

  content/templates/screens/Screen - MainBase.json
  content/templates/screens/Item Add HP.json, Item Add Damage.json
  content/anim/main_base.json, cash_shine.json, lock_shake.json, item_add.json

The main base lies over the training: the top corners carry the settings,
mission brief, player-info and collection buttons around the money counter,
the bottom panel the two training selectors with their upgrade buttons, and
the fight button waits above the panel. The middle of the screen is left to
the training, and nothing but the buttons takes a tap, so the training's own
tap area under the screen hears every other tap.

Run from the repository root: python3 tools/screens/make_mainbase.py
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import content_kit as kit  # noqa: E402

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")

INK = "#0f1530"
PANEL = "#1b2340"
RAISED = "#24305a"
OUTLINE = "#3a4a80"
YELLOW = "#ffd23f"
TEXT = "#f5f7ff"
SECONDARY = "#9fb3d9"
RED = "#e2483d"
GREEN = "#4cc46a"

ROOT = "ScreenMainBase"
STEP_MARKS = 5  # the most steps per level a button can show


def rgba(hex_colour, alpha=None):
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))
    a = int(h[6:8], 16) / 255 if len(h) == 8 else 1.0
    if alpha is not None:
        a = alpha
    return {"r": round(r, 4), "g": round(g, 4), "b": round(b, 4), "a": round(a, 4)}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "anchoredPosition": list(pos),
         "sizeDelta": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def stretch(inset=0):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [-2 * inset, -2 * inset]}}


def image(colour, shape="RoundedRectangle", radius=16, raycast=False, **more):
    f = {"color": colour, "shape": shape, "raycastTarget": raycast}
    if shape == "RoundedRectangle":
        f["cornerRadius"] = radius
    f.update(more)
    return {"type": "Image", "fields": f}


def text(value, size, colour=TEXT, bold=True, align="MiddleCenter", wrap=False):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "bold": bold, "color": colour,
                                       "alignment": align, "wrap": wrap, "raycastTarget": False}}


def button():
    # Pressed: 0.95 for 0.08 s; closed: the element at 40 %.
    return {"type": "Button", "fields": {"pressedScale": 0.95, "lookDuration": 0.08,
                                         "disabledColor": [1, 1, 1, 0.4]}}


def vs(names, values, anim=False):
    f = {"stateNames": names, "listValue": values}
    if anim:
        f.update({"useAnim": True, "animTime": 0.15, "easeType": "easeOutQuad"})
    return {"type": "VisualState", "fields": f}


def prop(target, prop_name, values, struct=False):
    p = {"target": target, "property": prop_name, "stateValues": values}
    if struct:
        p["isStructValue"] = True
    return p


def o(name, components=None, children=None, active=None, scale=None):
    return kit.obj(name, components=components, children=children, active=active, scale=scale)


# ---- an upgrade button ("Button - Upgrade")

def upgrade_button(path, name, x):
    """One stat's button: title, level, step marks, idle money and price."""
    me = path + "/" + name
    marks, mark_props = [], []
    row_w, gap, mark_h = 132, 6, 12
    for i in range(STEP_MARKS):
        marks.append(o("Mark%d" % i, [rect((0.5, 0.5), (0, 0), (24, mark_h)), image(INK, radius=6)], [
            o("Fill", [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                            "sizeDelta": [0, 0]}},
                       image(GREEN, radius=6)])]))
    for i in range(STEP_MARKS):
        actives, xs, ws = [], [], []
        for k in range(STEP_MARKS + 1):
            actives.append(i < k)
            w = (row_w - (k - 1) * gap) / k if k else 24
            xs.append(round(-row_w / 2 + w / 2 + i * (w + gap), 2) if k else 0)
            ws.append(round(w, 2))
        mark = "%s/Steps/Mark%d" % (me, i)
        mark_props += [prop(mark, "m_IsActive", actives),
                       prop(mark + ":RectTransform", "m_AnchoredPosition.x", xs),
                       prop(mark + ":RectTransform", "m_SizeDelta.x", ws)]
    price = me + "/Price"
    elements = [
        ("btn_upgrade", me + ":Button"),
        ("txt_title", me + "/Title:Text"),
        ("arr_level", [me + "/Level:Text"]),
        ("arr_step", ["%s/Steps/Mark%d/Fill:Image" % (me, i) for i in range(STEP_MARKS)]),
        ("vs_max_times", me + "/Steps:VisualState"),
        ("txt_idle_money", me + "/Idle/Value:Text"),
        ("txt_price", price + "/Value:Text"),
        ("vs_max_level", price + ":VisualState"),
    ]
    return o(name, [
        rect((0.5, 0.5), (x, 0), (156, 176)),
        image(OUTLINE, raycast=True),
        button(),
        kit.module(elements),
    ], [
        o("Body", [stretch(2), image(RAISED, radius=14)]),
        o("Title", [rect((0.5, 1), (0, -20), (144, 26)), text("Exercise", 18)]),
        o("Level", [rect((0.5, 1), (0, -48), (144, 32)), text("Lv1", 24, YELLOW)]),
        o("Steps", [rect((0.5, 1), (0, -78), (row_w, mark_h)),
                    vs([str(k) for k in range(STEP_MARKS + 1)], mark_props)], marks),
        o("Idle", [rect((0.5, 1), (0, -104), (140, 24))], [
            o("Label", [rect((0, 0.5), (24, 0), (48, 24)), text("IDLE", 14, SECONDARY, align="MiddleLeft")]),
            o("Value", [rect((1, 0.5), (-44, 0), (88, 24)), text("+1", 18, GREEN, align="MiddleRight")]),
        ]),
        o("Price", [rect((0.5, 0), (0, 30), (140, 44)), image(YELLOW, radius=22),
                    vs(["max", "buy", "short"], [
                        prop(price + ":Image", "m_Color", [rgba(GREEN), rgba(YELLOW), rgba(YELLOW, 0.4)], True),
                        prop(price + "/Value:Text", "m_Color", [rgba(INK), rgba(INK), rgba(SECONDARY)], True),
                        prop(price + "/Value", "m_IsActive", [False, True, True]),
                        prop(price + "/Max", "m_IsActive", [True, False, False]),
                    ])], [
            o("Value", [stretch(), text("0", 24, INK)]),
            o("Max", [stretch(), text("MAX", 24, INK)], active=False),
        ]),
    ])


# ---- a training selector ("trainingMode")

def lock_badge(path):
    """The shared lock badge, small, without its label (too small to read
    here: the tab says how it opens)."""
    with open(os.path.join(CONTENT, "templates", "Badge - Lock.json")) as f:
        badge = json.load(f)["root"]
    me = path + "/Lock"
    text_of = json.dumps(badge).replace('"BadgeLock/', '"' + me + '/').replace('"BadgeLock:', '"' + me + ':')
    badge = json.loads(text_of)
    badge["name"] = "Lock"
    badge["children"] = [c for c in badge["children"] if c["name"] != "Label"]
    for c in badge["components"]:
        if c["type"] == "VisualState":
            c["fields"]["listValue"] = [v for v in c["fields"]["listValue"] if "/Label" not in v["target"]]
        if c["type"] == "PrefabModule":
            c["fields"]["lstElement"] = [e for e in c["fields"]["lstElement"] if e["id"] != "txt_label"]
        if c["type"] == "RectTransform":
            c["fields"] = {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [32, 20],
                           "sizeDelta": [220, 220]}
    badge["components"].append({"type": "Animator", "fields": {"controller": "lock_shake"}})
    badge["transform"] = {"scale": [0.22, 0.22, 1]}
    return badge


def selector(name, title, bar_colour, tab_x, stats, fill_ids):
    me = "%s/Bottom/%s" % (ROOT, name)
    tab = me + "/Tab"
    ups = me + "/Upgrades"
    buttons = [upgrade_button(ups, "Btn" + s.capitalize(), x) for s, x in zip(stats, (-168, 0, 168))]
    states = ["hidden", "unlocked", "selected", "locked"]
    module = kit.module([
        ("btn", tab + ":Button"),
        ("vsSelect", me + ":VisualState"),
        ("contentSelect", tab + "/Marker"),
        ("grUpgrade", ups + ":RectTransform"),
        ("lockAnimator", tab + "/Lock:Animator"),
    ])
    return o(name, [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                             "anchoredPosition": [0, 0], "sizeDelta": [0, 328]}},
        module,
        vs(states, [
            prop(tab, "m_IsActive", [False, True, True, True]),
            prop(tab + ":Image", "m_Color", [rgba(RAISED), rgba(RAISED), rgba(YELLOW), rgba(RAISED, 0.4)], True),
            prop(tab + "/Title:Text", "m_Color", [rgba(TEXT), rgba(TEXT), rgba(INK), rgba(SECONDARY)], True),
            prop(tab + "/Bar", "m_IsActive", [False, True, True, False]),
            prop(tab + "/Count", "m_IsActive", [False, True, True, False]),
            prop(tab + "/Locked", "m_IsActive", [False, False, False, True]),
            prop(tab + "/Lock", "m_IsActive", [False, False, False, True]),
            prop(tab + "/Count:Text", "m_Color", [rgba(TEXT), rgba(TEXT), rgba(INK), rgba(SECONDARY)], True),
        ]),
    ], [
        o("Tab", [rect((0.5, 0), (tab_x, 272), (240, 88)), image(RAISED, raycast=True), button()], [
            o("Marker", [rect((0.5, 0), (0, -6), (96, 6)), image(YELLOW, radius=3)], active=False),
            o("Title", [rect((0.5, 1), (0, -24), (216, 32)), text(title, 24)]),
            o("Bar", [rect((0, 0), (12, 16), (152, 20), pivot=(0, 0)), image(INK, radius=10)], [
                o("Fill", [stretch(3), image(bar_colour, radius=7, fillMethod="Horizontal", fillOrigin="Left",
                                             fillAmount=0)]),
            ]),
            o("Count", [rect((1, 0), (-12, 14), (64, 24), pivot=(1, 0)), text("", 18, align="MiddleRight")]),
            o("Locked", [rect((0.5, 0), (0, 14), (216, 24)), text("TAP TO UNLOCK", 18, SECONDARY)], active=False),
            lock_badge(tab),
        ]),
        o("Upgrades", [rect((0.5, 0), (0, 128), (492, 176))], buttons),
    ]), (fill_ids[0], tab + "/Bar/Fill:Image"), (fill_ids[1], tab + "/Count:Text")


# ---- the screen

def icon_button(name, anchor, pos, glyph, extra_components=None, children=None):
    return o(name, [rect(anchor, pos, (64, 64)), image(OUTLINE, raycast=True), button()]
             + (extra_components or []), [
                 o("Body", [stretch(2), image(RAISED, radius=14)]),
                 o("Icon", [stretch(), text(glyph, 32, TEXT, bold=False)]),
             ] + (children or []))


def dot(name, active=False):
    return o(name, [rect((1, 1), (-6, -6), (18, 18)), image(RED, shape="Ellipse")], active=active)


def screen():
    top = ROOT + "/Top"
    bottom = ROOT + "/Bottom"
    run, hp_fill, hp_text = selector("ModeRun", "RUN", GREEN, -126, ["exercise", "speed", "ability"],
                                     ("imgHpFill", "txtHpFill"))
    shoot, shoot_fill, shoot_text = selector("ModeShoot", "SHOOT", RED, 126, ["exercise", "speed", "ability"],
                                             ("imgShootFill", "txtShootFill"))
    mission = top + "/BtnMission"
    info = top + "/BtnPlayerInfo"
    elements = [
        ("vsTrainingModeBg", bottom + "/Panel:VisualState"),
        ("resourceCash", top + "/ResourceCash"),
        ("transMoney", top + "/ResourceCash/TransMoney:RectTransform"),
        ("CashAnimation", top + "/ResourceCash/Shine:Animator"),
        ("btnSetting", top + "/BtnSetting:Button"),
        ("btnMissionBrief", mission + ":Button"),
        ("btnCollection", top + "/BtnCollection:Button"),
        ("btnPlayerInfo", info + ":Button"),
        ("vsNotiPlayerInfo", info + "/Dot:VisualState"),
        ("btnSkinCollection", top + "/BtnShop:Button"),
        ("btnFight", bottom + "/BtnFight:Button"),
        ("animationScreen", ROOT + ":Animator"),
        ("animEvent", ROOT + ":AnimEvents"),
        (hp_fill[0], hp_fill[1]), (hp_text[0], hp_text[1]),
        (shoot_fill[0], shoot_fill[1]), (shoot_text[0], shoot_text[1]),
        ("trainingMode", [bottom + "/ModeRun:PrefabModule", bottom + "/ModeShoot:PrefabModule"]),
        ("gainFrom", [bottom + "/GainFromRun:RectTransform", bottom + "/GainFromShoot:RectTransform"]),
        ("gainTo", top + "/GainTo:RectTransform"),
        ("btnUpgradeRun", [bottom + "/ModeRun/Upgrades/Btn%s:PrefabModule" % s
                           for s in ("Exercise", "Speed", "Ability")]),
        ("btnUpgradeShoot", [bottom + "/ModeShoot/Upgrades/Btn%s:PrefabModule" % s
                             for s in ("Exercise", "Speed", "Ability")]),
    ]
    full = stretch()
    return {"id": "Screen - MainBase", "root": o(ROOT, [
        full,
        {"type": "Animator", "fields": {"controller": "main_base"}},
        {"type": "AnimEvents"},
        kit.module(elements),
    ], [
        o("Top", [stretch()], [
            o("ResourceCash", [rect((0.5, 1), (0, -60), (300, 72))], [
                o("Shine", [rect((0.5, 0.5), (0, 0), (300, 72)),
                            image(YELLOW + "00", radius=36),
                            {"type": "Animator", "fields": {"controller": "cash_shine"}}]),
                o("TransMoney", [rect((0, 0.5), (36, 0), (48, 48))]),
            ]),
            icon_button("BtnSetting", (0, 1), (56, -56), "\u2699"),
            icon_button("BtnPlayerInfo", (1, 1), (-56, -56), "\u263a", children=[
                o("Dot", [stretch(), vs(["clear", "new"], [prop(info + "/Dot/Badge", "m_IsActive", [False, True])])],
                  [dot("Badge")]),
            ]),
            icon_button("BtnMission", (0, 1), (56, -136), "\u2691", extra_components=[
                vs(["hidden", "notification", "normal"], [
                    prop(mission + ":Image", "m_RaycastTarget", [False, True, True]),
                    prop(mission + "/Body", "m_IsActive", [False, True, True]),
                    prop(mission + "/Icon", "m_IsActive", [False, True, True]),
                    prop(mission + ":Image", "m_Color", [rgba(OUTLINE, 0), rgba(OUTLINE), rgba(OUTLINE)], True),
                    prop(mission + "/Dot", "m_IsActive", [False, True, False]),
                ])], children=[dot("Dot", True)]),
            icon_button("BtnCollection", (1, 1), (-56, -136), "\u2605"),
            o("BtnShop", [rect((1, 1), (-56, -216), (64, 64)), image(RAISED, raycast=True), button()],
              active=False),
            # Where a gain pill (104x48) rests: under the money counter, 16 px
            # left of the collection button, beside the player-info button it
            # stands for.
            o("GainTo", [rect((1, 1), (-156, -136), (104, 48))]),
        ]),
        o("Bottom", [stretch()], [
            o("Panel", [rect((0.5, 0), (0, 164), (540, 328)), image(PANEL + "f0", shape="Rectangle"),
                        vs(["run", "shoot"], [prop(bottom + "/Panel/Accent:Image", "m_Color",
                                                   [rgba(GREEN), rgba(RED)], True)])], [
                o("Accent", [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                                                  "pivot": [0.5, 1], "sizeDelta": [0, 4]}},
                             image(GREEN, shape="Rectangle")]),
            ]),
            run,
            shoot,
            # Where a gain pill starts: over its training's tab, 16 px above
            # the panel, in the middle of the screen the buttons leave free.
            o("GainFromRun", [rect((0.5, 0), (-126, 368), (104, 48))]),
            o("GainFromShoot", [rect((0.5, 0), (126, 368), (104, 48))]),
            # Over the upgrade buttons: it opens only once every stat has
            # reached what the stage asks, when those buttons all read MAX.
            o("BtnFight", [rect((0.5, 0), (0, 128), (492, 176)), image(OUTLINE, radius=24, raycast=True), button()], [
                o("Body", [stretch(4), image(YELLOW, radius=20)]),
                o("Label", [rect((0.5, 0.5), (0, 14), (460, 64)), text("FIGHT!", 48, INK)]),
                o("Hint", [rect((0.5, 0.5), (0, -40), (460, 28)), text("The stage's opponent is waiting", 18, INK, bold=False)]),
            ]),
        ]),
    ])}


# ---- the level-up effects

def item_add(template_id, root, colour, glyph):
    return {"id": template_id, "root": o(root, [
        rect((0.5, 0.5), (0, 0), (104, 48)),
        {"type": "Canvas", "fields": {"sortingOrder": 0}},
        {"type": "Animator", "fields": {"controller": "item_add"}},
        {"type": "AnimEvents"},
        {"type": "EffectTraining", "fields": {"text": root + "/Label", "animatorItem": root,
                                              "nUpgradeHP": "Game.NUpgradeHP",
                                              "nUpgradePower": "Game.NUpgradePower"}},
    ], [
        o("Pill", [stretch(), image(colour, radius=24)]),
        o("Glyph", [rect((0, 0.5), (24, 0), (32, 32)), text(glyph, 24, TEXT, bold=False)]),
        o("Label", [rect((1, 0.5), (-34, 0), (60, 40)), text("+0", 24, TEXT, align="MiddleLeft")]),
    ])}


# ---- animators

def out_back(t):
    c1 = 1.70158
    return 1 + (c1 + 1) * (t - 1) ** 3 + c1 * (t - 1) ** 2


def keys(length, ease, frm, to, n=8):
    out = []
    for i in range(n + 1):
        t = i / n
        e = ease(t)
        out.append([round(length * t, 4), [round(a + (b - a) * e, 3) for a, b in zip(frm, to)]])
    return out


def main_base_anim():
    top_off, bottom_off = [0, 240, 0], [0, -480, 0]
    show, hide = 0.25, 0.2
    return {
        "name": "main_base",
        "events": ["handleShowDone", "handleAfterHide"],
        "default": "Main Idle",
        "states": [
            {"name": "Main Idle", "length": 0, "loop": False},
            {"name": "Main Show", "length": show, "loop": False, "curves": [
                {"path": "Top", "component": "Transform", "property": "position",
                 "keys": keys(show, out_back, top_off, [0, 0, 0])},
                {"path": "Bottom", "component": "Transform", "property": "position",
                 "keys": keys(show, out_back, bottom_off, [0, 0, 0])}],
             "events": [{"time": show, "name": "handleShowDone"}]},
            {"name": "Main Hide", "length": hide, "loop": False, "curves": [
                {"path": "Top", "component": "Transform", "property": "position",
                 "keys": keys(hide, lambda t: t * t, [0, 0, 0], top_off, 4)},
                {"path": "Bottom", "component": "Transform", "property": "position",
                 "keys": keys(hide, lambda t: t * t, [0, 0, 0], bottom_off, 4)}],
             "events": [{"time": hide, "name": "handleAfterHide"}]},
        ]}


def cash_shine_anim():
    y = [1, 0.8235, 0.2471]
    return {"name": "cash_shine", "default": "Idle", "states": [
        {"name": "Idle", "length": 0, "loop": False},
        {"name": "Cash Shine", "length": 0.4, "loop": False, "curves": [
            {"path": "", "component": "Image", "property": "color",
             "keys": [[0, y + [0]], [0.12, y + [0.45]], [0.4, y + [0]]]},
            {"path": "", "component": "Transform", "property": "scale", "interpolation": "smooth",
             "keys": [[0, [1, 1, 1]], [0.12, [1.06, 1.12, 1]], [0.4, [1, 1, 1]]]}],
         "transitions": [{"to": "Idle", "exitTime": 1}]},
    ]}


def lock_shake_anim():
    s = 0.22
    return {"name": "lock_shake", "parameters": [{"name": "show", "type": "trigger"}], "default": "Idle",
            "states": [
                {"name": "Idle", "length": 0, "loop": False},
                {"name": "Lock Shake", "length": 0.36, "loop": False, "curves": [
                    {"path": "", "component": "Transform", "property": "rotation",
                     "keys": [[0, [0, 0, 0]], [0.06, [0, 0, 14]], [0.15, [0, 0, -12]], [0.24, [0, 0, 8]],
                              [0.36, [0, 0, 0]]]},
                    {"path": "", "component": "Transform", "property": "scale", "interpolation": "smooth",
                     "keys": [[0, [s, s, 1]], [0.1, [s * 1.25, s * 1.25, 1]], [0.36, [s, s, 1]]]}],
                 "transitions": [{"to": "Idle", "exitTime": 1}]},
            ],
            "anyState": [{"to": "Lock Shake", "conditions": [{"param": "show"}]}]}


def item_add_anim():
    return {"name": "item_add", "events": ["handleAfterHide"], "default": "Idle", "states": [
        {"name": "Idle", "length": 0, "loop": False},
        {"name": "Item Add Power Show", "length": 0.25, "loop": False, "curves": [
            {"path": "", "component": "Transform", "property": "scale",
             "keys": keys(0.25, out_back, [0.2, 0.2, 1], [1, 1, 1])}]},
        {"name": "Item Add Power Hide", "length": 0.2, "loop": False, "curves": [
            {"path": "", "component": "Transform", "property": "scale",
             "keys": keys(0.2, lambda t: t * t, [1, 1, 1], [0, 0, 1], 4)}],
         "events": [{"time": 0.2, "name": "handleAfterHide"}]},
    ]}


def main():
    kit.write(CONTENT, "templates/screens/Screen - MainBase.json", screen())
    kit.write(CONTENT, "templates/screens/Item Add HP.json", item_add("Item Add HP", "ItemAddHP", GREEN, "\u2665"))
    kit.write(CONTENT, "templates/screens/Item Add Damage.json",
              item_add("Item Add Damage", "ItemAddDamage", GREEN, "\u2694"))
    kit.write(CONTENT, "anim/main_base.json", main_base_anim())
    kit.write(CONTENT, "anim/cash_shine.json", cash_shine_anim())
    kit.write(CONTENT, "anim/lock_shake.json", lock_shake_anim())
    kit.write(CONTENT, "anim/item_add.json", item_add_anim())


if __name__ == "__main__":
    main()
