#!/usr/bin/env python3
"""Draws the mission pictures the search screen shows: one small picture per
arena, named after the fight table's scene id (content/sprites/<id>.png).

    tools/screens/make_mission_pictures.py [content folder]

Each picture is the arena itself seen through its own camera: the shapes of
content/templates/arenas/<id>.json (written by tools/arenas/make_arenas.py)
projected as the game projects them and painted farthest first, at three
times the size and averaged down, so the picture keeps the arena's colours
and props exactly. Run it after the arenas change and commit what it writes.
"""
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import content_kit  # noqa: E402,F401  (the content folder's conventions)

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
WIDTH, HEIGHT = 480, 240
SS = 3  # supersampling
FOV = 36.0  # tighter than the duel's, so the props fill the card
SHIFT = 0.16  # of the height: the horizon lower, less bare floor in front
NEAR = 0.1


# ---- colours and small maths

def colour(c):
    if isinstance(c, list):
        r, g, b = (int(round(v * 255)) for v in c[:3])
        return r, g, b, (c[3] if len(c) > 3 else 1.0)
    h = c.lstrip("#")
    a = int(h[6:8], 16) / 255 if len(h) == 8 else 1.0
    return int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a


def quat(euler):
    # The engine's Euler angles (degrees), as glm builds its quaternion.
    x, y, z = (math.radians(v) * 0.5 for v in euler)
    cx, cy, cz = math.cos(x), math.cos(y), math.cos(z)
    sx, sy, sz = math.sin(x), math.sin(y), math.sin(z)
    return (cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
            cx * cy * sz - sx * sy * cz)


def mat(q):
    w, x, y, z = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
            [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
            [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]]


