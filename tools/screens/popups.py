"""Writes the main base's popups: settings, rating, player info and the
collection (with its list item), and the show and hide animations of the
first three. Each popup is a panel of radius 24 on a black layer at 60 %,
its title at the top and its close button top right.

Run from the repository root: python3 tools/screens/popups.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from content_kit import INK, YELLOW, WHITE, RED, GREEN, GUN, GRIP, write  # noqa: E402

PANEL = "#1b2340"
RAISED = "#24305a"
OUTLINE = "#3a4a80"
SECONDARY = "#9fb3d9"
CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def rgba(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return {"r": round(int(h[0:2], 16) / 255, 4), "g": round(int(h[2:4], 16) / 255, 4),
            "b": round(int(h[4:6], 16) / 255, 4), "a": alpha}


def rect(pos=(0, 0), size=(100, 100), anchor=None, pivot=None):
    f = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor is not None:
        f["anchorMin"], f["anchorMax"] = list(anchor[0]), list(anchor[1])
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def stretch():
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def image(colour, shape=None, radius=None, raycast=None):
    f = {"color": colour}
    if shape:
        f["shape"] = shape
    if radius is not None:
        f["cornerRadius"] = radius
    if raycast is not None:
        f["raycastTarget"] = raycast
    return {"type": "Image", "fields": f}


def text(value, size, colour=WHITE, bold=False, align=None):
    f = {"text": value, "fontSize": size, "color": colour, "bold": bold, "raycastTarget": False}
    if align:
        f["alignment"] = align
    return {"type": "Text", "fields": f}


def node(name, components, children=None, rot=None, active=None):
    o = {"name": name, "components": components}
    if rot is not None:
        o["transform"] = {"rotation": [0, 0, rot]}
    if active is not None:
        o["active"] = active
    if children:
        o["children"] = children
    return o


def label(name, pos, size, value, font, colour=WHITE, bold=False, align=None):
    return node(name, [rect(pos, size), text(value, font, colour, bold, align)])


def secondary_button(name, pos, size, caption=None, children=None):
    """A #24305a button with its #3a4a80 outline."""
    w, h = size
    kids = [node("Face", [rect((0, 0), (w - 4, h - 4)), image(RAISED, "RoundedRectangle", 14, raycast=False)])]
    if caption:
        kids.append(label("Caption", (0, 0), (w - 16, h - 8), caption, 24, WHITE, True))
    kids += children or []
    return node(name, [rect(pos, size), image(OUTLINE, "RoundedRectangle", 16), {"type": "Button"}], kids)


def primary_button(name, pos, size, caption):
    w, h = size
    return node(name, [rect(pos, size), image(YELLOW, "RoundedRectangle", 16), {"type": "Button"}],
                [label("Caption", (0, 0), (w - 16, h - 8), caption, 24, INK, True)])


def close_button(panel_size):
    w, h = panel_size
    bars = [node("Bar" + str(i), [rect((0, 0), (30, 6)), image(WHITE, "RoundedRectangle", 3, raycast=False)], rot=r)
            for i, r in ((1, 45), (2, -45))]
    return secondary_button("Close", (w / 2 - 16 - 32, h / 2 - 16 - 32), (64, 64), children=bars)


def popup(root, panel_size, content, elements, controller=None, panel_y=0):
    """The popup's root: the dimmed layer and the panel with title space and close button."""
    components = [stretch(), {"type": "CanvasGroup"}]
    if controller:
        components += [{"type": "Animator", "fields": {"controller": controller}}, {"type": "AnimEvents"}]
    components.append({"type": "PrefabModule", "fields": {"lstElement": [
        {"id": i, "component": c if isinstance(c, list) else [c]} for i, c in elements]}})
    panel = node("Panel", [rect((0, panel_y), panel_size), image(PANEL, "RoundedRectangle", 24)],
                 content + [close_button(panel_size)])
    return {"name": root, "components": components,
            "children": [node("Dim", [stretch(), image([0, 0, 0, 0.6])]), panel]}


