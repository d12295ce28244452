#!/usr/bin/env python3
"""Writes the mission brief and the opponent search: their screen templates
(content/templates/screens) and their animators (content/anim).

    tools/screens/make_brief_search.py [content folder]

The brief is a popup panel on the dimmed layer: the mission's title, its
four stages as a map of nodes, the two fighters' cards side by side and the
fight button, with the close button top right. The search is a full screen:
the money counter's place at the top, the mission's picture with its title,
the mission bar, both fighters facing each other and a pulsing radar while
it "searches". Run it again after a change and commit what it writes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import content_kit  # noqa: E402
from content_kit import GREEN, INK, RED, WHITE, YELLOW, obj  # noqa: E402

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")

PANEL = "#1b2340"
RAISED = "#24305a"
OUTLINE = "#3a4a80"
SECONDARY = "#9fb3d9"
DIM = "#00000099"
YELLOW_OFF = "#ffd23f66"


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), pivot=None, stretch=False):
    if stretch:
        return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                    "sizeDelta": list(size)}}
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def image(color, shape=None, radius=None, raycast=False, **more):
    f = {"color": color, "raycastTarget": raycast}
    if shape:
        f["shape"] = shape
    if radius is not None:
        f["cornerRadius"] = radius
    f.update(more)
    return {"type": "Image", "fields": f}


def text(value, size, color=WHITE, bold=False, align="MiddleCenter", wrap=True):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "bold": bold,
                                       "alignment": align, "wrap": wrap}}


def box(name, pos, size, color, shape="RoundedRectangle", radius=16, anchor=(0.5, 0.5), children=None, extra=None):
    comps = [rect(pos, size, anchor), image(color, shape, radius if shape == "RoundedRectangle" else None)]
    return obj(name, components=comps + (extra or []), children=children)


def label(name, pos, size, value, font, color=WHITE, bold=False, align="MiddleCenter", anchor=(0.5, 0.5)):
    return obj(name, components=[rect(pos, size, anchor), text(value, font, color, bold, align)])


def module(root, elements):
    """Element table with paths relative to the template's root object."""
    return content_kit.module([(k, [root + ("/" + p if p and not p.startswith(":") else p) for p in
                                    (v if isinstance(v, list) else [v])]) for k, v in elements])


def edged(name, pos, size, edge, body=PANEL, radius=16, anchor=(0.5, 0.5), children=None, extra=None):
    """A card: an outline colour and the body inset by 2 px."""
    return obj(name, components=[rect(pos, size, anchor), image(edge, "RoundedRectangle", radius)] + (extra or []),
               children=[obj("Body", components=[rect(size=(-4, -4), stretch=True),
                                                 image(body, "RoundedRectangle", radius - 2)])] + (children or []))


def avatar(ring, pos, size=80):
    """A fighter's portrait: a ring in his colour, the drawn figure, and the
    picture over it (clear until there is one)."""
    inner = size - 8
    return obj("Avatar", components=[rect(pos, (size, size)), image(ring, "Ellipse")], children=[
        obj("Back", components=[rect(size=(inner, inner)), image(RAISED, "Ellipse")]),
        obj("Figure", components=[rect(size=(inner, inner))], children=[
            obj("Head", components=[rect((0, inner * 0.14), (inner * 0.38, inner * 0.38)), image(WHITE, "Ellipse")]),
            obj("Shoulders", components=[rect((0, -inner * 0.28), (inner * 0.62, inner * 0.34)),
                                         image(WHITE, "RoundedRectangle", inner * 0.17)]),
        ]),
        obj("Picture", components=[rect(size=(inner, inner)), image([1, 1, 1, 0], "Ellipse")]),
    ])


