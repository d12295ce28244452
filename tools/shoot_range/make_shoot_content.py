#!/usr/bin/env python3
"""Writes the shoot training's content: the pistol, the bullet and the muzzle
flash (content/templates/weapons), the eight targets, the range world and the
tap control (content/templates/shoot_range), and the animators of the targets
and the crosshair (content/anim). Flat shapes in the game's palette.

    tools/shoot_range/make_shoot_content.py [content folder]
"""
import math
import os
import sys

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from content_kit import INK, YELLOW, WHITE, RED, GREEN, shape, obj, line, capsule, circle, quad, poly, module  # noqa: E402,F401
import content_kit  # noqa: E402


def write(rel, data):
    content_kit.write(CONTENT, rel, data)


# ---- weapons

def pistol():
    root = "Pistol_01"
    return {"id": root, "root": obj(root, components=[module([("barreling", root + "/barreling")])], children=[
        line("slide", [0, 0.012, -0.05], [0, 0.012, 0.19], 0.075, "#2d3142", -0.2),
        line("shine", [0, 0.04, -0.04], [0, 0.04, 0.15], 0.018, "#5c6584", -0.25),
        line("grip", [0, 0, -0.02], [0, -0.1, -0.05], 0.06, "#3a2a22", -0.2),
        obj("barreling", [0, 0.012, 0.21]),
    ])}


def bullet():
    root = "FX_Bullet_01"
    return {"id": root, "root": obj(root, components=[
        {"type": "Rigidbody", "fields": {"useGravity": False, "drag": 0}},
        {"type": "AutoReturnPool", "fields": {"timeDelay": 1}},
        shape("Circle", "#fff6c8", radius=0.035, sortBias=-0.3),
    ], children=[obj("trail", components=[{"type": "BulletTrail", "fields": {"time": 0.05, "maxLength": 2.6,
                                                                              "width": 0.07, "color": YELLOW,
                                                                              "core": "#fffbe6"}}])])}


def muzzle():
    root = "FX_Muzzle_01"

    def burst(name, count, speed, life, color, end, size, seed):
        return obj(name, components=[{"type": "ParticleBurst", "fields": {
            "count": count, "speed": speed, "lifetime": life, "color": color, "endColor": end, "size": size,
            "gravity": [0, 0, 0], "seed": seed}}])
    return {"id": root, "root": obj(root, children=[
        burst("core", 5, 0.5, 0.08, "#ffffff", "#fff1a8c0", 0.11, 3),
        burst("flash", 12, 2.4, 0.1, "#fffbe6", "#ffd23f00", 0.07, 5),
        burst("sparks", 8, 5.0, 0.14, YELLOW, "#ff8a3d00", 0.025, 7),
    ])}


# ---- targets

def aims(root, centre, half_width):
    cx, cy = centre
    points = [("center", [cx, cy, 0]), ("left", [cx - half_width, cy, 0]), ("right", [cx + half_width, cy, 0]),
              ("outside", [cx + half_width * 2.2, cy + 0.35, 0])]
    return obj("aims", components=[module([("lstAim", [root + "/aims/" + n for n, _ in points])])],
               children=[obj(n, p) for n, p in points])


def crosshair(centre):
    ring = []
    n = 20
    r = 0.23
    for i in range(n):
        if i % 5 == 0:
            continue  # gaps where the ticks go
        a0 = 2 * math.pi * i / n
        a1 = 2 * math.pi * (i + 1) / n
        ring.append(line("arc%d" % i, [round(r * math.cos(a0), 4), round(r * math.sin(a0), 4), 0],
                         [round(r * math.cos(a1), 4), round(r * math.sin(a1), 4), 0], 0.045, RED, -0.6))
    for i, (dx, dy) in enumerate([(1, 0), (0, 1), (-1, 0), (0, -1)]):
        ring.append(line("tick%d" % i, [dx * 0.14, dy * 0.14, 0], [dx * 0.32, dy * 0.32, 0], 0.05, WHITE, -0.65))
    ring.append(circle("dot", [0, 0, 0], 0.035, RED, -0.7))
    return obj("crosshair", [centre[0], centre[1], 0], components=[
        {"type": "Animator", "fields": {"controller": "crosshair"}}],
        children=[obj("ring", scale=[0, 0, 0], children=ring)])


