#!/usr/bin/env python3
"""Writes the run training's world, track chunks, obstacles and dust.

    tools/run_track/make_run_templates.py        (from the source root)

A sunny park track: sky in three bands and far hills on the camera, grass
either side of a terracotta running track, and per chunk its own props
(picket fences, trees, an arch with distance markers). One obstacle template
per id of content/tables/exercise_upgrade_run.tsv. Writes
content/templates/run/*.json; run it again after a change and commit what
it writes.

The world is left-handed: x right, y up, z forward along the track. A quad
lies in its object's x-y plane; a floor quad is turned 90 degrees about x.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "content", "templates", "run")

CHUNK_LENGTH = 40.0
TRACK_HALF = 1.7

SKY_TOP = "#6fc3ec"
SKY_MID = "#9fd8f2"
SKY_LOW = "#d3eef8"
HILL_FAR = "#a9d6b4"
HILL_NEAR = "#8cc98f"
GRASS = "#8fcf7a"
GRASS_LIGHT = "#9fd88a"
GRASS_FAR = "#94d17f"
TRACK = "#e07b4f"
TRACK_EDGE = "#c9663e"
LANE = "#fff4ea"
DUST = "#f6c9ad"     # the track's colour, lightened
WHITE = "#f5f7ff"
WOOD = "#b97a3f"
WOOD_DARK = "#8e5a2c"
WOOD_LIGHT = "#d79a5c"
TRUNK = "#8a5a3b"
LEAF = "#5daa5e"
LEAF_DARK = "#4c9c55"
RED = "#e2483d"
YELLOW = "#ffd23f"
INK = "#0f1530"

# The camera's place behind the hero and its turn: looking down and to the
# left at a point ahead of him. The follow camera (content/scenes/1.json)
# keeps the same offset and lags behind him by up to about 2.7 units at a
# sprint, none when he stands after a failed jump: over that whole range,
# and at the top of a jump, his figure stays between the main base's top
# buttons and its bottom panel.
CAMERA_OFFSET = [2.4, 2.6, -7.5]
CAMERA_ROTATION = [15.0, -14.0, 0.0]
# The highest the camera can get (it eases toward the hero's height plus its
# offset, so at most his jump's height above the offset: the jump is set on
# the hero in content/scenes/1.json) and the room it needs around it (its
# near clip, and more): the props over the track stand clear of it, so it
# never passes through one.
JUMP_HEIGHT = 1.1
CAMERA_TOP = CAMERA_OFFSET[1] + JUMP_HEIGHT
CAMERA_ROOM = 0.5
FOV = 55.0


def shape(kind, color, **fields):
    f = {"kind": kind, "color": color}
    f.update(fields)
    return {"type": "WorldShape", "fields": f}


def obj(name, position=None, rotation=None, components=None, children=None, active=None):
    o = {"name": name}
    t = {}
    if position is not None:
        t["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        t["rotation"] = rotation
    if t:
        o["transform"] = t
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def floor(name, x, z, w, d, color, bias, pieces=1):
    """A floor quad centred at (x, z), cut into `pieces` along z: the painter
    drops a shape that reaches behind the camera whole, so long floors go in
    short pieces."""
    step = d / pieces
    if pieces == 1:
        return obj(name, [x, 0, z], [90, 0, 0], [shape("Quad", color, size=[w, d], sortBias=bias)])
    return obj(name, children=[
        obj("%s%d" % (name, i), [x, 0, z - d / 2 + step * (i + 0.5)], [90, 0, 0],
            [shape("Quad", color, size=[w, step + 0.02], sortBias=bias)]) for i in range(pieces)])


def long_line(name, a, b, width, color, bias=0, pieces=10):
    """A line along z, cut in pieces for the same reason."""
    parts = []
    for i in range(pieces):
        t0, t1 = i / pieces, (i + 1) / pieces
        pa = [a[k] + (b[k] - a[k]) * t0 for k in range(3)]
        pb = [a[k] + (b[k] - a[k]) * t1 for k in range(3)]
        parts.append(line("%s%d" % (name, i), pa, pb, width, color, bias))
    return obj(name, children=parts)


def line(name, a, b, width, color, bias=0):
    return obj(name, components=[shape("Line", color, points=[a, b], width=width, sortBias=bias)])


def circle(name, at, r, color, bias=0):
    return obj(name, at, components=[shape("Circle", color, radius=r, sortBias=bias)])


def poly(name, points, color, bias=0):
    return obj(name, components=[shape("Polygon", color, points=points, sortBias=bias)])


def ground_ellipse(name, cx, cz, rx, rz, color, bias, y=0.015, n=16):
    pts = [[round(cx + rx * math.cos(2 * math.pi * i / n), 4), y, round(cz + rz * math.sin(2 * math.pi * i / n), 4)]
           for i in range(n)]
    return poly(name, pts, color, bias)


def block(name, x, y, z, w, h, d, front, top, side, bias=0.0):
    """A box seen from behind-right: its back face (toward the camera, -z),
    its top and its +x side, each a flat quad."""
    return obj(name, [x, y, z], children=[
        obj("top", [0, h, 0], [90, 0, 0], [shape("Quad", top, size=[w, d], sortBias=bias + 0.02)]),
        obj("side", [w / 2, h / 2, 0], [0, 90, 0], [shape("Quad", side, size=[d, h], sortBias=bias + 0.01)]),
        obj("face", [0, h / 2, -d / 2], components=[shape("Quad", front, size=[w, h], sortBias=bias)]),
    ])


def module(elements):
    return {"type": "PrefabModule", "fields": {"lstElement": [{"id": i, "component": [p]} for i, p in elements]}}


def write(tid, root):
    path = os.path.join(OUT, tid + ".json")
    with open(path, "w") as f:
        json.dump({"id": tid, "root": root}, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------- the world

def world():
    pitch = math.radians(CAMERA_ROTATION[0])
    far = 400.0
    half_h = far * math.tan(math.radians(FOV / 2))
    half_w = half_h * 540.0 / 960.0 * 1.4
    horizon = far * math.tan(pitch)
    top = half_h * 1.2

    def band(name, y0, y1, color, bias):
        return obj(name, [0, (y0 + y1) / 2, far], components=[
            shape("Quad", color, size=[half_w * 2, y1 - y0], sortBias=bias)])

    def hills(name, base, peaks, color, bias, z):
        pts = [[-half_w, base, z]]
        for x, y in peaks:
            pts.append([x * half_w, base + y, z])
        pts.append([half_w, base, z])
        return obj(name, components=[shape("Polygon", color, points=pts, sortBias=bias)])

    span = top - horizon
    sky = [
        band("SkyTop", horizon + span * 0.55, top, SKY_TOP, 1000),
        band("SkyMid", horizon + span * 0.22, horizon + span * 0.55, SKY_MID, 999),
        band("SkyLow", horizon - 2, horizon + span * 0.22, SKY_LOW, 998),
        obj("Sun", [half_w * 0.55, horizon + span * 0.5, far - 1],
            components=[shape("Circle", "#fff6c8", radius=span * 0.08, sortBias=997)]),
        hills("HillsFar", horizon - 1, [(-0.8, 9), (-0.5, 16), (-0.2, 8), (0.15, 19), (0.5, 11), (0.85, 17)],
              HILL_FAR, 996, far - 2),
        hills("HillsNear", horizon - 1, [(-0.9, 6), (-0.6, 3), (-0.3, 9), (0.05, 4), (0.4, 10), (0.75, 5)],
              HILL_NEAR, 995, far - 3),
        band("GroundFar", -half_h * 1.2, horizon, GRASS_FAR, 994),
    ]
    cam = obj("camera", CAMERA_OFFSET, CAMERA_ROTATION, [
        {"type": "Camera", "fields": {"fieldOfView": FOV, "nearClip": 0.3, "farClip": 600,
                                     "backgroundColor": SKY_LOW}},
    ], children=[obj("Sky", children=sky),
                 obj("SpeedLines", components=[{"type": "SpeedLines", "fields": {
                     "color": "#ffffffc8", "count": 20, "length": 2.6, "width": 0.04}}])])
    env = {"type": "EnvSystem", "fields": {
        "fogInfo": {"enable": False},
        "lightInfo": {"ambientMode": 1, "ambientSkyColor": SKY_MID, "ambientEquatorColor": SKY_LOW,
                      "ambientGroundColor": GRASS, "ambientIntensity": 1.0}}}
    sun_light = obj("directLight", [0, 20, 0], [50, -30, 0], [shape("Circle", "#00000000", radius=0.01)])
    root = obj("RunWorld", components=[
        module([("camera", "RunWorld/camera:Camera"), ("directLight", "RunWorld/directLight:WorldShape"),
                ("envSystem", "RunWorld:EnvSystem"), ("speedLines", "RunWorld/camera/SpeedLines:SpeedLines")]),
        env,
    ], children=[cam, sun_light])
    write("Run - World", root)


# ---------------------------------------------------------------- the track

def track_base(stripes):
    L = CHUNK_LENGTH
    parts = [floor("Grass", 0, L / 2, 90, L + 0.05, GRASS, 120, 10)]
    if stripes:
        for i in range(4):
            z = L * (i + 0.25) / 4
            parts.append(floor("Stripe%d" % i, -14, z + 2.5, 20, 5, GRASS_LIGHT, 118, 2))
            parts.append(floor("StripeR%d" % i, 14, z + 2.5, 20, 5, GRASS_LIGHT, 118, 2))
    parts += [
        floor("Verge", 0, L / 2, TRACK_HALF * 2 + 0.5, L + 0.05, TRACK_EDGE, 110, 20),
        floor("Track", 0, L / 2, TRACK_HALF * 2, L + 0.05, TRACK, 108, 20),
        long_line("LaneLeft", [-TRACK_HALF + 0.08, 0.01, 0], [-TRACK_HALF + 0.08, 0.01, L], 0.07, LANE, 100, 20),
        long_line("LaneRight", [TRACK_HALF - 0.08, 0.01, 0], [TRACK_HALF - 0.08, 0.01, L], 0.07, LANE, 100, 20),
    ]
    # The middle lane line, dashed.
    for i in range(10):
        z = i * 4 + 0.5
        parts.append(line("Dash%d" % i, [0, 0.01, z], [0, 0.01, z + 2], 0.06, LANE, 99))
    return parts


def chunk(tid, props, stripes=False):
    children = track_base(stripes) + props + [obj("posEnd", [0, 0, CHUNK_LENGTH])]
    root = obj(tid.replace(" ", ""), components=[module([("posEnd", tid.replace(" ", "") + "/posEnd")])],
               children=children)
    write(tid, root)


def fences():
    props = []
    for side in (-1, 1):
        x = side * 3.0
        for i in range(21):
            z = i * 2.0
            props.append(line("Post%d_%d" % (side, i), [x, 0, z], [x, 0.75, z], 0.09, WHITE))
        for k, y in enumerate((0.35, 0.62)):
            props.append(long_line("Rail%d_%d" % (side, k), [x, y, 0], [x, y, CHUNK_LENGTH], 0.06, WHITE, 2, 20))
    # Flowers in the grass beyond the fences.
    flowers = [(-5.2, 3, "#ffd23f"), (-7.5, 11, "#ff8fb1"), (-4.6, 19, WHITE), (-6.8, 27, "#ffd23f"),
               (-5.5, 35, "#ff8fb1"), (4.8, 6, WHITE), (6.9, 14, "#ffd23f"), (5.3, 23, "#ff8fb1"),
               (7.6, 31, WHITE), (4.9, 38, "#ffd23f")]
    for i, (x, z, c) in enumerate(flowers):
        props.append(circle("Bush%d" % i, [x, 0.35, z], 0.45, LEAF_DARK))
        props.append(circle("Flower%d" % i, [x + 0.15, 0.55, z - 0.3], 0.12, c, -0.1))
    chunk("Run - Chunk Fences", props, stripes=True)


def tree(name, x, z, scale=1.0):
    h = 1.7 * scale
    return obj(name, [x, 0, z], children=[
        line("trunk", [0, 0, 0], [0, h, 0], 0.26 * scale, TRUNK, 0.3),
        circle("leavesBack", [0.25 * scale, h + 0.35 * scale, 0.2], 0.95 * scale, LEAF_DARK, 0.2),
        circle("leaves", [-0.15 * scale, h + 0.15 * scale, -0.1], 0.85 * scale, LEAF, 0.1),
        circle("leavesTop", [0.1 * scale, h + 0.85 * scale, 0], 0.6 * scale, LEAF, 0.05),
    ])


def trees():
    props = []
    spots = [(-4.2, 2, 1.0), (-6.5, 9, 1.3), (-4.4, 16, 0.9), (-7.2, 23, 1.2), (-4.6, 31, 1.1),
             (-6.2, 37, 0.9), (4.5, 5, 1.1), (7.0, 12, 1.3), (4.3, 20, 0.95), (6.6, 27, 1.2), (4.8, 34, 1.0)]
    for i, (x, z, s) in enumerate(spots):
        props.append(tree("Tree%d" % i, x, z, s))
    for i, (x, z) in enumerate([(-3.0, 6), (-3.2, 13), (3.1, 9), (3.0, 17), (-3.1, 27), (3.2, 30), (3.0, 39)]):
        props.append(circle("Shrub%d" % i, [x, 0.3, z], 0.42, LEAF_DARK))
    chunk("Run - Chunk Trees", props)


def markers():
    props = []
    # An arch over the track halfway along, in the palette's yellow: wide and
    # tall enough for the camera to pass under the banner and inside the posts.
    z = CHUNK_LENGTH / 2
    post_x = CAMERA_OFFSET[0] + CAMERA_ROOM + 0.5
    banner_y = CAMERA_TOP + CAMERA_ROOM + 0.35
    width = post_x * 2 + 0.4
    for side in (-1, 1):
        props.append(line("ArchPost%d" % side, [side * post_x, 0, z], [side * post_x, banner_y + 0.35, z], 0.2, WHITE))
    props.append(obj("ArchBanner", [0, banner_y, z], components=[shape("Quad", YELLOW, size=[width, 0.7], sortBias=-0.1)]))
    props.append(obj("ArchStripe", [0, banner_y, z - 0.01], components=[shape("Quad", INK, size=[width, 0.12], sortBias=-0.2)]))
    checks = 9
    for i in range(checks):
        x = (i - (checks - 1) / 2) * 0.8
        props.append(obj("ArchCheck%d" % i, [x, banner_y, z - 0.02],
                         components=[shape("Quad", INK if i % 2 == 0 else WHITE, size=[0.3, 0.3], sortBias=-0.3)]))
    # Distance markers every 10 units on both sides: a white post with a red top.
    for i in range(4):
        zz = i * 10 + 5
        for side in (-1, 1):
            x = side * 2.3
            props.append(line("Marker%d_%d" % (i, side), [x, 0, zz], [x, 0.9, zz], 0.14, WHITE))
            props.append(line("MarkerTop%d_%d" % (i, side), [x, 0.9, zz], [x, 1.15, zz], 0.14, RED, -0.05))
    # Benches and lamps along the far side.
    for i, zz in enumerate((3, 13, 26, 36)):
        props.append(block("Bench%d" % i, -4.2, 0.3, zz, 1.6, 0.12, 0.5, WOOD, WOOD_LIGHT, WOOD_DARK))
        props.append(line("BenchLegA%d" % i, [-4.9, 0, zz], [-4.9, 0.3, zz], 0.07, INK))
        props.append(line("BenchLegB%d" % i, [-3.5, 0, zz], [-3.5, 0.3, zz], 0.07, INK))
    for i, zz in enumerate((8, 22, 34)):
        props.append(line("Lamp%d" % i, [4.2, 0, zz], [4.2, 3.0, zz], 0.1, "#3a4a80"))
        props.append(circle("LampHead%d" % i, [4.2, 3.05, zz], 0.22, "#fff1a8", -0.05))
    chunk("Run - Chunk Markers", props, stripes=True)


# ---------------------------------------------------------------- obstacles

def obstacle(tid, parts, width=1.4):
    shadow = ground_ellipse("shadow", 0.15, 0.1, width * 0.6, 0.45, "#00000030", 60)
    root = obj(tid, components=[module([("view", tid)])], children=[shadow] + parts)
    write(tid, root)


def box():
    obstacle("obstacle_box", [
        block("box", 0, 0, 0, 0.8, 0.6, 0.6, "#c9904f", "#dcae74", "#a8733b"),
        obj("tape", [0, 0.3, -0.31], components=[shape("Quad", "#e8d2a6", size=[0.16, 0.6], sortBias=-0.01)]),
        obj("tapeTop", [0, 0.601, 0], [90, 0, 0], [shape("Quad", "#e8d2a6", size=[0.16, 0.6], sortBias=0.015)]),
    ], 0.8)


def barrel():
    h, r = 0.85, 0.36
    parts = [
        obj("body", [0, h / 2, 0], components=[shape("Capsule", RED, points=[[0, -h / 2 + r, 0], [0, h / 2 - r, 0]], radius=r)]),
        circle("lid", [0, h - 0.04, 0.02], r * 0.85, "#f07a6f", -0.02),
    ]
    for i, y in enumerate((0.22, 0.62)):
        parts.append(obj("band%d" % i, [0, y, -r + 0.02],
                         components=[shape("Quad", "#a8302a", size=[r * 1.5, 0.07], sortBias=-0.05)]))
    obstacle("obstacle_barrel", parts, 0.8)


def fence():
    parts = []
    for side in (-1, 1):
        x = side * 0.85
        parts.append(line("leg%d" % side, [x, 0, 0], [x, 0.8, 0], 0.09, WHITE))
        parts.append(line("foot%d" % side, [x, 0.02, -0.25], [x, 0.02, 0.25], 0.08, WHITE))
    parts.append(obj("bar", [0, 0.72, 0], components=[shape("Quad", RED, size=[1.8, 0.18], sortBias=-0.02)]))
    for i, x in enumerate((-0.54, 0.0, 0.54)):
        parts.append(obj("white%d" % i, [x, 0.72, -0.01], components=[shape("Quad", WHITE, size=[0.22, 0.18], sortBias=-0.03)]))
    obstacle("obstacle_fence", parts, 1.8)


def tire():
    parts = [
        circle("tire", [0, 0.42, 0], 0.42, "#2d2f36"),
        circle("rim", [0, 0.42, -0.01], 0.23, "#9aa3b5", -0.02),
        circle("hub", [0, 0.42, -0.02], 0.1, "#5a6070", -0.04),
    ]
    for i, a in enumerate(range(0, 360, 45)):
        ra = math.radians(a)
        parts.append(circle("tread%d" % i, [0.38 * math.cos(ra), 0.42 + 0.38 * math.sin(ra), -0.02], 0.05,
                            "#45484f", -0.01))
    obstacle("obstacle_tire", parts, 0.9)


def crate_stack():
    c = 0.55
    parts = []
    for i, (x, y) in enumerate(((-0.3, 0), (0.3, 0), (0, c))):
        parts.append(block("crate%d" % i, x, y, 0, c, c, c, WOOD, WOOD_LIGHT, WOOD_DARK, bias=-0.1 * i))
        parts.append(line("slat%d" % i, [x - c / 2 + 0.04, y + 0.05, -c / 2 - 0.01], [x + c / 2 - 0.04, y + c - 0.05, -c / 2 - 0.01],
                          0.06, WOOD_DARK, -0.1 * i - 0.05))
    obstacle("obstacle_crate_stack", parts, 1.2)


def cactus():
    g, d = "#4c9c55", "#3d8446"
    parts = [
        line("trunk", [0, 0, 0], [0, 1.0, 0], 0.3, g),
        circle("top", [0, 1.0, 0], 0.15, g),
        line("armL", [-0.3, 0.45, 0], [-0.3, 0.8, 0], 0.18, g),
        line("armLJoin", [-0.3, 0.45, 0], [0, 0.45, 0], 0.18, g),
        circle("armLTop", [-0.3, 0.8, 0], 0.09, g),
        line("armR", [0.3, 0.6, 0], [0.3, 0.9, 0], 0.18, g, -0.01),
        line("armRJoin", [0.3, 0.6, 0], [0, 0.6, 0], 0.18, g, -0.01),
        circle("armRTop", [0.3, 0.9, 0], 0.09, g, -0.01),
        line("rib", [0.05, 0.1, -0.16], [0.05, 0.95, -0.16], 0.04, d, -0.05),
        obj("pot", [0, 0.12, 0], children=[block("pot", 0, -0.12, 0, 0.5, 0.25, 0.45, "#d0703c", "#e38a55", "#b25a2c", -0.1)]),
        circle("flower", [0, 1.12, -0.05], 0.08, "#ff8fb1", -0.1),
    ]
    obstacle("obstacle_cactus", parts, 0.9)


def spikes():
    parts = [block("base", 0, 0, 0, 1.6, 0.1, 0.6, "#5a6070", "#6f7688", "#474c5a")]
    for row, z in enumerate((-0.15, 0.15)):
        for i in range(5):
            x = -0.64 + i * 0.32 + (0.16 if row else 0)
            if x > 0.75:
                continue
            parts.append(poly("spike%d_%d" % (row, i), [[x - 0.14, 0.1, z], [x, 0.55, z], [x + 0.14, 0.1, z]],
                              "#c7cedb" if row == 0 else "#9aa3b5", -0.1 if row == 0 else 0.0))
    obstacle("obstacle_spikes", parts, 1.6)


def wall():
    w, h, d = 2.2, 0.9, 0.45
    parts = [block("wall", 0, 0, 0, w, h, d, "#c0563f", "#d9745d", "#9c4432")]
    for r in range(3):
        y = 0.3 * (r + 1)
        parts.append(line("mortar%d" % r, [-w / 2, y, -d / 2 - 0.01], [w / 2, y, -d / 2 - 0.01], 0.035, "#e9b7a8", -0.05))
        for k in range(5):
            x = -w / 2 + (k + (0.5 if r % 2 else 0)) * (w / 4.5)
            if -w / 2 < x < w / 2:
                parts.append(line("joint%d_%d" % (r, k), [x, y - 0.3, -d / 2 - 0.01], [x, y, -d / 2 - 0.01], 0.035,
                                  "#e9b7a8", -0.05))
    obstacle("obstacle_wall", parts, 2.2)


# ---------------------------------------------------------------- controls

def control():
    """The tap area over the whole screen: every press is a tap of the run."""
    area = obj("TapArea", components=[
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": "#00000000", "raycastTarget": True}},
        {"type": "ControlTapTap", "fields": {
            "eventUserTapTap": "Game.EventUserTapTap", "speedTaptap": "Game.SpeedTaptap",
            "tapTapChangeStatus": "Game.TapTapChangeStatus", "isAutoTap": "Game.IsAutoTap",
            "refVfxTouch": "Game.RefVfxTouch", "refEffCashTouch": "Game.RefEffCashTouch",
            "canvasGetInteraction": "RunControl", "rectTransformTapTap": "RunControl/TapArea"}},
    ])
    root = obj("RunControl", components=[
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"sortingOrder": 0}},
        {"type": "GraphicRaycaster"},
        module([("canvas", "RunControl:Canvas"), ("controlTapTap", "RunControl/TapArea:ControlTapTap")]),
    ], children=[area])
    write("Run - Control", root)


# ---------------------------------------------------------------- dust

def dust(tid, count, speed, size, life):
    root = obj(tid.replace(" ", ""), components=[
        {"type": "ParticleBurst", "fields": {"count": count, "speed": speed, "lifetime": life, "color": DUST,
                                             "endColor": DUST + "00", "size": size, "gravity": [0, 1.2, 0],
                                             "playOnEnable": True, "seed": 3}},
    ])
    write(tid, root)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    world()
    fences()
    trees()
    markers()
    box()
    barrel()
    fence()
    tire()
    crate_stack()
    cactus()
    spikes()
    wall()
    control()
    dust("Run - Dust Step", 7, 0.8, 0.08, 0.35)
    dust("Run - Dust Jump", 14, 1.5, 0.1, 0.45)