def fighter_card(path, name, who, colour, pos, size, level=False):
    """A fighter's card (an element module of its own): portrait, name, and
    health and damage in big numbers; "textLevel" where asked."""
    w, h = size
    rows = [
        avatar(colour, (0, h / 2 - 60)),
        label("Name", (0, h / 2 - 118), (w - 24, 28), who, 18, WHITE, True),
        label("HPLabel", (-w / 2 + 16, -h / 2 + 96), (60, 24), "HP", 14, SECONDARY, True, "MiddleLeft",
              anchor=(0.5, 0.5)),
        label("HP", (12, -h / 2 + 96), (w - 72, 40), "0", 32, WHITE, True, "MiddleRight"),
        label("DamageLabel", (-w / 2 + 16, -h / 2 + 48), (60, 24), "DMG", 14, SECONDARY, True, "MiddleLeft"),
        label("Damage", (12, -h / 2 + 48), (w - 72, 40), "0", 32, WHITE, True, "MiddleRight"),
    ]
    # The labels sit at the card's left edge: their rectangles start there.
    for r in rows[2:]:
        f = r["components"][0]["fields"]
        if r["name"].endswith("Label"):
            f["pivot"] = [0, 0.5]
        else:
            f["anchoredPosition"][0] = 12
    elements = [("textHP", "%s/%s/HP:Text" % (path, name)), ("textDamage", "%s/%s/Damage:Text" % (path, name)),
                ("imageAvatar", "%s/%s/Avatar/Picture:Image" % (path, name))]
    if level:
        rows.append(label("Level", (0, h / 2 - 142), (w - 24, 20), "LV 1", 14, SECONDARY))
        elements.append(("textLevel", "%s/%s/Level:Text" % (path, name)))
    card = edged(name, pos, size, colour, children=rows,
                 extra=[content_kit.module([(k, v) for k, v in elements])])
    return card


def rotated(o, z):
    o["transform"] = {"rotation": [0, 0, z]}
    return o


# ---- the mission brief

STAGE_X = [-162, -54, 54, 162]


