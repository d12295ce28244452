#!/usr/bin/env python3
"""Writes the duel's arenas, one per scene id of the fight table, the duel's
tap control and the killing shot's blood (content/templates/arenas).

    tools/arenas/make_arenas.py [content folder]

Every arena is the same stage seen from the same camera: the hero on the
left facing right, the enemy on the right facing left, the ground between
them, the sky in three bands behind, far silhouettes on the horizon and a
few props that name the place, all in that arena's own colours. Run it
again after a change and commit what it writes.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import content_kit  # noqa: E402
from content_kit import RED, WHITE, YELLOW, circle, line, module, obj, poly, quad  # noqa: E402

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")

CAMERA_POS = [0, 1.7, -8.6]
CAMERA_ROT = [5, 0, 0]
FOV = 50
HERO = ([-1.3, 0, 0], [0, 90, 0])
ENEMY = ([1.3, 0, 0.4], [0, -90, 0])
FAR = 120.0


def sky(top, mid, low):
    """Three soft bands behind everything."""
    return [
        quad("skyTop", [0, 60, FAR], [300, 60], top, 300),
        quad("skyMid", [0, 23, FAR], [300, 14], mid, 299),
        quad("skyLow", [0, 8, FAR], [300, 16.2], low, 298),
    ]


GROUND_X = [-140, -40, -16, -8, -4, 0, 4, 8, 16, 40, 140]
GROUND_Z = [-7, -4, -1, 2, 5, 9, 15, 25, 45, 80, FAR - 2]


def tiles(name, xs, zs, color, bias, y=0.0):
    """A floor in tiles: the painter drops a shape with a corner behind the
    camera whole, and the cutscenes move the camera about the fighters."""
    parts = []
    for j, (z0, z1) in enumerate(zip(zs, zs[1:])):
        for i, (x0, x1) in enumerate(zip(xs, xs[1:])):
            parts.append(poly("%s%d_%d" % (name, j, i), [[x0, y, z0], [x1, y, z0], [x1, y, z1], [x0, y, z1]], color,
                              bias))
    return obj(name, children=parts)


def ground(color, near=None):
    """The floor from just in front of the camera to the horizon; a nearer
    stage in another shade where the fighters stand."""
    out = [tiles("ground", GROUND_X, GROUND_Z, color, 200)]
    if near:
        out.append(tiles("stage", [-8, -4, 0, 4, 8], [-7, -4, -1, 2, 4], near, 150, y=0.005))
    return out


def ridge(name, z, points, color, bias):
    """A far silhouette through (x, height) points along z, as one convex
    piece per stretch between two points (a polygon must be convex)."""
    parts = []
    for i, ((x0, h0), (x1, h1)) in enumerate(zip(points, points[1:])):
        if x1 > x0:
            parts.append(poly("%s%d" % (name, i), [[x0 - 0.02, 0, z], [x0 - 0.02, h0, z], [x1 + 0.02, h1, z],
                                                   [x1 + 0.02, 0, z]], color, bias))
    return obj(name, children=parts)


def box(name, x, y, z, w, h, color, top=None, bias=0):
    parts = [quad("face", [0, h / 2, 0], [w, h], color, bias)]
    if top:
        parts.append(quad("top", [0, h, w / 2], [w, w], top, bias + 0.02, rot=[90, 0, 0]))
    return obj(name, [x, y, z], children=parts)


def arena(tid, camera_bg, env_light, sun, children):
    root = tid
    base = [
        obj("camera", CAMERA_POS, CAMERA_ROT, components=[
            {"type": "Camera", "fields": {"fieldOfView": FOV, "backgroundColor": camera_bg, "depth": 1}}]),
        obj("env", components=[{"type": "EnvSystem", "fields": {
            "applyWhenEnabled": False, "fogInfo": {"enable": False},
            "lightInfo": {"ambientMode": 2, "ambientLight": env_light, "ambientIntensity": 1.0}}}]),
        obj("transHero", HERO[0], HERO[1]),
        obj("transEnemy", ENEMY[0], ENEMY[1]),
        obj("sun", sun[0], components=[content_kit.shape("Circle", sun[2], radius=sun[1], sortBias=250)]),
    ]
    return {"id": tid, "root": obj(root, components=[module([
        ("camera", root + "/camera:Camera"), ("transHero", root + "/transHero"),
        ("transEnemy", root + "/transEnemy"), ("envSystem", root + "/env:EnvSystem"),
        ("directLight", [root + "/sun"])])], children=base + children)}


# ---- props

def cactus(name, x, z, h, color, dark):
    return obj(name, [x, 0, z], children=[
        line("trunk", [0, 0, 0], [0, h, 0], 0.32 * h / 2, color, 0),
        line("armL", [-0.35 * h / 2, 0.45 * h, 0], [-0.35 * h / 2, 0.75 * h, 0], 0.2 * h / 2, color, 0.01),
        line("armLj", [-0.35 * h / 2, 0.45 * h, 0], [0, 0.45 * h, 0], 0.2 * h / 2, color, 0.01),
        line("armR", [0.35 * h / 2, 0.6 * h, 0], [0.35 * h / 2, 0.85 * h, 0], 0.2 * h / 2, dark, 0.01),
        line("armRj", [0.35 * h / 2, 0.6 * h, 0], [0, 0.6 * h, 0], 0.2 * h / 2, dark, 0.01),
    ])


def pine(name, x, z, h, color, dark, trunk, snow=None):
    w = h * 0.42
    parts = [line("trunk", [0, 0, 0], [0, h * 0.25, 0], h * 0.07, trunk, 0.03)]
    for i, (y0, s) in enumerate([(0.18, 1.0), (0.45, 0.78), (0.7, 0.55)]):
        c = color if i % 2 == 0 else dark
        parts.append(poly("tier%d" % i, [[-w * s, h * y0, 0], [w * s, h * y0, 0], [0, h * (y0 + 0.38), 0]], c,
                          -0.01 * i))
        if snow:
            parts.append(poly("snow%d" % i, [[-w * s * 0.35, h * (y0 + 0.25), 0], [w * s * 0.35, h * (y0 + 0.25), 0],
                                              [0, h * (y0 + 0.38), 0]], snow, -0.01 * i - 0.005))
    return obj(name, [x, 0, z], children=parts)


def building(name, x, z, w, h, color, window, lit, seed):
    parts = [quad("wall", [0, h / 2, 0], [w, h], color, 0)]
    cols = max(2, int(w / 0.9))
    rows = max(2, int(h / 1.1))
    for r in range(rows):
        for c in range(cols):
            on = (r * 7 + c * 3 + seed) % 5 < 2
            wx = -w / 2 + (c + 0.5) * w / cols
            wy = 0.8 + r * (h - 1.2) / rows
            parts.append(quad("w%d_%d" % (r, c), [wx, wy, -0.01], [w / cols * 0.5, 0.45], lit if on else window,
                              -0.01))
    return obj(name, [x, 0, z], children=parts)


def lamp(name, x, z, pole, light):
    return obj(name, [x, 0, z], children=[
        line("pole", [0, 0, 0], [0, 3.2, 0], 0.09, pole, 0),
        line("arm", [0, 3.2, 0], [0.5, 3.3, 0], 0.07, pole, 0),
        circle("bulb", [0.55, 3.2, 0], 0.16, light, -0.02),
        circle("glow", [0.55, 3.2, 0.01], 0.42, light + "55", 0.02),
    ])


def barrel(name, x, z, color, band):
    return obj(name, [x, 0, z], children=[
        quad("body", [0, 0.45, 0], [0.6, 0.9], color, 0),
        quad("band0", [0, 0.25, -0.01], [0.62, 0.08], band, -0.01),
        quad("band1", [0, 0.65, -0.01], [0.62, 0.08], band, -0.01),
    ])


def crate(name, x, z, s, color, dark):
    return obj(name, [x, 0, z], children=[
        quad("face", [0, s / 2, 0], [s, s], color, 0),
        line("x0", [-s / 2 + 0.05, 0.05, -0.01], [s / 2 - 0.05, s - 0.05, -0.01], 0.06, dark, -0.01),
        line("x1", [-s / 2 + 0.05, s - 0.05, -0.01], [s / 2 - 0.05, 0.05, -0.01], 0.06, dark, -0.01),
        line("rim", [-s / 2, s, -0.01], [s / 2, s, -0.01], 0.07, dark, -0.01),
    ])


def rock(name, x, z, w, h, color, bias=0):
    return poly(name, [[x - w / 2, 0, z], [x - w * 0.3, h * 0.8, z], [x + w * 0.1, h, z], [x + w / 2, h * 0.35, z],
                       [x + w / 2, 0, z]], color, bias)


def fence(name, x0, x1, z, h, color, step=0.8):
    parts = []
    n = int((x1 - x0) / step) + 1
    for i in range(n):
        x = x0 + i * step
        parts.append(line("post%d" % i, [x, 0, z], [x, h, z], 0.09, color, 0))
    parts.append(line("railTop", [x0, h * 0.8, z], [x1, h * 0.8, z], 0.07, color, 0.01))
    parts.append(line("railLow", [x0, h * 0.4, z], [x1, h * 0.4, z], 0.07, color, 0.01))
    return obj(name, children=parts)


# ---- the arenas

def desert():
    sand, dune, orange = "#e8c48a", "#d9a55f", "#f28c3a"
    green, dark = "#5f9e5a", "#4b8448"
    c = sky("#f28c3a", "#f7ae5e", "#fbd9a0")
    c += [ridge("mesas", 90, [(-60, 4), (-48, 9), (-30, 9), (-26, 3.5), (10, 3.5), (14, 7.5), (34, 7.5), (38, 3),
                               (60, 3)], "#c77a45", 180),
          ridge("dunes", 60, [(-60, 2), (-30, 5), (-8, 2.5), (16, 6), (40, 3), (60, 1)], dune, 170)]
    c += ground(sand, near="#efd29f")
    c += [cactus("cactus0", -3.2, 7, 2.6, green, dark), cactus("cactus1", 4.6, 12, 3.2, green, dark),
          cactus("cactus2", 1.6, 22, 2.4, dark, green),
          rock("rock0", 2.8, 4.5, 1.2, 0.6, "#b98552"), rock("rock1", -2.4, 3.2, 0.7, 0.35, "#c99564"),
          circle("bone", [-0.5, 0.12, 4.0], 0.12, "#f5ecd8"),
          line("bones", [-0.8, 0.06, 4.0], [-0.2, 0.06, 4.0], 0.07, "#f5ecd8")]
    return arena("world_desert", orange, "#fff1dc", ([-14, 16, FAR - 5], 5.0, "#fff1a8"), c)


def canyon():
    rock_c, deep, pale = "#c4573a", "#a8432c", "#e08a5e"
    c = sky("#e8935a", "#f2b27a", "#f7d1a0")
    c += [ridge("farWalls", 95, [(-70, 18), (-40, 24), (-20, 16), (0, 20), (25, 26), (50, 17), (70, 22)], pale,
                180),
          ridge("walls", 55, [(-60, 10), (-24, 14), (-12, 6), (12, 7), (22, 15), (60, 11)], deep, 170)]
    c += ground("#cf7a52", near="#dc9168")
    c += [obj("pillar0", children=[poly("p", [[-4.8, 0, 10], [-4.6, 7, 10], [-3.2, 7.4, 10], [-2.9, 0, 10]], rock_c,
                                        0),
                                   quad("cap", [-3.9, 7.3, 9.99], [1.9, 0.3], deep, -0.01)]),
          obj("pillar1", children=[poly("p", [[3.4, 0, 16], [3.7, 9, 16], [5.6, 9.3, 16], [6.0, 0, 16]], deep, 0)]),
          rock("boulder", 2.6, 4.2, 1.4, 0.8, rock_c), rock("pebble", -2.6, 3.0, 0.6, 0.3, deep),
          obj("tumbleweed", [-2.0, 0.35, 5.5], children=[circle("ball", [0, 0, 0], 0.35, "#b08850"),
                                                          circle("hole", [0.08, 0.05, -0.01], 0.18, "#c99f66", -0.01)])]
    return arena("world_canyon", "#e8935a", "#ffe6d6", ([12, 20, FAR - 5], 4.0, "#fff1a8"), c)


def city():
    grey, dark, road, sodium = "#8a8f99", "#5b606b", "#3e434d", "#f4c95d"
    c = sky("#e0a340", "#f0bd5a", "#f8d98a")
    c += [ridge("skyline", 95, [(-70, 14), (-60, 14), (-60, 22), (-50, 22), (-50, 12), (-38, 12), (-38, 28), (-30, 28),
                                 (-30, 16), (-10, 16), (-10, 24), (0, 24), (0, 12), (14, 12), (14, 30), (22, 30),
                                 (22, 18), (40, 18), (40, 25), (52, 25), (52, 13), (70, 13)], "#6b6f7a", 180)]
    c += ground(grey, near=road)
    c += [line("kerb", [-7, 0.01, 3.9], [7, 0.01, 3.9], 0.12, "#b9bcc4", 140),
          line("laneA", [-2.5, 0.01, 0.3], [-1.2, 0.01, 0.3], 0.1, sodium, 140),
          line("laneB", [-0.5, 0.01, 0.3], [0.8, 0.01, 0.3], 0.1, sodium, 140),
          line("laneC", [1.5, 0.01, 0.3], [2.8, 0.01, 0.3], 0.1, sodium, 140),
          building("bldg0", -4.2, 12, 4.0, 9.0, dark, "#4a4e58", sodium, 1),
          building("bldg1", 0.6, 16, 4.6, 12.0, "#6f7480", "#555a66", sodium, 3),
          building("bldg2", 5.2, 11, 3.6, 7.5, "#4f545f", "#424650", sodium, 2),
          lamp("lamp0", -2.6, 4.6, "#2d3039", sodium), lamp("lamp1", 2.2, 5.2, "#2d3039", sodium),
          obj("hydrant", [3.0, 0, 3.6], children=[quad("body", [0, 0.3, 0], [0.26, 0.6], RED),
                                                  circle("cap", [0, 0.62, -0.01], 0.14, RED, -0.01)])]
    return arena("world_city", "#e0a340", "#fff3d6", ([-16, 10, FAR - 5], 3.0, "#ffe9a8"), c)


def factory():
    brick, metal, smog, hazard = "#8c4a3a", "#7a8290", "#b7a98e", "#f2b531"
    c = sky("#9c9384", "#b7a98e", "#d4c7a8")
    c += [ridge("plant", 90, [(-70, 8), (-52, 8), (-52, 14), (-40, 14), (-40, 9), (-10, 9), (-10, 12), (20, 12),
                               (20, 7), (70, 7)], "#6d6a66", 180)]
    c += ground("#8d8478", near="#a09686")
    c += [box("hall", -3.8, 0, 14, 6.5, 5.5, brick),
          obj("roof", children=[poly("saw%d" % i, [[-7.05 + i * 1.6, 5.5, 13.9], [-5.45 + i * 1.6, 5.5, 13.9],
                                                   [-5.45 + i * 1.6, 6.6, 13.9]], "#6e3a2e", -0.01) for i in range(4)]),
          line("chimney0", [2.6, 0, 18], [2.6, 11, 18], 1.0, brick, 0),
          line("chimney1", [4.4, 0, 20], [4.4, 9, 20], 0.8, "#7a4032", 0),
          line("stripe0", [2.1, 10.2, 17.99], [3.1, 10.2, 17.99], 0.3, WHITE, -0.01),
          circle("smoke0", [2.9, 12.4, 18.2], 0.9, "#c9c2b4", 0.02), circle("smoke1", [3.8, 13.8, 18.4], 1.2, "#d4cec1", 0.03),
          circle("smoke2", [5.2, 15.2, 18.6], 1.5, "#ddd8cc", 0.04),
          line("pipe", [-7, 1.6, 6], [7, 1.6, 6], 0.35, metal, 0),
          line("pipeV", [-1.8, 0, 6], [-1.8, 1.6, 6], 0.35, metal, 0.01),
          barrel("barrel0", 2.6, 3.6, hazard, "#3a3a3a"), barrel("barrel1", 3.3, 4.2, "#d99a22", "#3a3a3a"),
          obj("warn", [-2.9, 0, 3.5], children=[line("post", [0, 0, 0], [0, 1.0, 0], 0.06, metal),
                                                poly("sign", [[-0.3, 1.0, -0.01], [0.3, 1.0, -0.01], [0, 1.5, -0.01]],
                                                     hazard, -0.01)])]
    return arena("world_factory", "#9c9384", "#f0ebe0", ([10, 18, FAR - 5], 3.5, "#efe6c8"), c)


def forest():
    leaf, deep, moss, trunk = "#3f7d4a", "#2f6b3d", "#6b8f3e", "#6b4a2f"
    c = sky("#8fc7a0", "#b4dcb8", "#dcefd4")
    c += [ridge("hillsFar", 95, [(-70, 8), (-40, 14), (-10, 9), (20, 15), (50, 10), (70, 12)], "#7fb08a", 180),
          ridge("treeline", 60, [(-60, 5)] + [(-60 + i * 4, 5 + (3 if i % 2 else 0)) for i in range(31)], deep, 170)]
    c += ground(moss, near="#7d9f4a")
    c += [pine("pine0", -4.0, 9, 6.5, leaf, deep, trunk), pine("pine1", 4.2, 11, 7.5, deep, leaf, trunk),
          pine("pine2", 0.8, 18, 6.0, leaf, deep, trunk), pine("pine3", -1.8, 14, 5.0, deep, leaf, trunk),
          line("log", [1.8, 0.22, 3.6], [3.4, 0.22, 3.9], 0.44, trunk),
          circle("logEnd", [3.45, 0.22, 3.88], 0.2, "#c79a6a", -0.02),
          obj("mushroom", [-2.4, 0, 3.2], children=[line("stem", [0, 0, 0], [0, 0.25, 0], 0.08, WHITE),
                                                    poly("cap", [[-0.2, 0.22, -0.01], [0.2, 0.22, -0.01],
                                                                 [0, 0.42, -0.01]], RED, -0.01)])]
    return arena("world_forest", "#8fc7a0", "#eef8e8", ([-12, 18, FAR - 5], 3.0, "#fff6c8"), c)


def fortress():
    stone, dark, dusk, gold = "#8d8f99", "#6e707a", "#6a5a9a", YELLOW
    c = sky("#5a4a8a", "#8c6fae", "#e0a3a3")
    c += [ridge("hills", 90, [(-70, 6), (-30, 10), (0, 7), (30, 11), (70, 6)], "#4d4270", 180)]
    c += ground("#7d7a6e", near="#918d80")
    c += [obj("wall", children=[
              quad("body", [1, 2.5, 16], [20, 5], stone, 0)] + [
              quad("merlon%d" % i, [-8.5 + i * 2, 5.4, 15.99], [1, 0.8], stone, -0.01) for i in range(10)]),
          obj("tower", children=[quad("body", [-4.5, 4, 14], [3, 8], dark, 0)] + [
              quad("m%d" % i, [-5.6 + i * 1.1, 8.35, 13.99], [0.6, 0.7], dark, -0.01) for i in range(3)] + [
              quad("window", [-4.5, 5.5, 13.98], [0.5, 1.0], "#2a2540", -0.02),
              line("pole", [-4.5, 8.7, 13.97], [-4.5, 10.6, 13.97], 0.08, "#4a4a52", -0.02),
              poly("banner", [[-4.5, 10.6, 13.96], [-3.3, 10.3, 13.96], [-4.5, 10.0, 13.96]], gold, -0.03)]),
          obj("gate", children=[quad("arch", [3.5, 1.8, 15.9], [2.6, 3.6], "#3b3450", -0.02)]),
          line("torch0", [-2.6, 0, 4], [-2.6, 1.4, 4], 0.08, "#5a4a3a"), circle("flame0", [-2.6, 1.55, 4], 0.16,
                                                                               "#ff9f3a", -0.01),
          line("torch1", [2.8, 0, 4.4], [2.8, 1.4, 4.4], 0.08, "#5a4a3a"), circle("flame1", [2.8, 1.55, 4.4], 0.16,
                                                                                "#ff9f3a", -0.01)]
    return arena("world_fortress", dusk, "#e8e0ff", ([14, 22, FAR - 5], 2.6, "#fbe3c8"), c)


def ghost_town():
    dust, wood, dark, sky_top = "#b8976a", "#8a6642", "#6b4c30", "#9aa88e"
    c = sky(sky_top, "#c2c4a0", "#e6dcb4")
    c += [ridge("hills", 90, [(-70, 4), (-30, 7), (0, 5), (30, 8), (70, 4)], "#8f8a6e", 180)]
    c += ground(dust, near="#c7a77a")

    def facade(name, x, z, w, h, color, sign):
        return obj(name, [x, 0, z], children=[
            quad("front", [0, h / 2, 0], [w, h], color, 0),
            quad("top", [0, h + 0.4, 0], [w * 0.7, 0.8], color, 0),
            quad("sign", [0, h - 0.7, -0.01], [w * 0.6, 0.5], sign, -0.01),
            quad("door", [0, 0.9, -0.01], [0.9, 1.8], "#3a2a1c", -0.01),
            quad("winL", [-w * 0.3, h * 0.55, -0.01], [0.6, 0.7], "#2e2418", -0.01),
            quad("winR", [w * 0.3, h * 0.55, -0.01], [0.6, 0.7], "#2e2418", -0.01),
            line("porch", [-w / 2, 2.2, -0.6], [w / 2, 2.2, -0.6], 0.12, dark, -0.02)])
    c += [facade("saloon", -4.4, 13, 4.2, 4.2, wood, "#d9c49a"), facade("store", 2.6, 15, 3.6, 3.6, "#9a7650", "#cdb386"),
          obj("tower", [5.8, 0, 16], children=[line("legL", [-0.8, 0, 0], [-0.6, 5, 0], 0.12, dark),
                                               line("legR", [0.8, 0, 0], [0.6, 5, 0], 0.12, dark),
                                               quad("tank", [0, 6, 0], [2.0, 2.0], wood, -0.01),
                                               poly("roof", [[-1.1, 7, -0.02], [1.1, 7, -0.02], [0, 7.8, -0.02]],
                                                    dark, -0.02)]),
          fence("fence", -6.5, -2.5, 5.5, 0.9, dark),
          obj("tumbleweed", [1.8, 0.3, 4.2], children=[circle("ball", [0, 0, 0], 0.3, "#a08656"),
                                                        circle("hole", [0.07, 0.05, -0.01], 0.15, "#b89c68", -0.01)]),
          obj("wanted", [-1.2, 0, 5.8], children=[line("post", [0, 0, 0], [0, 1.3, 0], 0.08, dark),
                                                  quad("paper", [0, 1.35, -0.01], [0.5, 0.6], "#efe2c0", -0.01),
                                                  circle("face", [0, 1.42, -0.02], 0.12, "#8a6642", -0.02)])]
    return arena("world_ghost_town", sky_top, "#f4ecd8", ([-10, 12, FAR - 5], 3.0, "#f3ead0"), c)


def harbor():
    sea, deep, plank, sky_c = "#2f7fb5", "#256a99", "#9a6b43", "#7cc4ec"
    c = sky(sky_c, "#a8daf4", "#d8f0fc")
    c += [tiles("sea", GROUND_X, [6, 9, 15, 25, 45, 80, FAR - 2], sea, 195, y=0.01),
          ridge("ship", 70, [(8, 2), (9, 4), (20, 4), (20, 7), (24, 7), (24, 4), (28, 4), (30, 2)], "#33465e", 175),
          line("wave0", [-8, 0.02, 10], [-5, 0.02, 10], 0.12, "#8fc6e8", 180),
          line("wave1", [3, 0.02, 14], [7, 0.02, 14], 0.12, "#8fc6e8", 180),
          line("wave2", [-3, 0.02, 22], [1, 0.02, 22], 0.12, "#8fc6e8", 180)]
    c += [tiles("dock", [-9, -4.5, 0, 4.5, 9], [-7, -4, -1, 2, 6], plank, 160)]
    for i in range(9):
        c.append(line("board%d" % i, [-9, 0.01, -4 + i * 1.2], [9, 0.01, -4 + i * 1.2], 0.04, "#7d5534", 150))
    c += [line("edge", [-9, 0.05, 6], [9, 0.05, 6], 0.2, "#6b4a2c", 140),
          obj("lighthouse", [-5.5, 0, 24], children=[
              poly("body", [[-1.0, 0, 0], [1.0, 0, 0], [0.6, 8, 0], [-0.6, 8, 0]], WHITE, 0),
              quad("stripe0", [0, 2.2, -0.01], [1.8, 1.0], RED, -0.01),
              quad("stripe1", [0, 5.2, -0.01], [1.4, 1.0], RED, -0.01),
              quad("lamp", [0, 8.6, 0], [1.0, 1.2], YELLOW, -0.01),
              poly("roof", [[-0.8, 9.2, -0.01], [0.8, 9.2, -0.01], [0, 10, -0.01]], RED, -0.02)]),
          obj("crane", [5.5, 0, 9], children=[line("mast", [0, 0, 0], [0, 7, 0], 0.25, "#e8a53a"),
                                              line("jib", [-1, 7, 0], [-4.5, 6.4, 0], 0.2, "#e8a53a"),
                                              line("rope", [-4.2, 6.4, 0], [-4.2, 4.2, 0], 0.04, "#33465e"),
                                              quad("load", [-4.2, 3.9, 0], [0.8, 0.6], deep, -0.01)]),
          crate("crate0", 2.8, 4.0, 0.8, "#c08a52", "#8a5a2b"), crate("crate1", 3.5, 4.6, 0.6, "#b07a45", "#8a5a2b"),
          obj("bollard", [-2.8, 0, 4.5], children=[line("b", [0, 0, 0], [0, 0.45, 0], 0.26, "#33465e"),
                                                   line("rope", [0, 0.35, 0], [-1.5, 0.02, 1.2], 0.05, "#d9c08a", 0.01)])]
    return arena("world_harbor", sky_c, "#eef8ff", ([12, 20, FAR - 5], 3.4, "#fff6c8"), c)


def snow():
    white, pale, ice, sky_c = "#f2f6fb", "#cfe3f2", "#a9cbe6", "#8fbfe4"
    c = sky(sky_c, "#b8d8f0", "#dcecf8")
    c += [ridge("peaks", 95, [(-70, 8), (-50, 22), (-38, 12), (-20, 26), (-4, 10), (14, 24), (30, 14), (48, 28),
                               (70, 9)], ice, 180),
          poly("cap0", [[-26.4, 21, 94], [-20, 26, 94], [-15, 21, 94]], white, 179),
          poly("cap1", [[41.6, 23, 94], [48, 28, 94], [53.8, 23, 94]], white, 179),
          ridge("drifts", 55, [(-60, 2), (-30, 4), (0, 2), (30, 5), (60, 2)], pale, 170)]
    c += ground(white, near="#e6eef7")
    c += [pine("pine0", -4.2, 9, 6.0, "#3f7d6a", "#2f6b5a", "#5a4a3a", snow=white),
          pine("pine1", 5.6, 14, 7.0, "#2f6b5a", "#3f7d6a", "#5a4a3a", snow=white),
          pine("pine2", 0.4, 19, 5.5, "#3f7d6a", "#2f6b5a", "#5a4a3a", snow=white),
          obj("snowman", [-2.6, 0, 4.5], children=[circle("base", [0, 0.4, 0], 0.42, WHITE),
                                                   circle("mid", [0, 1.0, -0.01], 0.3, WHITE, -0.01),
                                                   circle("head", [0, 1.45, -0.02], 0.2, WHITE, -0.02),
                                                   poly("nose", [[0, 1.45, -0.05], [0.22, 1.42, -0.05],
                                                                 [0, 1.4, -0.05]], "#ff8a3d", -0.04),
                                                   line("scarf", [-0.2, 1.25, -0.04], [0.2, 1.25, -0.04], 0.09,
                                                        "#3d6fa8", -0.03)]),
          box("ice0", 2.8, 0, 4.0, 0.7, 0.5, ice, top=pale), box("ice1", 3.3, 0, 4.4, 0.5, 0.9, "#bcd7ec", top=pale)]
    flakes = [(-3.5, 5.8), (-1.2, 4.9), (0.9, 6.3), (2.7, 5.1), (-2.2, 3.6), (3.8, 3.2), (1.6, 2.8), (-0.2, 7.0)]
    c += [circle("flake%d" % i, [x, y, 2.5], 0.05, WHITE, -0.5) for i, (x, y) in enumerate(flakes)]
    return arena("world_snow", sky_c, "#f4faff", ([-12, 16, FAR - 5], 3.0, "#fffbe6"), c)


def train():
    gravel, car, car_dark, sky_c = "#9a8e80", "#3d6fa8", "#2a4f7a", "#f2b27a"
    c = sky(sky_c, "#f7c99a", "#fde5c0")
    c += [ridge("hills", 90, [(-70, 5), (-40, 9), (-10, 6), (20, 10), (50, 7), (70, 8)], "#c9a27a", 180)]
    c += ground("#c8b48a", near=gravel)
    for i in range(12):
        x = -6 + i * 1.1
        c.append(line("sleeper%d" % i, [x, 0.01, -1.2], [x, 0.01, 1.4], 0.22, "#6b4c30", 140))
    c += [line("rail0", [-7, 0.04, -0.6], [7, 0.04, -0.6], 0.08, "#5b606b", 130),
          line("rail1", [-7, 0.04, 0.9], [7, 0.04, 0.9], 0.08, "#5b606b", 130),
          obj("carriage", [0, 0, 9], children=[
              quad("body", [0, 2.0, 0], [11, 3.0], car, 0),
              quad("roof", [0, 3.65, -0.01], [11.4, 0.3], car_dark, -0.01),
              quad("stripe", [0, 1.2, -0.01], [11, 0.2], YELLOW, -0.01)] + [
              quad("win%d" % i, [-4.4 + i * 1.75, 2.5, -0.02], [1.1, 0.9], "#fde5c0", -0.02) for i in range(6)] + [
              circle("wheel%d" % i, [-4 + i * 2.7, 0.45, -0.03], 0.45, "#2d3039", -0.03) for i in range(4)]),
          obj("signal", [-3.4, 0, 4.2], children=[line("pole", [0, 0, 0], [0, 2.6, 0], 0.1, "#2d3039"),
                                                  quad("head", [0, 2.6, -0.01], [0.4, 0.9], "#2d3039", -0.01),
                                                  circle("red", [0, 2.85, -0.02], 0.12, RED, -0.02),
                                                  circle("green", [0, 2.4, -0.02], 0.12, "#3a5a3a", -0.02)])]
    for i in range(3):
        x = -6 + i * 6
        c += [line("pole%d" % i, [x, 0, 14], [x, 5, 14], 0.14, "#6b4c30", 5),
              line("bar%d" % i, [x - 0.6, 4.7, 14], [x + 0.6, 4.7, 14], 0.1, "#6b4c30", 5)]
    c.append(line("wire", [-8, 4.6, 14], [8, 4.6, 14], 0.03, "#4a3a2a", 4))
    return arena("world_train", sky_c, "#fff0e0", ([14, 14, FAR - 5], 4.0, "#fff1c8"), c)


def control():
    return content_kit.tap_control("Control - Gun Duel", "ControlDuel", "TAP TO SHOOT FASTER", hint_y=96)


def blood_head_shot():
    """The killing shot's blood: a bigger, slower burst than a hit's."""
    burst = {"count": 34, "speed": 3.2, "lifetime": 0.9, "color": RED, "endColor": RED + "00", "size": 0.08,
             "gravity": [0, -7, 0], "seed": 29}
    mist = {"count": 10, "speed": 1.2, "lifetime": 0.7, "color": "#f07a70", "endColor": RED + "00", "size": 0.14,
            "gravity": [0, -1, 0], "seed": 31}
    return {"id": "Fx - Blood HeadShot", "root": obj("FxBloodHeadShot", children=[
        obj("burst", components=[{"type": "ParticleBurst", "fields": burst}]),
        obj("mist", components=[{"type": "ParticleBurst", "fields": mist}])])}


def main():
    for a in [desert(), canyon(), city(), factory(), forest(), fortress(), ghost_town(), harbor(), snow(), train()]:
        content_kit.write(CONTENT, "templates/arenas/%s.json" % a["id"], a)
    content_kit.write(CONTENT, "templates/arenas/Control - Gun Duel.json", control())
    content_kit.write(CONTENT, "templates/arenas/Fx - Blood HeadShot.json", blood_head_shot())


if __name__ == "__main__":
    main()