def target(tid, body, pieces, centre, half_width, burst=None, stand_color=None):
    """body: shape objects around the base (local y up from 0); pieces: shape
    objects at rest where they sit on the body."""
    root = tid
    piece_objs = []
    for p in pieces:
        p.setdefault("components", []).append({"type": "Rigidbody", "fields": {"useGravity": False}})
        piece_objs.append(p)
    if burst:
        piece_objs.append(obj("burst", [centre[0], centre[1], 0], components=[{"type": "ParticleBurst", "fields": burst}]))
    return {"id": root, "root": obj(root, components=[
        module([("animator", root + ":Animator"), ("animEvent", root + ":AnimEvents"),
                ("aims", root + "/aims:PrefabModule"), ("crosshair", root + "/crosshair")]),
        {"type": "Animator", "fields": {"controller": "target_shoot"}},
        {"type": "AnimEvents"},
        {"type": "TargetPieces", "fields": {"pieces": root + "/pieces", "centre": [centre[0], centre[1], 0]}},
    ], children=[
        obj("pivot", children=[obj("body", children=body)]),
        obj("pieces", active=False, children=piece_objs),
        aims(root, centre, half_width),
        crosshair(centre),
    ])}


def shard(name, pts, color, bias=-0.1):
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    local = [[round(p[0] - cx, 4), round(p[1] - cy, 4), 0] for p in pts]
    return poly(name, local, color, bias, pos=[cx, cy, 0])


def bottle():
    glass, dark, label = "#3fae6a", "#2c8a52", WHITE
    body = [
        capsule("glass", [0, 0.1, 0], [0, 0.36, 0], 0.1, glass),
        line("neck", [0, 0.4, 0], [0, 0.6, 0], 0.07, glass, -0.01),
        line("cap", [0, 0.6, 0], [0, 0.64, 0], 0.08, YELLOW, -0.02),
        quad("label", [0, 0.22, 0], [0.2, 0.1], label, -0.05),
        line("shine", [-0.05, 0.14, 0], [-0.05, 0.36, 0], 0.025, "#9be3b4", -0.06),
    ]
    pieces = [
        shard("s0", [[-0.1, 0.0], [0.02, 0.0], [-0.06, 0.2]], glass),
        shard("s1", [[0.02, 0.0], [0.1, 0.02], [0.08, 0.22], [-0.02, 0.16]], dark),
        shard("s2", [[-0.1, 0.22], [0.0, 0.18], [0.02, 0.4], [-0.08, 0.38]], glass),
        shard("s3", [[0.02, 0.22], [0.1, 0.26], [0.06, 0.44]], dark),
        shard("s4", [[-0.03, 0.44], [0.03, 0.44], [0.03, 0.6], [-0.03, 0.6]], glass),
        shard("label", [[-0.1, 0.17], [0.1, 0.17], [0.08, 0.27], [-0.08, 0.27]], label),
        circle("cap", [0, 0.62, 0], 0.045, YELLOW, -0.1),
    ]
    return target("target_bottle", body, pieces, (0, 0.28), 0.09,
                  {"count": 14, "speed": 2.2, "lifetime": 0.45, "color": "#c9f5d8", "endColor": "#3fae6a00",
                   "size": 0.035, "gravity": [0, -6, 0], "seed": 11})


def can():
    tin, rim = RED, "#c9d1e6"
    body = [
        quad("tin", [0, 0.17, 0], [0.22, 0.3], tin),
        quad("band", [0, 0.17, 0], [0.22, 0.08], WHITE, -0.02),
        line("top", [-0.11, 0.325, 0], [0.11, 0.325, 0], 0.03, rim, -0.03),
        line("bottom", [-0.11, 0.015, 0], [0.11, 0.015, 0], 0.03, rim, -0.03),
        line("shine", [0.06, 0.05, 0], [0.06, 0.29, 0], 0.02, "#f08a82", -0.04),
    ]
    pieces = [
        shard("left", [[-0.11, 0.02], [0.0, 0.02], [0.02, 0.32], [-0.11, 0.32]], tin),
        shard("right", [[0.0, 0.02], [0.11, 0.02], [0.11, 0.32], [0.02, 0.32]], "#c23a31"),
        line("top", [-0.11, 0, 0], [0.11, 0, 0], 0.03, rim, -0.1, pos=[0, 0.33, 0]),
        line("bottom", [-0.11, 0, 0], [0.11, 0, 0], 0.03, rim, -0.1, pos=[0, 0.01, 0]),
    ]
    return target("target_can", body, pieces, (0, 0.17), 0.1,
                  {"count": 12, "speed": 2.6, "lifetime": 0.4, "color": "#ffffff", "endColor": "#c9d1e600",
                   "size": 0.03, "gravity": [0, -5, 0], "seed": 12})