def title(panel_size, value):
    w, h = panel_size
    # Clear of the close button on the right, centred on the panel.
    return label("Title", (0, h / 2 - 24 - 28), (w - 2 * 96, 56), value, 32, WHITE, True)


def divider(panel_size, y):
    return node("Divider", [rect((0, y), (panel_size[0] - 48, 2)), image(OUTLINE, raycast=False)])


def state(values_by_target, names):
    return {"type": "VisualState", "fields": {
        "stateNames": names, "useAnim": True, "animTime": 0.15, "easeType": "easeOutQuad",
        "listValue": [{"target": t, "property": p, "isStructValue": isinstance(v[0], dict), "stateValues": v}
                      for t, p, v in values_by_target]}}


def switch_row(root, name, y, caption, width):
    """A row with its caption on the left and an on/off switch on the right,
    an element module of its own ("button", "vs")."""
    path = root + "/Panel/" + name
    sw = path + "/Switch"
    vs = state([(sw + ":Image", "m_Color", [rgba(YELLOW), rgba(INK)]),
                (sw + "/Knob:RectTransform", "m_AnchoredPosition.x", [28, -28]),
                (sw + "/State:RectTransform", "m_AnchoredPosition.x", [-22, 22]),
                (sw + "/State:Text", "m_text", ["ON", "OFF"]),
                (sw + "/State:Text", "m_Color", [rgba(INK), rgba(SECONDARY)])], ["on", "off"])
    switch = node("Switch", [rect((width / 2 - 16 - 60, 0), (120, 64)), image(YELLOW, "RoundedRectangle", 32),
                             {"type": "Button"}, vs],
                  [node("Knob", [rect((28, 0), (52, 52)), image(WHITE, "Ellipse", raycast=False)]),
                   label("State", (-22, 0), (52, 32), "ON", 18, INK, True)])
    return node(name, [rect((0, y), (width, 96)), image(RAISED, "RoundedRectangle", 16),
                       {"type": "PrefabModule", "fields": {"lstElement": [
                           {"id": "button", "component": [sw + ":Button"]},
                           {"id": "vs", "component": [sw + ":VisualState"]}]}}],
                [label("Caption", (-width / 2 + 16 + 120, 0), (240, 40), caption, 24, WHITE, True, "MiddleLeft"),
                 switch])


def setting():
    root, size = "ScreenSetting", (460, 400)
    p = root + "/Panel/"
    row = size[0] - 48
    content = [title(size, "SETTINGS"), divider(size, 108),
               switch_row(root, "Sound", 44, "Sound", row),
               switch_row(root, "Vibration", -68, "Vibration", row),
               label("VibrationHint", (0, -150), (row, 48),
                     "This computer has nothing to vibrate: the setting is kept for phones.", 18, SECONDARY)]
    elements = [("sound", p + "Sound:PrefabModule"), ("vibration", p + "Vibration:PrefabModule"),
                ("animatorUI", root + ":Animator"), ("animationEvent", root + ":AnimEvents"),
                ("closeButton", p + "Close:Button"), ("txt_hint", p + "VibrationHint:Text")]
    write(CONTENT, "templates/screens/Screen - Setting.json",
          {"id": "Screen - Setting", "root": popup(root, size, content, elements, "popup_setting")})


def ratting():
    root, size = "ScreenRatting", (460, 520)
    p = root + "/Panel/"
    stars = []
    star_paths = []
    for i in range(5):
        x = (i - 2) * 76
        stars.append(node("Star" + str(i + 1), [rect((x, 0), (64, 64)), image([0, 0, 0, 0]), {"type": "Button"}],
                          [label("Shape", (0, 2), (64, 64), "\u2605", 56, YELLOW)]))
        star_paths.append(p + "Stars/Star" + str(i + 1))
    lit = [(s + "/Shape:Text", "m_Color", [rgba(YELLOW) if n > i else rgba(OUTLINE) for n in range(6)])
           for i, s in enumerate(star_paths)]
    vs_star = state(lit, [str(n) for n in range(6)])
    content = [title(size, "RATE US"), divider(size, 148),
               label("Body", (0, 92), (size[0] - 48, 64),
                     "Enjoying the duels? Tell us with a few stars on the store.", 18, SECONDARY),
               node("Stars", [rect((0, 10), (5 * 76, 76)), vs_star], stars),
               primary_button("Rate", (0, -92), (300, 72), "RATE NOW"),
               secondary_button("Later", (0, -180), (300, 64), "LATER")]
    elements = [("closeBtn", p + "Close:Button"), ("vsStar", p + "Stars:VisualState"),
                ("rateBtn", p + "Rate:Button"), ("laterBtn", p + "Later:Button"),
                ("animatorRatting", root + ":Animator"), ("animEvent", root + ":AnimEvents"),
                ("lstStarBtn", [s + ":Button" for s in star_paths])]
    write(CONTENT, "templates/screens/Screen - Ratting.json",
          {"id": "Screen - Ratting", "root": popup(root, size, content, elements, "popup_ratting")})