def brief():
    root = "ScreenMissionBrief"
    p = root + "/Panel"
    m = p + "/Map"
    nodes = []
    for i, x in enumerate(STAGE_X):
        nodes.append(obj("Stage%d" % (i + 1), components=[
            rect((x, 0), (64, 64)), image(OUTLINE, "Ellipse", raycast=True),
            {"type": "Button", "fields": {"pressedScale": 0.95}}], children=[
            label("Number", (0, 0), (64, 64), str(i + 1), 24, SECONDARY, True),
        ]))
    links = [obj("Link%d" % i, components=[rect(((STAGE_X[i] + STAGE_X[i + 1]) / 2, 0), (44, 8)),
                                           image(OUTLINE, "RoundedRectangle", 4)]) for i in range(3)]
    tags = [label("Tag%d" % (i + 1), (x, -52), (104, 24), "", 14, SECONDARY, True) for i, x in enumerate(STAGE_X)]
    marker = obj("Marker", components=[rect((STAGE_X[0], 0), (80, 80)), image(WHITE, "Ellipse")], children=[
        obj("Hole", components=[rect(size=(72, 72)), image(PANEL, "Ellipse")])])
    map_obj = edged("Map", (0, 146), (444, 156), OUTLINE, body=PANEL, radius=16,
                    children=[label("Caption", (0, 58), (420, 24), "STAGE 1 OF 4", 14, SECONDARY, True)] +
                    links + [marker] + nodes + tags)

    # The map's looks by the stage being played: stages before it done
    # (yellow), the stage itself open (white ring inside yellow), the rest
    # still ahead (raised, grey number).
    def map_values():
        values = []
        for i in range(4):
            node = "%s/Stage%d:Image" % (m, i + 1)
            num = "%s/Stage%d/Number:Text" % (m, i + 1)
            tag = "%s/Tag%d:Text" % (m, i + 1)
            values.append({"target": node, "property": "color", "isStructValue": True, "stateValues": [
                hexc(YELLOW) if i <= s else hexc(OUTLINE) for s in range(4)]})
            values.append({"target": num, "property": "color", "isStructValue": True, "stateValues": [
                hexc(INK) if i <= s else hexc(SECONDARY) for s in range(4)]})
            values.append({"target": tag, "property": "text", "stateValues": [
                "DONE" if i < s else ("NOW" if i == s else "") for s in range(4)]})
            values.append({"target": tag, "property": "color", "isStructValue": True, "stateValues": [
                hexc(YELLOW) if i == s else hexc(SECONDARY) for s in range(4)]})
        for i in range(3):
            values.append({"target": "%s/Link%d:Image" % (m, i), "property": "color", "isStructValue": True,
                           "stateValues": [hexc(YELLOW) if i < s else hexc(RAISED) for s in range(4)]})
        values.append({"target": m + "/Caption:Text", "property": "text",
                       "stateValues": ["STAGE %d OF 4" % (s + 1) for s in range(4)]})
        return values

    cards = obj("Fighters", components=[rect((0, -62), (444, 260))], children=[
        fighter_card(p + "/Fighters", "Player", "YOU", GREEN, (-126, 0), (192, 260)),
        label("Versus", (0, 0), (48, 40), "VS", 24, YELLOW, True),
        fighter_card(p + "/Fighters", "Enemy", "ENEMY", RED, (126, 0), (192, 260)),
    ])
    # The fight button's looks are all its visual state's: no tint of its own when shut.
    fight = obj("Fight", components=[rect((0, -256), (300, 80)), image(YELLOW, "RoundedRectangle", 16, raycast=True),
                                     {"type": "Button", "fields": {"pressedScale": 0.95,
                                                                   "disabledColor": [1, 1, 1, 1]}}],
                children=[label("Label", (0, 0), (300, 80), "FIGHT", 24, INK, True)])
    # What the locked fight still needs, filled in by the game ("Train to fight: Run 6/9 · Shoot 9/9").
    hint = label("Hint", (0, -316), (444, 24), "Train to fight", 14, SECONDARY)
    panel = edged("Panel", (0, 0), (492, 720), OUTLINE, radius=24, children=[
        # Three lines at the longest title ("MISSION 10 - LAST STAND AT THE FORTRESS").
        label("Title", (0, 288), (336, 96), "MISSION 1", 24, WHITE, True),
        map_obj, cards, fight, hint, rotated_close(),
    ])
    elements = [
        ("stageTxt", "Panel/Title:Text"), ("closeBtn", "Panel/Close:Button"),
        ("vsMap", "Panel/Map:VisualState"), ("player", "Panel/Fighters/Player:PrefabModule"),
        ("enemy", "Panel/Fighters/Enemy:PrefabModule"), ("fightBtn", "Panel/Fight:Button"),
        ("vsFight", "Panel/Fight:VisualState"), ("viewAnimator", ":Animator"), ("animEvents", ":AnimEvents"),
        ("vsStagePosition", "Panel/Map/Marker:VisualState"), ("txtFightHint", "Panel/Hint:Text"),
        ("stageBtn", ["Panel/Map/Stage%d:Button" % (i + 1) for i in range(4)]),
    ]
    map_obj["components"].append(vs(["stage1", "stage2", "stage3", "stage4"], map_values()))
    marker["components"].append(vs(["stage1", "stage2", "stage3", "stage4"], [
        {"target": m + "/Marker:RectTransform", "property": "anchoredPosition.x", "stateValues": STAGE_X}],
        anim=0.2))
    fight["components"].append(vs(["closed", "open"], [
        {"target": p + "/Fight:Image", "property": "color", "isStructValue": True,
         "stateValues": [hexc(YELLOW_OFF), hexc(YELLOW)]},
        {"target": p + "/Fight/Label:Text", "property": "color", "isStructValue": True,
         "stateValues": [hexc(SECONDARY), hexc(INK)]},
        {"target": p + "/Fight:Button", "property": "interactable", "stateValues": [False, True]},
        {"target": p + "/Hint", "property": "m_IsActive", "stateValues": [True, False]},
    ]))
    return {"id": "Screen - MissionBrief", "root": obj(root, components=[
        rect(stretch=True), {"type": "CanvasGroup", "fields": {"alpha": 1}},
        {"type": "Animator", "fields": {"controller": "mission_brief"}}, {"type": "AnimEvents"},
        module(root, elements),
    ], children=[
        obj("Dim", components=[rect(stretch=True), image(DIM, raycast=True)]),
        panel,
    ])}


def rotated_close():
    c = obj("Close", components=[rect((-20, -20), (64, 64), anchor=(1, 1), pivot=(1, 1)),
                                 image(OUTLINE, "Ellipse", raycast=True),
                                 {"type": "Button", "fields": {"pressedScale": 0.95}}], children=[
        obj("Face", components=[rect(size=(60, 60)), image(RAISED, "Ellipse")]),
        rotated(obj("Cross0", components=[rect(size=(28, 6)), image(WHITE, "RoundedRectangle", 3)]), 45),
        rotated(obj("Cross1", components=[rect(size=(28, 6)), image(WHITE, "RoundedRectangle", 3)]), -45),
    ])
    return c