def wedges(cx, cy, r, n, colors, start=0.3):
    out = []
    for i in range(n):
        a0 = start + 2 * math.pi * i / n
        a1 = start + 2 * math.pi * (i + 1) / n
        pts = [[cx, cy]]
        for k in range(5):
            a = a0 + (a1 - a0) * k / 4
            pts.append([cx + r * math.cos(a), cy + r * math.sin(a)])
        out.append(shard("w%d" % i, pts, colors[i % len(colors)]))
    return out


def plate():
    body = [
        line("foot", [0, 0.0, 0], [0, 0.1, 0], 0.06, "#9fb3d9"),
        circle("rim", [0, 0.32, 0], 0.24, "#5b8def"),
        circle("face", [0, 0.32, 0], 0.19, WHITE, -0.02),
        circle("mid", [0, 0.32, 0], 0.11, "#e4ecfb", -0.03),
    ]
    return target("target_plate", body, wedges(0, 0.32, 0.24, 4, [WHITE, "#5b8def"]), (0, 0.32), 0.2,
                  {"count": 10, "speed": 2.0, "lifetime": 0.4, "color": WHITE, "endColor": "#9fb3d900",
                   "size": 0.03, "gravity": [0, -5, 0], "seed": 13})


def melon():
    rind, stripe, flesh = "#2f8f4e", "#1f6b38", RED
    body = [circle("rind", [0, 0.26, 0], 0.26, rind)]
    for i, x in enumerate([-0.15, -0.05, 0.05, 0.15]):
        h = math.sqrt(max(0.0, 0.26 ** 2 - x ** 2)) * 0.85
        body.append(line("stripe%d" % i, [x, 0.26 - h, 0], [x, 0.26 + h, 0], 0.035, stripe, -0.02))
    pieces = []
    for i, (pts) in enumerate([
        [[-0.26, 0.26], [0, 0.26], [0, 0.0], [-0.18, 0.08]],
        [[0, 0.26], [0.26, 0.26], [0.18, 0.08], [0, 0.0]],
        [[-0.26, 0.26], [-0.18, 0.44], [0, 0.52], [0, 0.26]],
        [[0, 0.26], [0, 0.52], [0.18, 0.44], [0.26, 0.26]],
    ]):
        pieces.append(shard("chunk%d" % i, pts, flesh if i % 2 == 0 else "#ff6b5e"))
    pieces.append(shard("rind", [[-0.2, 0.02], [0.2, 0.02], [0.1, -0.02], [-0.1, -0.02]], rind))
    return target("target_melon", body, pieces, (0, 0.26), 0.23,
                  {"count": 22, "speed": 2.6, "lifetime": 0.55, "color": "#ff6b5e", "endColor": "#e2483d00",
                   "size": 0.04, "gravity": [0, -7, 0], "seed": 14})


def pumpkin():
    orange, deep = "#ff8a3d", "#e0702a"
    body = [
        circle("left", [-0.12, 0.22, 0], 0.2, deep),
        circle("right", [0.12, 0.22, 0], 0.2, deep),
        circle("mid", [0, 0.23, 0], 0.22, orange, -0.02),
        line("stem", [0, 0.42, 0], [0.03, 0.52, 0], 0.05, "#5a7a2e", -0.03),
        line("groove", [0, 0.05, 0], [0, 0.4, 0], 0.02, deep, -0.04),
    ]
    pieces = wedges(0, 0.23, 0.26, 5, [orange, deep]) + [
        line("stem", [0, -0.05, 0], [0.03, 0.05, 0], 0.05, "#5a7a2e", -0.1, pos=[0, 0.47, 0])]
    return target("target_pumpkin", body, pieces, (0, 0.23), 0.25,
                  {"count": 18, "speed": 2.4, "lifetime": 0.5, "color": "#ffc07a", "endColor": "#ff8a3d00",
                   "size": 0.04, "gravity": [0, -7, 0], "seed": 15})


