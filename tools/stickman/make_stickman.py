#!/usr/bin/env python3
"""Writes the stickman's visual models and his animator.

    tools/stickman/make_stickman.py        (from the source root)

The bones, the accessories of the enemy models and every pose live here, so
a pose is tuned in one place and all models stay alike. It writes
content/templates/characters/<model>.json for every model id (the hero's,
and each enemy's of content/tables/enemy_level.tsv) and content/anim/stickman.json.
Run it again after a change and commit what it writes.

Angles are Euler degrees. The model faces +z with y up and +x at his right.
A limb hangs along its bone's -y: a negative x turn swings it forward; a
positive x turn of a lower leg bends the knee, a negative one of a forearm
bends the elbow. A positive x turn of the spine leans him forward.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
INK = "#1e2440"
RED = "#e2483d"

PATHS = {
    "hips": "hips",
    "spine": "hips/spine",
    "head": "hips/spine/head",
    "armUpperL": "hips/spine/armUpperL",
    "armLowerL": "hips/spine/armUpperL/armLowerL",
    "armUpperR": "hips/spine/armUpperR",
    "armLowerR": "hips/spine/armUpperR/armLowerR",
    "legUpperL": "hips/legUpperL",
    "legLowerL": "hips/legUpperL/legLowerL",
    "footL": "hips/legUpperL/legLowerL/footL",
    "legUpperR": "hips/legUpperR",
    "legLowerR": "hips/legUpperR/legLowerR",
    "footR": "hips/legUpperR/legLowerR/footR",
}
HIPS_Y = 0.95

EVENTS = ["changeRun", "resetSpeed", "reduceSpeed", "stopRun", "footRightMark", "footLeftMark", "footJumpMark",
          "shoot", "endShoot"]


# ---------------------------------------------------------------- the model

def shape(kind, **fields):
    f = {"kind": kind, "color": fields.pop("color", INK)}
    f.update(fields)
    return {"type": "WorldShape", "fields": f}


def obj(name, position=None, rotation=None, components=None, children=None, scale=None):
    o = {"name": name}
    t = {}
    if position is not None:
        t["position"] = position
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def arm(side):
    s = 1 if side == "R" else -1
    gun = "rightGun" if side == "R" else "leftGun"
    hand = obj("hand" + side, [0, -0.27, 0], components=[shape("Circle", radius=0.065)],
               children=[obj(gun, [0, -0.03, 0.02], [90, 0, 0])])
    lower = obj("armLower" + side, [0, -0.29, 0],
                components=[shape("Capsule", points=[[0, 0, 0], [0, -0.27, 0]], radius=0.05)], children=[hand])
    return obj("armUpper" + side, [0.11 * s, 0.5, 0],
               components=[shape("Capsule", points=[[0, 0, 0], [0, -0.29, 0]], radius=0.055)], children=[lower])


def leg(side):
    s = 1 if side == "R" else -1
    foot = obj("foot" + side, [0, -0.44, 0],
               components=[shape("Capsule", points=[[0, 0, -0.03], [0, -0.01, 0.13]], radius=0.05)])
    lower = obj("legLower" + side, [0, -0.44, 0],
                components=[shape("Capsule", points=[[0, 0, 0], [0, -0.44, 0]], radius=0.06)], children=[foot])
    return obj("legUpper" + side, [0.09 * s, 0, 0],
               components=[shape("Capsule", points=[[0, 0, 0], [0, -0.44, 0]], radius=0.07)], children=[lower])


def head(accessory):
    parts = []
    if accessory in ("headband", "boss"):
        # A band across the head seen from any side, and its two tails behind.
        band = {"width": 0.07, "color": RED, "sortBias": -0.3}
        parts += [
            obj("headband", components=[shape("Line", points=[[-0.19, 0.06, 0], [0.19, 0.06, 0]], **band),
                                        shape("Line", points=[[0, 0.06, -0.19], [0, 0.06, 0.19]], **band)]),
            obj("headbandTail", components=[
                shape("Line", points=[[0, 0.06, -0.2], [-0.08, -0.04, -0.42]], width=0.05, color=RED,
                      sortBias=-0.25),
                shape("Line", points=[[0, 0.06, -0.2], [0.07, -0.08, -0.38]], width=0.05, color=RED,
                      sortBias=-0.25)]),
        ]
    return obj("head", [0, 0.78, 0], components=[shape("Circle", radius=0.2)], children=parts or None)


def model(model_id, accessory=None, scale=None):
    spine_children = [head(accessory), arm("L"), arm("R"), obj("transShot", [0, 0.35, 0])]
    if accessory == "boss":
        spine_children.append(obj("scarf", components=[
            shape("Capsule", points=[[-0.1, 0.58, 0.02], [0.1, 0.58, 0.02]], radius=0.05, color=RED,
                  sortBias=-0.2),
            shape("Line", points=[[0.04, 0.58, -0.04], [0.14, 0.3, -0.22]], width=0.08, color=RED,
                  sortBias=-0.15)]))
    spine = obj("spine", components=[shape("Capsule", points=[[0, 0, 0], [0, 0.56, 0]], radius=0.075)],
                children=spine_children)
    hips = obj("hips", [0, HIPS_Y, 0], children=[spine, leg("L"), leg("R")])

    def aim(name, side):
        return obj(name, components=[{"type": "AimConstraint", "fields": {
            "constrained": model_id + "/" + PATHS["armUpper" + side], "sources": [{"object": model_id + "/target"}],
            "aimAxis": [0, -1, 0], "upAxis": [0, 0, 1], "weight": 1 if side == "R" else 0}}])

    rig = obj("rig", components=[{"type": "Rig", "fields": {"weight": 0}}],
              children=[aim("rightAim", "R"), aim("leftAim", "L")])
    r = model_id + "/"
    elements = [
        ("eventAnimation", model_id + ":AnimEvents"),
        ("animator", model_id + ":Animator"),
        ("target", r + "target"),
        ("transShot", r + "hips/spine/transShot"),
        ("rig", r + "rig:Rig"),
        ("rightAim", r + "rig/rightAim:AimConstraint"),
        ("leftAim", r + "rig/leftAim:AimConstraint"),
        ("leftGun", r + PATHS["armLowerL"] + "/handL/leftGun"),
        ("rightGun", r + PATHS["armLowerR"] + "/handR/rightGun"),
        ("footLeft", r + PATHS["footL"]),
        ("footRight", r + PATHS["footR"]),
        ("jumpMark", r + "jumpMark"),
        ("head", r + PATHS["head"]),
    ]
    root = obj(model_id, scale=scale, components=[
        {"type": "PrefabModule", "fields": {"lstElement": [{"id": i, "component": [c]} for i, c in elements]}},
        {"type": "AnimEvents"},
        {"type": "Animator", "fields": {"controller": "stickman"}},
    ], children=[hips, obj("jumpMark", [0, 0, 0.1]), obj("target", [0, 1.45, 8]), rig])
    return {"id": model_id, "root": root}


# ---------------------------------------------------------------- the poses

def pose(**bones):
    """A full pose: every bone's turn, the hips' place and the rig weight."""
    p = {b: [0.0, 0.0, 0.0] for b in PATHS}
    p["hipsPos"] = [0.0, HIPS_Y, 0.0]
    p["rig"] = 0.0
    for k, v in bones.items():
        p[k] = list(v) if isinstance(v, (list, tuple)) else v
    return p


def stance(**over):
    """Standing, arms a little out, feet a little apart."""
    base = dict(armUpperL=(0, 0, -8), armLowerL=(-10, 0, 0), armUpperR=(0, 0, 8), armLowerR=(-10, 0, 0),
                legUpperL=(0, 0, -4), legUpperR=(0, 0, 4), legLowerL=(2, 0, 0), legLowerR=(2, 0, 0))
    base.update(over)
    return pose(**base)


def aiming(**over):
    """Feet apart, left foot forward, both guns held out at the target."""
    base = dict(spine=(4, 0, 0), armUpperL=(-86, 0, 4), armLowerL=(-4, 0, 0), armUpperR=(-86, 0, -4),
                armLowerR=(-4, 0, 0), legUpperL=(-12, 0, -7), legLowerL=(8, 0, 0), legUpperR=(10, 0, 7),
                legLowerR=(4, 0, 0), footR=(-6, 0, 0), hipsPos=(0, HIPS_Y - 0.02, 0))
    base.update(over)
    return pose(**base)


def run_pose(phase, thigh, knee, arm_swing, elbow, lean, bob):
    """The run at `phase` (0: right foot strikes, 0.5: left foot strikes)."""
    def leg_angles(ph):
        t = thigh * math.cos(2 * math.pi * ph)  # forward at the strike, back half a cycle later
        k = 12 + knee * max(0.0, math.sin(2 * math.pi * (ph - 0.5))) ** 1.2  # folds on the way forward
        f = -10 * math.sin(2 * math.pi * ph)
        return (-t, 0, 0), (k, 0, 0), (f, 0, 0)

    uR, lR, fR = leg_angles(phase)
    uL, lL, fL = leg_angles(phase + 0.5)
    swing = arm_swing * math.cos(2 * math.pi * phase)  # the right arm goes back as the right leg goes forward
    y = HIPS_Y - 0.05 + bob * (0.5 - 0.5 * math.cos(4 * math.pi * phase - math.pi / 2))
    return pose(spine=(lean, 8 * math.cos(2 * math.pi * phase), 0), head=(-lean * 0.6, 0, 0),
                legUpperR=uR, legLowerR=lR, footR=fR, legUpperL=uL, legLowerL=lL, footL=fL,
                armUpperR=(swing, 0, 6), armLowerR=(-elbow, 0, 0), armUpperL=(-swing, 0, -6),
                armLowerL=(-elbow, 0, 0), hipsPos=(0, y, 0))


def run_cycle(length, **shape_):
    n = 8
    return [(length * i / n, run_pose(i / n, **shape_)) for i in range(n + 1)]


JOG = dict(thigh=32, knee=75, arm_swing=38, elbow=80, lean=8, bob=0.05)
SPRINT = dict(thigh=52, knee=115, arm_swing=65, elbow=95, lean=18, bob=0.08)


def shot(side, length, shoot_at, easy=False):
    """A shot with the `side` gun: the arm comes up (or is up), kicks at the
    muzzle moment and settles; the rig holds the arm on the target."""
    s = "R" if side == "right" else "L"
    up = "armUpper" + s
    lower = "armLower" + s
    tilt = -4 if s == "R" else 4
    if easy:
        # The arm snaps up and fires at once (the target reacts 0.05 s after
        # the shot is decided), then stays up a moment and comes down.
        rest = stance()
        keys = [
            (0.0, stance()),
            (shoot_at, stance(**{up: (-90, 0, tilt), lower: (0, 0, 0)}, spine=(2, 0, 0))),
            (shoot_at + 0.06, stance(**{up: (-112, 0, tilt), lower: (-18, 0, 0)}, spine=(-3, 0, 0))),
            (shoot_at + 0.2, stance(**{up: (-90, 0, tilt), lower: (-3, 0, 0)}, spine=(2, 0, 0))),
            (shoot_at + 0.4, stance(**{up: (-88, 0, tilt), lower: (-3, 0, 0)}, spine=(2, 0, 0))),
            (length, rest),
        ]
        rig = [(0.0, 0.0), (shoot_at, 1.0), (shoot_at + 0.4, 1.0), (length, 0.0)]
    else:
        other = "armUpper" + ("L" if s == "R" else "R")
        keys = [
            (0.0, aiming(**{other: (-70, 0, -tilt)})),
            (shoot_at, aiming(**{other: (-70, 0, -tilt)})),
            (shoot_at + 0.05, aiming(**{up: (-114, 0, tilt), lower: (-20, 0, 0), other: (-70, 0, -tilt)},
                                     spine=(-2, 0, 0))),
            (shoot_at + 0.16, aiming(**{other: (-74, 0, -tilt)})),
            (length, aiming()),
        ]
        rig = [(0.0, 0.0), (0.04, 1.0), (length - 0.04, 1.0), (length, 0.0)]
    return keys, rig


def states():
    out = []

    def state(name, keys, length, loop=False, events=(), to=None, rig=None):
        out.append(dict(name=name, keys=keys, length=length, loop=loop, events=list(events), to=to, rig=rig))

    state("stickman_idle_relaxed", [
        (0.0, stance()),
        (1.0, stance(hipsPos=(0, HIPS_Y - 0.012, 0), spine=(2, 0, 0), armUpperL=(0, 0, -10),
                     armUpperR=(0, 0, 10), legLowerL=(5, 0, 0), legLowerR=(5, 0, 0))),
        (2.0, stance()),
    ], 2.0, loop=True)
    state("stickman_aim", [
        (0.0, aiming()),
        (0.8, aiming(hipsPos=(0, HIPS_Y - 0.03, 0), spine=(5, 0, 0))),
        (1.6, aiming()),
    ], 1.6, loop=True)
    state("stickman_jog", run_cycle(0.7, **JOG), 0.7, loop=True,
          events=[(0.0, "footRightMark"), (0.35, "footLeftMark")])
    state("stickman_sprint", run_cycle(0.44, **SPRINT), 0.44, loop=True,
          events=[(0.0, "footRightMark"), (0.22, "footLeftMark")])

    contact = run_pose(0, **JOG)
    # Over the hurdle: lead leg out straight, trail leg folded to the side, body low over the lead leg.
    hurdle = pose(spine=(32, 0, 0), head=(-22, 0, 0), legUpperR=(-88, 0, 0), legLowerR=(6, 0, 0),
                  footR=(-15, 0, 0), legUpperL=(22, 0, -40), legLowerL=(110, 0, 0), armUpperL=(-75, 0, -10),
                  armLowerL=(-15, 0, 0), armUpperR=(35, 0, 20), armLowerR=(-60, 0, 0),
                  hipsPos=(0, HIPS_Y - 0.02, 0))
    state("stickman_run_jump", [
        (0.0, pose(spine=(20, 0, 0), legUpperR=(-40, 0, 0), legLowerR=(70, 0, 0), legUpperL=(15, 0, 0),
                   legLowerL=(20, 0, 0), armUpperL=(-40, 0, -6), armLowerL=(-60, 0, 0), armUpperR=(30, 0, 6),
                   armLowerR=(-70, 0, 0), hipsPos=(0, HIPS_Y - 0.12, 0))),
        (0.12, pose(spine=(28, 0, 0), legUpperR=(-75, 0, 0), legLowerR=(40, 0, 0), legUpperL=(30, 0, -10),
                    legLowerL=(30, 0, 0), armUpperL=(-70, 0, -8), armLowerL=(-25, 0, 0),
                    armUpperR=(35, 0, 15), armLowerR=(-60, 0, 0))),
        (0.3, hurdle),
        (0.45, pose(spine=(20, 0, 0), legUpperR=(-50, 0, 0), legLowerR=(10, 0, 0), legUpperL=(-10, 0, -20),
                    legLowerL=(100, 0, 0), armUpperL=(-45, 0, -12), armLowerL=(-40, 0, 0),
                    armUpperR=(10, 0, 15), armLowerR=(-70, 0, 0))),
        (0.55, pose(spine=(15, 0, 0), legUpperR=(-25, 0, 0), legLowerR=(35, 0, 0), legUpperL=(10, 0, -6),
                    legLowerL=(70, 0, 0), armUpperL=(-25, 0, -8), armLowerL=(-70, 0, 0),
                    armUpperR=(20, 0, 8), armLowerR=(-75, 0, 0), hipsPos=(0, HIPS_Y - 0.1, 0))),
        (0.7, contact),
    ], 0.7, events=[(0.0, "footJumpMark"), (0.05, "reduceSpeed"), (0.55, "footRightMark"),
                    (0.56, "resetSpeed"), (0.7, "changeRun")], to="stickman_run")

    # A foot catches the hurdle: he pitches forward, lands on a knee and both
    # hands, stops, pushes himself up and runs on.
    down = pose(spine=(62, 0, 0), head=(-45, 0, 0), legUpperR=(-70, 0, 0), legLowerR=(95, 0, 0),
                legUpperL=(25, 0, 0), legLowerL=(95, 0, 0), footL=(30, 0, 0), armUpperL=(-70, 0, -10),
                armLowerL=(-5, 0, 0), armUpperR=(-70, 0, 10), armLowerR=(-5, 0, 0),
                hipsPos=(0, 0.52, 0.12))
    state("stickman_run_jump_fail", [
        (0.0, pose(spine=(18, 0, 0), legUpperR=(-35, 0, 0), legLowerR=(60, 0, 0), legUpperL=(15, 0, 0),
                   legLowerL=(20, 0, 0), armUpperL=(-35, 0, -6), armLowerL=(-60, 0, 0), armUpperR=(25, 0, 6),
                   armLowerR=(-70, 0, 0), hipsPos=(0, HIPS_Y - 0.1, 0))),
        (0.22, pose(spine=(25, 0, 0), legUpperR=(-60, 0, 0), legLowerR=(30, 0, 0), legUpperL=(60, 0, 0),
                    legLowerL=(60, 0, 0), armUpperL=(-60, 0, -20), armLowerL=(-30, 0, 0),
                    armUpperR=(-20, 0, 30), armLowerR=(-40, 0, 0))),
        (0.4, pose(spine=(55, 0, 0), head=(-35, 0, 0), legUpperR=(-20, 0, 0), legLowerR=(50, 0, 0),
                   legUpperL=(50, 0, 0), legLowerL=(40, 0, 0), armUpperL=(-100, 0, -25), armLowerL=(-10, 0, 0),
                   armUpperR=(-100, 0, 25), armLowerR=(-10, 0, 0), hipsPos=(0, HIPS_Y - 0.15, 0.05))),
        (0.6, down),
        (0.85, down),
        (1.1, pose(spine=(30, 0, 0), head=(-20, 0, 0), legUpperR=(-60, 0, 0), legLowerR=(70, 0, 0),
                   legUpperL=(20, 0, 0), legLowerL=(40, 0, 0), armUpperL=(-30, 0, -10), armLowerL=(-40, 0, 0),
                   armUpperR=(-10, 0, 10), armLowerR=(-40, 0, 0), hipsPos=(0, HIPS_Y - 0.16, 0))),
        (1.4, contact),
    ], 1.4, events=[(0.0, "footJumpMark"), (0.08, "stopRun"), (0.6, "footLeftMark"), (1.15, "resetSpeed"),
                    (1.4, "changeRun")], to="stickman_run")

    keys, rig = shot("right", 0.35, 0.06)
    state("stickman_shoot_right", keys, 0.35, events=[(0.06, "shoot"), (0.35, "endShoot")], to="stickman_idle",
          rig=rig)
    keys, rig = shot("left", 0.35, 0.06)
    state("stickman_shoot_left", keys, 0.35, events=[(0.06, "shoot"), (0.35, "endShoot")], to="stickman_idle",
          rig=rig)
    keys, rig = shot("right", 0.7, 0.06, easy=True)
    state("stickman_shoot_easy", keys, 0.7, events=[(0.06, "shoot"), (0.7, "endShoot")], to="stickman_idle",
          rig=rig)

    state("stickman_hit", [
        (0.0, aiming()),
        (0.08, aiming(spine=(-22, 0, 6), head=(-20, 0, 0), armUpperL=(-40, 0, -35), armLowerL=(-30, 0, 0),
                      armUpperR=(-50, 0, 30), armLowerR=(-30, 0, 0), legLowerL=(25, 0, 0), legLowerR=(20, 0, 0),
                      hipsPos=(0, HIPS_Y - 0.07, -0.08))),
        (0.25, aiming(spine=(-8, 0, 2), head=(-6, 0, 0), armUpperL=(-65, 0, -10), armUpperR=(-70, 0, 10),
                      hipsPos=(0, HIPS_Y - 0.04, -0.04))),
        (0.5, aiming()),
    ], 0.5, to="stickman_idle")

    # Struck, he sags at the knees, tips over backwards and lies on his back.
    lying = pose(hips=(-84, 0, 0), spine=(-4, 0, 0), head=(-10, 0, 0), armUpperL=(-20, 0, -75),
                 armLowerL=(-25, 0, 0), armUpperR=(-30, 0, 70), armLowerR=(-15, 0, 0), legUpperL=(-8, 0, -12),
                 legLowerL=(20, 0, 0), legUpperR=(-20, 0, 10), legLowerR=(45, 0, 0), footL=(40, 0, 0),
                 footR=(30, 0, 0), hipsPos=(0, 0.13, -0.3))
    state("stickman_die", [
        (0.0, aiming()),
        (0.1, aiming(spine=(-25, 0, 0), head=(-25, 0, 0), armUpperL=(-60, 0, -40), armUpperR=(-70, 0, 40),
                     hipsPos=(0, HIPS_Y - 0.06, -0.06))),
        (0.35, pose(hips=(-12, 0, 0), spine=(-15, 0, 0), head=(-15, 0, 0), armUpperL=(-50, 0, -55),
                    armLowerL=(-30, 0, 0), armUpperR=(-60, 0, 55), armLowerR=(-30, 0, 0), legUpperL=(-35, 0, -6),
                    legLowerL=(70, 0, 0), legUpperR=(-40, 0, 6), legLowerR=(75, 0, 0),
                    hipsPos=(0, 0.68, -0.18))),
        (0.65, pose(hips=(-55, 0, 0), spine=(-10, 0, 0), head=(-5, 0, 0), armUpperL=(-40, 0, -70),
                    armLowerL=(-30, 0, 0), armUpperR=(-45, 0, 65), armLowerR=(-20, 0, 0), legUpperL=(-30, 0, -10),
                    legLowerL=(50, 0, 0), legUpperR=(-40, 0, 8), legLowerR=(60, 0, 0),
                    hipsPos=(0, 0.35, -0.25))),
        (0.85, lying),
        (1.0, pose(**{**lying, "head": (-16, 0, 0), "hipsPos": (0, 0.15, -0.31)})),
        (1.2, lying),
    ], 1.2)
    return out


def controller():
    sts = states()
    js = []
    for s in sts:
        curves = []
        for bone, path in PATHS.items():
            curves.append({"path": path, "property": "rotation", "interpolation": "smooth",
                           "keys": [[round(t, 4), [round(v, 2) for v in p[bone]]] for t, p in s["keys"]]})
        curves.append({"path": "hips", "property": "position", "interpolation": "smooth",
                       "keys": [[round(t, 4), [round(v, 4) for v in p["hipsPos"]]] for t, p in s["keys"]]})
        rig = s["rig"] or [(0.0, 0.0)]
        curves.append({"path": "rig", "component": "Rig", "property": "weight",
                       "keys": [[round(t, 4), w] for t, w in rig]})
        st = {"name": s["name"], "length": s["length"], "loop": s["loop"], "curves": curves}
        if s["events"]:
            st["events"] = [{"time": t, "name": n} for t, n in s["events"]]
        if s["to"]:
            st["transitions"] = [{"to": s["to"], "exitTime": 1}]
        js.append(st)
    js.append({"name": "stickman_run", "loop": True,
               "blend": {"param": "blendRun", "clips": ["stickman_jog", "stickman_sprint"]}})
    js.append({"name": "stickman_idle", "loop": True,
               "blend": {"param": "blendAim", "clips": ["stickman_idle_relaxed", "stickman_aim"]}})
    return {"name": "stickman",
            "parameters": [{"name": "blendRun", "type": "float", "default": 0},
                           {"name": "blendAim", "type": "float", "default": 0}],
            "events": EVENTS, "default": "stickman_idle", "states": js}


def model_ids():
    """The hero's ids and every enemy model id of the enemy level table."""
    ids = [("stickman", None), ("avatar_hero", None), ("stickman_enemy", "headband")]
    with open(os.path.join(ROOT, "content", "tables", "enemy_level.tsv")) as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    col = rows[0].index("id")
    seen = []
    for r in rows[1:]:
        if r[col].strip() not in seen:
            seen.append(r[col].strip())
    ids += [(i, "boss" if "boss" in i else "headband") for i in seen]
    return ids


def inline(v):
    """Components, curves, events, element entries and number lists take one line each."""
    if isinstance(v, dict):
        return any(k in v for k in ("type", "property", "time", "component", "to"))
    if isinstance(v, list):
        return all(isinstance(x, (int, float, str)) or (isinstance(x, list) and inline(x)) for x in v)
    return True


def dumps(v, depth=0):
    pad = "  " * (depth + 1)
    if inline(v):
        return json.dumps(v)
    if isinstance(v, dict):
        items = [pad + json.dumps(k) + ": " + dumps(x, depth + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * depth + "}"
    return "[\n" + ",\n".join(pad + dumps(x, depth + 1) for x in v) + "\n" + "  " * depth + "]"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(data) + "\n")


def main():
    folder = os.path.join(ROOT, "content", "templates", "characters")
    for model_id, accessory in model_ids():
        scale = [1.1, 1.1, 1.1] if accessory == "boss" else None
        write(os.path.join(folder, model_id + ".json"), model(model_id, accessory, scale))
    write(os.path.join(ROOT, "content", "anim", "stickman.json"), controller())


if __name__ == "__main__":
    main()