def hexc(h):
    h = h.lstrip("#")
    a = int(h[6:8], 16) / 255 if len(h) == 8 else 1.0
    return {"r": round(int(h[0:2], 16) / 255, 4), "g": round(int(h[2:4], 16) / 255, 4),
            "b": round(int(h[4:6], 16) / 255, 4), "a": round(a, 4)}


def vs(names, values, anim=None):
    f = {"stateNames": names, "listValue": values}
    if anim:
        f.update({"useAnim": True, "animTime": anim, "easeType": "easeOutQuad"})
    return {"type": "VisualState", "fields": f}


# ---- the mission bar (the search's "progression_bar")

def mission_bar(path, pos, width):
    """Four stages on a track; its animator fills it to a stage."""
    name = "MissionBar"
    me = path + "/" + name
    ticks = []
    for i in range(5):
        x = -width / 2 + i * width / 4
        ticks.append(obj("Node%d" % i, components=[rect((x, 0), (20, 20)), image(OUTLINE, "Ellipse")]))
    stage_labels = [label("Stage%d" % (i + 1), (-width / 2 + (i + 0.5) * width / 4, -28), (width / 4, 20),
                          "STAGE %d" % (i + 1), 14, SECONDARY, True) for i in range(4)]
    bar = obj(name, components=[
        rect(pos, (width, 56)),
        {"type": "Animator", "fields": {"controller": "progression_bar"}},
        content_kit.module([("animatorProgressBar", me + ":Animator")]),
    ], children=[
        obj("Track", components=[rect((0, 0), (width, 12)), image(RAISED, "RoundedRectangle", 6)]),
        obj("Fill", components=[rect((0, 0), (width, 12)), image(YELLOW, "RoundedRectangle", 6,
                                                                 fillMethod="Horizontal", fillAmount=0)]),
    ] + ticks + stage_labels)
    return bar


# ---- the search

def search():
    root = "ScreenSearch"
    fighters = obj("Fighters", components=[rect((0, -170), (492, 292))], children=[
        obj("Radar", components=[rect((0, 20), (150, 150)), image("#ffd23f33", "Ellipse")]),
        obj("RadarCore", components=[rect((0, 20), (64, 64)), image(YELLOW, "Ellipse")], children=[
            label("Versus", (0, 0), (64, 64), "VS", 24, INK, True)]),
        fighter_card(root + "/Fighters", "Player", "YOU", GREEN, (-150, 0), (192, 292), level=True),
        fighter_card(root + "/Fighters", "Enemy", "ENEMY", RED, (150, 0), (192, 292), level=True),
    ])
    picture = obj("Mission", components=[rect((0, 186), (492, 246))], children=[
        obj("Edge", components=[rect(size=(0, 0), stretch=True), image(OUTLINE, "RoundedRectangle", 16)]),
        obj("Picture", components=[rect(size=(-8, -8), stretch=True), image(WHITE)]),
        obj("Band", components=[rect((0, 4), (484, 48), anchor=(0.5, 0), pivot=(0.5, 0)), image(PANEL)],
            children=[label("Title", (0, 0), (460, 48), "", 24, WHITE, True)]),
    ])
    elements = [
        ("animatorUI", ":Animator"), ("animationEvent", ":AnimEvents"),
        ("txt_mission_title", "Mission/Band/Title:Text"),
        ("player", "Fighters/Player:PrefabModule"), ("enemy", "Fighters/Enemy:PrefabModule"),
        ("resourceCash", "ResourceCash"), ("progression_bar", "MissionBar:PrefabModule"),
        ("img_mission", "Mission/Picture:Image"),
    ]
    return {"id": "Screen - Search", "root": obj(root, components=[
        rect(stretch=True), image(INK, raycast=True), {"type": "CanvasGroup", "fields": {"alpha": 1}},
        {"type": "Animator", "fields": {"controller": "search"}}, {"type": "AnimEvents"},
        module(root, elements),
    ], children=[
        obj("ResourceCash", components=[rect((0, -24), (300, 72), anchor=(0.5, 1), pivot=(0.5, 1))]),
        label("Heading", (0, 352), (492, 40), "SEARCHING FOR AN OPPONENT", 24, YELLOW, True),
        picture,
        mission_bar(root, (0, 20), 420),
        fighters,
        label("Hint", (0, -372), (492, 24), "Tap during the duel to shoot faster", 18, SECONDARY),
    ])}