def dummy():
    sack, rope = "#c8a26b", "#8a6a3c"
    body = [
        line("post", [0, 0, 0], [0, 0.3, 0], 0.06, rope),
        capsule("torso", [0, 0.36, 0], [0, 0.72, 0], 0.17, sack, -0.01),
        line("arms", [-0.32, 0.66, 0], [0.32, 0.66, 0], 0.09, sack, 0.01),
        circle("head", [0, 0.98, 0], 0.14, sack, -0.01),
        circle("ring", [0, 0.55, 0], 0.1, RED, -0.03),
        circle("eye", [0, 0.55, 0], 0.06, WHITE, -0.04),
        circle("bull", [0, 0.55, 0], 0.03, RED, -0.05),
        line("belt", [-0.16, 0.4, 0], [0.16, 0.4, 0], 0.03, rope, -0.02),
    ]
    pieces = [
        circle("head", [0, 0.98, 0], 0.14, sack, -0.1),
        line("armL", [-0.16, 0, 0], [0.16, 0, 0], 0.09, sack, -0.1, pos=[-0.2, 0.66, 0]),
        line("armR", [-0.16, 0, 0], [0.16, 0, 0], 0.09, sack, -0.1, pos=[0.2, 0.66, 0]),
        shard("chest", [[-0.17, 0.45], [0.17, 0.45], [0.17, 0.72], [-0.17, 0.72]], sack),
        shard("belly", [[-0.17, 0.3], [0.17, 0.3], [0.17, 0.45], [-0.17, 0.45]], "#b58f58"),
        circle("ring", [0, 0.55, 0], 0.1, RED, -0.12),
    ]
    return target("target_dummy", body, pieces, (0, 0.55), 0.16,
                  {"count": 20, "speed": 2.0, "lifetime": 0.6, "color": "#e6cf9e", "endColor": "#c8a26b00",
                   "size": 0.045, "gravity": [0, -3, 0], "seed": 16})


def balloon():
    skin, knot = RED, "#c23a31"
    body = [
        line("string", [0, 0.0, 0], [0.02, 0.5, 0], 0.012, "#9fb3d9"),
        circle("skin", [0, 0.72, 0], 0.2, skin, -0.01),
        circle("shine", [-0.07, 0.8, 0], 0.05, "#f59a92", -0.02),
        poly("knot", [[-0.04, 0.5, 0], [0.04, 0.5, 0], [0, 0.54, 0]], knot, -0.02),
    ]
    pieces = [
        shard("a", [[-0.1, 0.7], [0.0, 0.74], [-0.05, 0.8]], skin),
        shard("b", [[0.02, 0.68], [0.1, 0.72], [0.06, 0.8]], knot),
        shard("c", [[-0.04, 0.6], [0.04, 0.6], [0.0, 0.66]], skin),
        line("string", [0, -0.25, 0], [0.02, 0.25, 0], 0.012, "#9fb3d9", -0.1, pos=[0, 0.25, 0]),
    ]
    return target("target_balloon", body, pieces, (0, 0.72), 0.17,
                  {"count": 16, "speed": 3.4, "lifetime": 0.3, "color": "#ffffff", "endColor": "#e2483d00",
                   "size": 0.03, "gravity": [0, 0, 0], "seed": 17})


def bullseye():
    wood = "#a8733f"
    body = [
        line("legL", [-0.22, 0, 0.05], [-0.1, 0.5, 0.05], 0.05, wood, 0.02),
        line("legR", [0.22, 0, 0.05], [0.1, 0.5, 0.05], 0.05, wood, 0.02),
        circle("r0", [0, 0.58, 0], 0.34, WHITE),
        circle("r1", [0, 0.58, 0], 0.27, RED, -0.01),
        circle("r2", [0, 0.58, 0], 0.2, WHITE, -0.02),
        circle("r3", [0, 0.58, 0], 0.13, RED, -0.03),
        circle("r4", [0, 0.58, 0], 0.06, YELLOW, -0.04),
    ]
    pieces = wedges(0, 0.58, 0.34, 6, [WHITE, RED]) + [circle("eye", [0, 0.58, 0], 0.06, YELLOW, -0.12)]
    return target("target_bullseye", body, pieces, (0, 0.58), 0.29,
                  {"count": 16, "speed": 2.4, "lifetime": 0.45, "color": YELLOW, "endColor": "#ffffff00",
                   "size": 0.035, "gravity": [0, -4, 0], "seed": 18})


# ---- animators