def stickman():
    """The hero drawn flat, as on the loading screen: a placeholder portrait."""
    def part(name, pos, size, rot=None, shape="RoundedRectangle", radius=6, colour=INK):
        return node(name, [rect(pos, size), image(colour, shape, None if shape == "Ellipse" else radius,
                                                  raycast=False)], rot=rot)
    return node("Hero", [rect((0, 0), (160, 160))], [
        part("Head", (-8, 46), (40, 40), shape="Ellipse"),
        part("Body", (-8, 0), (10, 66)),
        part("ArmBack", (-21, 4), (10, 44), rot=-35),
        part("LegLeft", (-18, -58), (10, 56), rot=-20),
        part("LegRight", (2, -58), (10, 56), rot=20),
        part("ArmGun", (19, 24), (58, 10)),
        part("Gun", (53, 29), (30, 13), radius=4, colour=GUN),
        part("Grip", (45, 19), (8, 15), radius=3, colour=GRIP)])


def player_info():
    root, size = "ScreenPlayerInfo", (460, 560)
    p = root + "/Panel/"
    portrait = node("Portrait", [rect((0, 96), (212, 212)), image(OUTLINE, "Ellipse", raycast=False)], [
        node("Avatar", [rect((0, 0), (200, 200)), image(YELLOW, "Ellipse", raycast=False)], [stickman()])])

    def stat(name, x, caption, colour):
        return node(name, [rect((x, -112), (196, 112)), image(RAISED, "RoundedRectangle", 16, raycast=False)], [
            label("Caption", (0, 28), (180, 28), caption, 18, SECONDARY, True),
            label("Value", (0, -14), (180, 48), "0", 32, colour, True)])
    content = [title(size, "PLAYER INFO"), portrait,
               stat("Health", -106, "HEALTH", GREEN), stat("Damage", 106, "DAMAGE", RED),
               label("Note", (0, -222), (size[0] - 48, 40), "Train and upgrade to grow stronger.", 18,
                     SECONDARY)]
    elements = [("animatorView", root + ":Animator"), ("closeBtn", p + "Close:Button"),
                ("avatarImg", p + "Portrait/Avatar:Image"), ("hpText", p + "Health/Value:Text"),
                ("damageText", p + "Damage/Value:Text"), ("animEvent", root + ":AnimEvents")]
    write(CONTENT, "templates/screens/Screen - PlayerInfo.json",
          {"id": "Screen - PlayerInfo", "root": popup(root, size, content, elements, "popup_player_info")})