class Frame:
    """A world transform: p -> rs * p + t (rotation and scale in one matrix)."""

    def __init__(self, rs=None, t=None, unit=1.0):
        self.rs = rs or [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
        self.t = t or [0, 0, 0]
        self.unit = unit

    def child(self, o):
        tr = o.get("transform", {})
        pos = tr.get("position", [0, 0, 0])
        rot = mat(quat(tr.get("rotation", [0, 0, 0])))
        s = tr.get("scale", [1, 1, 1])
        local = [[rot[i][j] * s[j] for j in range(3)] for i in range(3)]
        wp = apply(self.rs, pos)
        return Frame(mul(self.rs, local), [wp[i] + self.t[i] for i in range(3)],
                     self.unit * max(abs(v) for v in s))

    def point(self, p):
        q = apply(self.rs, p)
        return [q[i] + self.t[i] for i in range(3)]


class Camera:
    def __init__(self, frame, fov):
        self.rot_t = [[frame.rs[j][i] for j in range(3)] for i in range(3)]  # camera rotation, inverted
        self.pos = frame.t
        self.f = (HEIGHT * SS / 2) / math.tan(math.radians(fov) / 2)

    def project(self, p):
        c = apply(self.rot_t, [p[i] - self.pos[i] for i in range(3)])
        if c[2] < NEAR:
            return None
        return (WIDTH * SS / 2 + c[0] / c[2] * self.f, HEIGHT * SS * (0.5 + SHIFT) - c[1] / c[2] * self.f, c[2])

    def ppu(self, depth):
        return self.f / depth


# ---- shapes as polygons in pixels

def circle_poly(c, r, n=28):
    return [(c[0] + r * math.cos(2 * math.pi * i / n), c[1] + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def band(a, b, ra, rb):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) or 1e-6
    nx, ny = -dy / length, dx / length
    return [(a[0] + nx * ra, a[1] + ny * ra), (b[0] + nx * rb, b[1] + ny * rb),
            (b[0] - nx * rb, b[1] - ny * rb), (a[0] - nx * ra, a[1] - ny * ra)]


def collect(o, frame, cam, out):
    f = frame.child(o)
    for comp in o.get("components", []):
        if comp.get("type") != "WorldShape":
            continue
        fl = comp["fields"]
        kind, col, bias = fl["kind"], colour(fl["color"]), fl.get("sortBias", 0)
        polys, depth = [], None
        if kind in ("Line", "Capsule"):
            a, b = (cam.project(f.point(p)) for p in fl["points"][:2])
            if not a or not b:
                continue
            depth = (a[2] + b[2]) / 2
            if kind == "Line":
                w = fl.get("width", 0.1) * f.unit * cam.ppu(depth) / 2
                polys = [band(a, b, w, w)]
            else:
                ra = fl.get("radius", 0.5) * f.unit * cam.ppu(a[2])
                rb = fl.get("radius", 0.5) * f.unit * cam.ppu(b[2])
                polys = [band(a, b, ra, rb), circle_poly(a, ra), circle_poly(b, rb)]
        elif kind == "Circle":
            c = cam.project(f.t)
            if not c:
                continue
            depth = c[2]
            polys = [circle_poly(c, fl.get("radius", 0.5) * f.unit * cam.ppu(depth))]
        else:
            if kind == "Quad":
                hx, hy = (v / 2 for v in fl.get("size", [1, 1]))
                local = [[-hx, -hy, 0], [hx, -hy, 0], [hx, hy, 0], [-hx, hy, 0]]
            else:
                local = fl["points"]
            px = [cam.project(f.point(p)) for p in local]
            if any(p is None for p in px) or len(px) < 3:
                continue
            depth = sum(p[2] for p in px) / len(px)
            polys = [[(p[0], p[1]) for p in px]]
        out.append((depth + bias, len(out), col, polys))
    for c in o.get("children", []):
        collect(c, f, cam, out)


def find(o, name, frame):
    f = frame.child(o)
    if o.get("name") == name:
        return o, f
    for c in o.get("children", []):
        hit = find(c, name, f)
        if hit:
            return hit
    return None


# ---- painting

def fill(img, w, h, poly, col):
    r, g, b, a = col
    if a <= 0:
        return
    ys = [p[1] for p in poly]
    y0, y1 = max(0, int(math.floor(min(ys)))), min(h - 1, int(math.ceil(max(ys))))
    n = len(poly)
    solid = bytes((r, g, b))
    for y in range(y0, y1 + 1):
        sy = y + 0.5
        xs = []
        for i in range(n):
            (ax, ay), (bx, by) = poly[i], poly[(i + 1) % n]
            if (ay <= sy < by) or (by <= sy < ay):
                xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
        xs.sort()
        for k in range(0, len(xs) - 1, 2):
            x0, x1 = max(0, int(math.ceil(xs[k] - 0.5))), min(w, int(math.ceil(xs[k + 1] - 0.5)))
            if x1 <= x0:
                continue
            row = (y * w + x0) * 3
            if a >= 1:
                img[row:row + (x1 - x0) * 3] = solid * (x1 - x0)
            else:
                for i in range(row, row + (x1 - x0) * 3, 3):
                    img[i] = int(img[i] * (1 - a) + r * a)
                    img[i + 1] = int(img[i + 1] * (1 - a) + g * a)
                    img[i + 2] = int(img[i + 2] * (1 - a) + b * a)


def downsample(img, w, h):
    out = bytearray(WIDTH * HEIGHT * 3)
    n = SS * SS
    for y in range(HEIGHT):
        rows = [img[((y * SS + j) * w) * 3:((y * SS + j + 1) * w) * 3] for j in range(SS)]
        for x in range(WIDTH):
            for ch in range(3):
                s = 0
                for row in rows:
                    base = x * SS * 3 + ch
                    s += row[base] + row[base + 3] + row[base + 6] if SS == 3 else sum(
                        row[base + 3 * i] for i in range(SS))
                out[(y * WIDTH + x) * 3 + ch] = s // n
    return out


def png(path, rgb):
    raw = b"".join(b"\x00" + bytes(rgb[y * WIDTH * 3:(y + 1) * WIDTH * 3]) for y in range(HEIGHT))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def picture(arena_file, out_file):
    with open(arena_file) as f:
        root = json.load(f)["root"]
    cam_obj, cam_frame = find(root, "camera", Frame())
    cam_fields = next(c["fields"] for c in cam_obj["components"] if c["type"] == "Camera")
    cam = Camera(cam_frame, FOV)
    items = []
    collect(root, Frame(), cam, items)
    w, h = WIDTH * SS, HEIGHT * SS
    bg = colour(cam_fields.get("backgroundColor", "#000000"))
    img = bytearray(bytes(bg[:3]) * (w * h))
    for _, _, col, polys in sorted(items, key=lambda it: (-it[0], it[1])):
        for poly in polys:
            fill(img, w, h, poly, col)
    png(out_file, downsample(img, w, h))


def scene_ids(content):
    ids = []
    with open(os.path.join(content, "tables", "fight_info.tsv")) as f:
        for line in f.read().splitlines()[1:]:
            cols = line.split("\t")
            if len(cols) > 2 and cols[2].strip() and cols[2].strip() not in ids:
                ids.append(cols[2].strip())
    return ids


def main():
    out_dir = os.path.join(CONTENT, "sprites")
    os.makedirs(out_dir, exist_ok=True)
    for sid in scene_ids(CONTENT):
        arena = os.path.join(CONTENT, "templates", "arenas", sid + ".json")
        if not os.path.exists(arena):
            print("no arena for scene id %s" % sid, file=sys.stderr)
            continue
        picture(arena, os.path.join(out_dir, sid + ".png"))
        print(sid)


if __name__ == "__main__":
    main()