def target_anim():
    def wobble(sign):
        keys = [[0, [0, 0, 0]], [0.07, [9, 26 * sign, 0]], [0.22, [-3, -13 * sign, 0]], [0.38, [1.5, 6 * sign, 0]],
                [0.54, [0, -2 * sign, 0]], [0.66, [0, 0, 0]]]
        return {"length": 0.66, "curves": [
            {"path": "pivot", "component": "Transform", "property": "rotation", "interpolation": "smooth",
             "keys": keys},
            {"path": "pivot", "component": "Transform", "property": "position", "interpolation": "smooth",
             "keys": [[0, [0, 0, 0]], [0.07, [0, 0, 0.06]], [0.3, [0, 0, 0]]]}],
            "events": [{"time": 0.66, "name": "HanldeHit"}]}
    body_on = {"path": "pivot/body", "component": "GameObject", "property": "active", "keys": [[0, [1]]]}
    rest = {"path": "pivot", "component": "Transform", "property": "rotation", "keys": [[0, [0, 0, 0]]]}
    return {
        "name": "target_shoot",
        "events": ["HanldeHit", "HanldeBreak", "shatter", "assemble"],
        "default": "Target Shoot Idle",
        "states": [
            {"name": "Target Shoot Idle", "length": 0.1, "curves": [body_on, rest],
             "events": [{"time": 0, "name": "assemble"}]},
            dict(name="Target Shoot Left", **wobble(1)),
            dict(name="Target Shoot Right", **wobble(-1)),
            {"name": "Target Shoot Break", "length": 0.95,
             "curves": [{"path": "pivot/body", "component": "GameObject", "property": "active", "keys": [[0, [0]]]},
                        rest],
             "events": [{"time": 0, "name": "shatter"}, {"time": 0.95, "name": "HanldeBreak"}]},
        ],
    }


def crosshair_anim():
    def scale(keys):
        return {"path": "ring", "component": "Transform", "property": "scale", "interpolation": "smooth",
                "keys": [[t, [s, s, s]] for t, s in keys]}
    return {
        "name": "crosshair",
        "parameters": [{"name": "show", "type": "trigger"}, {"name": "hide", "type": "trigger"}],
        "default": "Crosshair Hidden",
        "states": [
            {"name": "Crosshair Hidden", "length": 0.1, "curves": [scale([(0, 0)])]},
            {"name": "Crosshair Show", "length": 0.35,
             "curves": [scale([(0, 1.9), (0.22, 0.88), (0.35, 1.0)]),
                        {"path": "ring", "component": "Transform", "property": "rotation", "interpolation": "smooth",
                         "keys": [[0, [0, 0, -120]], [0.3, [0, 0, 0]], [0.35, [0, 0, 0]]]}],
             "transitions": [{"to": "Crosshair Shown", "exitTime": 1}]},
            {"name": "Crosshair Shown", "length": 0.7, "loop": True,
             "curves": [scale([(0, 1.0), (0.35, 1.1), (0.7, 1.0)])]},
            {"name": "Crosshair Hide", "length": 0.12, "curves": [scale([(0, 1.0), (0.12, 0)])],
             "transitions": [{"to": "Crosshair Hidden", "exitTime": 1}]},
        ],
        "anyState": [{"to": "Crosshair Show", "conditions": [{"param": "show"}]},
                     {"to": "Crosshair Hide", "conditions": [{"param": "hide"}]}],
    }


# ---- the range

SLOTS = [(-1.5, 6.0), (0.0, 6.3), (1.5, 6.0)]
STAND_TOP = 0.9
TARGET_SCALE = 1.4


def crate(name, x, z, w, h, color, top):
    return obj(name, [x, 0, z], children=[
        quad("front", [0, h / 2, -w / 2], [w, h], color, 0.3),
        quad("top", [0, h, 0], [w, w], top, 0.35, rot=[90, 0, 0]),
        line("plank", [-w / 2, h * 0.5, -w / 2 - 0.01], [w / 2, h * 0.5, -w / 2 - 0.01], 0.035, "#8a5a2b", 0.25),
    ])