def collection():
    root, size = "ScreenCollection", (492, 768)
    p = root + "/Panel/"
    w, h = size
    tab_w = (w - 48 - 2 * 8) / 3
    tabs = []
    for i, caption in enumerate(["GUNS", "HEROES", "HATS"]):
        x = (i - 1) * (tab_w + 8)
        path = p + "Tabs/Tab" + str(i + 1)
        vs = state([(path + ":Image", "m_Color", [rgba(YELLOW), rgba(RAISED)]),
                    (path + "/Caption:Text", "m_Color", [rgba(INK), rgba(WHITE)])], ["active", "idle"])
        # Authored in the active look, state 0, where a switcher starts.
        tabs.append(node("Tab" + str(i + 1), [rect((x, 0), (tab_w, 64)), image(YELLOW, "RoundedRectangle", 16),
                                              {"type": "Button"}, vs],
                         [label("Caption", (0, 0), (tab_w - 16, 40), caption, 24, INK, True)]))
    tab_y = h / 2 - 104 - 32
    window_top = tab_y - 32 - 16
    window_h = window_top + h / 2 - 24
    window = node("Window", [rect((0, window_top - window_h / 2), (w - 48, window_h)),
                             image(INK, "RoundedRectangle", 16), {"type": "RectMask"}], [
        node("Content", [rect((0, -8), (0, -16), anchor=((0, 0), (1, 1))),
                         {"type": "PrefabModule", "fields": {"lstElement": []}}])])
    content = [title(size, "COLLECTION"),
               node("Tabs", [rect((0, tab_y), (w - 48, 64)),
                             {"type": "PrefabModule", "fields": {"lstElement": [
                                 {"id": "tabButton", "component": [p + "Tabs/Tab" + str(i) + ":Button"
                                                                   for i in (1, 2, 3)]}]}}], tabs),
               window]
    elements = [("itemContent", p + "Window/Content:PrefabModule"), ("btnClose", p + "Close:Button"),
                ("categoryTab", p + "Tabs:PrefabModule")]
    write(CONTENT, "templates/screens/Screen - Collection.json",
          {"id": "Screen - Collection", "root": popup(root, size, content, elements, panel_y=-16)})

    item = {"name": "ItemCollection",
            "components": [rect((0, 0), (w - 48 - 32, 96)), image(RAISED, "RoundedRectangle", 16),
                           {"type": "PrefabModule", "fields": {"lstElement": [
                               {"id": "txt_name", "component": ["ItemCollection/Name:Text"]},
                               {"id": "img_thumb", "component": ["ItemCollection/Thumb:Image"]}]}}],
            "children": [
                node("Thumb", [rect((-(w - 80) / 2 + 16 + 32, 0), (64, 64)),
                               image(OUTLINE, "RoundedRectangle", 12, raycast=False)],
                     [label("Mark", (0, 0), (64, 64), "?", 32, SECONDARY, True)]),
                label("Name", (40, 14), (w - 80 - 144, 36), "#1", 24, WHITE, True, "MiddleLeft"),
                label("Note", (40, -18), (w - 80 - 144, 28), "Unlocks in a later update", 18, SECONDARY,
                      False, "MiddleLeft")]}
    write(CONTENT, "templates/screens/Item - Collection.json", {"id": "Item - Collection", "root": item})


def animations(name, show, hide):
    """Show: the layer fades in and the panel pops (out-back); hide: both go (in-quad), then "handleAfterHide"."""
    write(CONTENT, "anim/" + name + ".json", {
        "name": name, "events": ["handleAfterShow", "handleAfterHide"], "default": "Idle",
        "states": [
            {"name": "Idle", "length": 0, "loop": False},
            {"name": show, "length": 0.25, "loop": False, "curves": [
                {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, [0]], [0.15, [1]]]},
                {"path": "Panel", "component": "Transform", "property": "scale", "interpolation": "smooth",
                 "keys": [[0, [0.85, 0.85, 1]], [0.17, [1.04, 1.04, 1]], [0.25, [1, 1, 1]]]}],
             "events": [{"time": 0.25, "name": "handleAfterShow"}]},
            {"name": hide, "length": 0.2, "loop": False, "curves": [
                {"path": "", "component": "CanvasGroup", "property": "alpha", "keys": [[0, [1]], [0.2, [0]]]},
                {"path": "Panel", "component": "Transform", "property": "scale",
                 "keys": [[0, [1, 1, 1]], [0.2, [0.9, 0.9, 1]]]}],
             "events": [{"time": 0.2, "name": "handleAfterHide"}]}]})


if __name__ == "__main__":
    setting()
    ratting()
    player_info()
    collection()
    animations("popup_setting", "Setting Show", "Setting Hide")
    animations("popup_ratting", "Ratting Show", "Ratting Hide")
    animations("popup_player_info", "Info Player Show", "Info Player Hide")