# ---- animators

def anims():
    brief_anim = {
        "name": "mission_brief", "events": ["handleFight", "handleClose"], "default": "Idle",
        "states": [
            {"name": "Idle", "length": 0, "loop": False},
            {"name": "Mission Show", "length": 0.25, "loop": False, "curves": [
                {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, [0]], [0.15, [1]]]},
                {"path": "Panel", "component": "Transform", "property": "scale", "interpolation": "smooth",
                 "keys": [[0, [0.85, 0.85, 1]], [0.17, [1.04, 1.04, 1]], [0.25, [1, 1, 1]]]}]},
            {"name": "Mission Hide", "length": 0.2, "loop": False, "curves": [
                {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, [1]], [0.2, [0]]]},
                {"path": "Panel", "component": "Transform", "property": "scale",
                 "keys": [[0, [1, 1, 1]], [0.2, [0.9, 0.9, 1]]]}],
             "events": [{"time": 0.2, "name": "handleClose"}]},
            {"name": "Mission Fight", "length": 0.3, "loop": False, "curves": [
                {"path": "Panel/Fight", "component": "Transform", "property": "scale", "interpolation": "smooth",
                 "keys": [[0, [1, 1, 1]], [0.1, [1.08, 1.08, 1]], [0.2, [1, 1, 1]]]},
                {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0.1, [1]], [0.3, [0]]]}],
             "events": [{"time": 0.3, "name": "handleFight"}]},
        ]}
    search_anim = {
        "name": "search", "events": ["handleSetupBattle", "handleAfterShow", "handleAfterHide"], "default": "Idle",
        "states": [
            {"name": "Idle", "length": 0, "loop": False},
            {"name": "Search Show", "length": 0.35, "loop": False, "curves": [
                {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, [0]], [0.25, [1]]]},
                {"path": "Fighters", "component": "Transform", "property": "scale", "interpolation": "smooth",
                 "keys": [[0, [0.85, 0.85, 1]], [0.25, [1.04, 1.04, 1]], [0.35, [1, 1, 1]]]}],
             # The duel is set up once the screen covers the trainings.
             "events": [{"time": 0.25, "name": "handleSetupBattle"}, {"time": 0.35, "name": "handleAfterShow"}],
             "transitions": [{"to": "Searching", "exitTime": 1}]},
            {"name": "Searching", "length": 0.9, "loop": True, "curves": [
                {"path": "Fighters/Radar", "component": "Transform", "property": "scale",
                 "keys": [[0, [0.5, 0.5, 1]], [0.9, [1.6, 1.6, 1]]]},
                {"path": "Fighters/Radar", "component": "Image", "property": "color",
                 "keys": [[0, [1, 0.8235, 0.2471, 0.6]], [0.9, [1, 0.8235, 0.2471, 0]]]}]},
            {"name": "Search Hide", "length": 0.25, "loop": False, "curves": [
                {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, [1]], [0.25, [0]]]}],
             "events": [{"time": 0.25, "name": "handleAfterHide"}]},
        ]}
    bar_states = [{"name": "IdleLevel%d" % k, "length": 0, "loop": False, "curves": [
        {"path": "Fill", "component": "Image", "property": "fill", "keys": [[0, [k / 4]]]}]} for k in range(5)]
    bar_states += [{"name": "PlayLevel%d" % k, "length": 0.6, "loop": False, "curves": [
        {"path": "Fill", "component": "Image", "property": "fill", "interpolation": "smooth",
         "keys": [[0, [(k - 1) / 4]], [0.6, [k / 4]]]}]} for k in range(1, 5)]
    bar_anim = {"name": "progression_bar", "default": "IdleLevel0", "states": bar_states}
    return {"mission_brief": brief_anim, "search": search_anim, "progression_bar": bar_anim}


def main():
    content_kit.write(CONTENT, "templates/screens/Screen - MissionBrief.json", brief())
    content_kit.write(CONTENT, "templates/screens/Screen - Search.json", search())
    for name, data in anims().items():
        content_kit.write(CONTENT, "anim/%s.json" % name, data)


if __name__ == "__main__":
    main()