def world():
    root = "world_shoot_range"
    slots = []
    children = [
        obj("camera", [2.2, 4.9, -7.4], [24, -10, 0], components=[
            {"type": "Camera", "fields": {"fieldOfView": 46, "backgroundColor": "#9fd6ff", "depth": 1}}]),
        obj("env", components=[{"type": "EnvSystem", "fields": {
            "applyWhenEnabled": False,
            "fogInfo": {"enable": False},
            "lightInfo": {"ambientMode": 2, "ambientLight": "#f2f4ff", "ambientIntensity": 1.0}}}]),
        obj("heroStand", [0.3, 0, 0]),
        # Sky in three soft bands, hills and the sun far behind.
        quad("skyTop", [0, 26, 80], [220, 30], "#7cc4ff", 200),
        quad("skyMid", [0, 12, 80], [220, 10], "#a6dbff", 199),
        quad("skyLow", [0, 4, 80], [220, 8], "#d6f0ff", 198),
        obj("sun", [-16, 10, 75], components=[shape("Circle", "#fff1a8", radius=2.6, sortBias=150)]),
        poly("hillsFar", [[-70, 0, 70], [-40, 8, 70], [-18, 4.5, 70], [4, 10, 70], [30, 5, 70], [70, 0, 70]],
             "#8cc98f", 140),
        poly("hillsNear", [[-60, 0, 55], [-30, 4, 55], [-6, 1.8, 55], [20, 5, 55], [60, 0, 55]], "#6fbf73", 130),
        # Every corner in front of the camera: a shape reaching behind it is not drawn.
        poly("ground", [[-7, 0, -4], [9, 0, -4], [90, 0, 70], [-90, 0, 70]], "#9fd08a", 100),
        quad("lane", [0, 0.01, 4.2], [4.6, 8.4], "#e6c79a", 95, rot=[90, 0, 0]),
        quad("line", [0, 0.02, 0.9], [4.6, 0.08], WHITE, 94, rot=[90, 0, 0]),
        # The back wall of the range: a bank of earth with a wooden fence.
        quad("berm", [0, 0.7, 9.6], [16, 1.4], "#b98b5a", 60),
        quad("bermTop", [0, 1.4, 9.6], [16, 0.12], "#8cc98f", 59),
    ]
    for i in range(15):
        x = -7.0 + i
        children.append(line("post%d" % i, [x, 1.4, 9.4], [x, 2.2, 9.4], 0.08, "#a8733f", 50))
    children += [
        line("railTop", [-7.2, 2.05, 9.4], [7.2, 2.05, 9.4], 0.07, "#c08a52", 49),
        line("railLow", [-7.2, 1.7, 9.4], [7.2, 1.7, 9.4], 0.07, "#c08a52", 49),
        # A flag on the left, hay bales on the right.
        line("flagPole", [-2.6, 0, 8.6], [-2.6, 3.4, 8.6], 0.07, "#9fb3d9", 40),
        poly("flag", [[-2.6, 3.4, 8.6], [-1.7, 3.12, 8.6], [-2.6, 2.84, 8.6]], RED, 39),
        circle("hay0", [3.2, 0.42, 9.0], 0.44, "#e8c463", 35),
        circle("hay1", [2.55, 0.36, 9.2], 0.38, "#d9b24f", 36),
        circle("hay2", [2.9, 1.05, 9.1], 0.36, "#f0d27a", 34),
    ]
    for i, (x, z) in enumerate(SLOTS):
        children.append(crate("stand%d" % i, x, z, 0.62, STAND_TOP, "#c08a52", "#d9a36a"))
        slots.append("%s/slot%d" % (root, i))
        children.append(obj("slot%d" % i, [x, STAND_TOP, z], scale=[TARGET_SCALE] * 3))
    return {"id": root, "root": obj(root, components=[module([
        ("hero", root + "/heroStand"), ("camera", root + "/camera:Camera"), ("envSystem", root + "/env:EnvSystem"),
        ("directLight", [root + "/sun"]), ("targetShootTrans", slots)])], children=children)}


def control():
    return content_kit.tap_control("Control - Shoot Training", "ControlShoot", "TAP TO SHOOT FASTER")


def main():
    write("templates/weapons/Pistol_01.json", pistol())
    write("templates/weapons/FX_Bullet_01.json", bullet())
    write("templates/weapons/FX_Muzzle_01.json", muzzle())
    for t in [bottle(), can(), plate(), melon(), pumpkin(), dummy(), balloon(), bullseye()]:
        write("templates/shoot_range/%s.json" % t["id"], t)
    write("templates/shoot_range/world_shoot_range.json", world())
    write("templates/shoot_range/Control - Shoot Training.json", control())
    write("anim/target_shoot.json", target_anim())
    write("anim/crosshair.json", crosshair_anim())


if __name__ == "__main__":
    main()
