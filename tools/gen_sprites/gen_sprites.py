#!/usr/bin/env python3
"""Writes the UI icons of the main scene as 128 x 128 RGBA PNG files.

Usage: gen_sprites.py [OUTPUT_DIR]   (default: content/sprites of this repository)

Icons are flat shapes drawn by coverage functions with 4 x 4 supersampling,
so edges are smooth and two runs give byte-identical files. Upgrade icons
are white on transparent: the upgrade rows tint them with each upgrade's
`iconColor`. The coin and the fish keep their own colours.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
SS = 4  # supersamples per axis


def png(path, pixels):
    """pixels: rows (top first) of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def render(layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b)) painted in order, in
    coordinates 0..1 from the top left. Alpha is the coverage of all layers."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            alpha = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / SIZE
                    y = (py + (sy + 0.5) / SS) / SIZE
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour is not None:
                        alpha += 1
                        for i in range(3):
                            acc[i] += colour[i]
            n = SS * SS
            if alpha:
                row.append(tuple(int(round(acc[i] / alpha)) for i in range(3)) + (int(round(255 * alpha / n)),))
            else:
                row.append((255, 255, 255, 0))
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def polygon(points):
    """Even-odd fill of a closed polygon."""
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


WHITE = (255, 255, 255)


def coin():
    return render([
        (circle(0.5, 0.5, 0.46), (196, 128, 18)),
        (circle(0.5, 0.5, 0.40), (255, 196, 40)),
        (ring(0.5, 0.5, 0.31, 0.25), (230, 160, 24)),
        (polygon([(0.42, 0.30), (0.58, 0.30), (0.58, 0.70), (0.42, 0.70)]), (255, 230, 120)),
    ])


def speed():
    # Two forward chevrons.
    def chevron(x0):
        return polygon([(x0, 0.18), (x0 + 0.18, 0.18), (x0 + 0.42, 0.5), (x0 + 0.18, 0.82), (x0, 0.82), (x0 + 0.24, 0.5)])
    return render([(union(chevron(0.12), chevron(0.44)), WHITE)])


def range_icon():
    # A target: what the net reaches.
    return render([(union(ring(0.5, 0.5, 0.46, 0.36), ring(0.5, 0.5, 0.28, 0.18), circle(0.5, 0.5, 0.1)), WHITE)])


def fishing_speed():
    # A stopwatch.
    face = ring(0.5, 0.56, 0.38, 0.29)
    crown = union(rect(0.43, 0.06, 0.57, 0.14), rect(0.47, 0.12, 0.53, 0.2))
    hand = polygon([(0.47, 0.58), (0.53, 0.58), (0.53, 0.32), (0.47, 0.32)])
    tick = polygon([(0.5, 0.53), (0.54, 0.58), (0.72, 0.46), (0.68, 0.41)])
    return render([(union(face, crown, hand, tick, circle(0.5, 0.56, 0.05)), WHITE)])


def fish_shape(cx, cy, s):
    body = lambda x, y: ((x - cx) / (0.30 * s)) ** 2 + ((y - cy) / (0.17 * s)) ** 2 <= 1
    tail = polygon([(cx + 0.22 * s, cy), (cx + 0.44 * s, cy - 0.16 * s), (cx + 0.44 * s, cy + 0.16 * s)])
    eye = circle(cx - 0.16 * s, cy - 0.04 * s, 0.035 * s)
    return minus(union(body, tail), eye)


def fishing_count():
    # Three fish in a stack.
    return render([(union(fish_shape(0.45, 0.25, 0.8), fish_shape(0.55, 0.5, 0.8), fish_shape(0.45, 0.75, 0.8)), WHITE)])


def fish_icon(length, height, back, belly, tail_width, extra=()):
    """A fish facing left in its own colours: a dark back over a light belly,
    a forked tail and an eye. `extra` adds (shape, colour) layers on top."""
    cx, cy = 0.46, 0.5
    a, b = 0.5 * length, 0.5 * height
    body = lambda x, y: ((x - cx) / a) ** 2 + ((y - cy) / b) ** 2 <= 1
    tail_x = cx + a * 0.85
    tail = polygon([(tail_x, cy), (tail_x + tail_width, cy - b * 1.1), (tail_x + tail_width * 0.8, cy),
                    (tail_x + tail_width, cy + b * 1.1)])
    upper = lambda x, y: (body(x, y) or tail(x, y)) and y <= cy + b * 0.12
    eye_x = cx - a * 0.62
    return render([
        (union(body, tail), belly),
        (upper, back),
        (circle(eye_x, cy - b * 0.18, 0.045), (250, 250, 250)),
        (circle(eye_x, cy - b * 0.18, 0.022), (20, 24, 32)),
    ] + list(extra))


def sardine():
    # Slim, blue over silver.
    return fish_icon(0.78, 0.30, (77, 126, 168), (232, 238, 242), 0.16)


def tuna():
    # Deep-bodied, navy over grey, with yellow finlets.
    finlets = union(*(polygon([(x, 0.5 - 0.005), (x + 0.035, 0.5 - 0.04), (x + 0.055, 0.5)]) for x in (0.58, 0.66, 0.74)))
    return fish_icon(0.78, 0.48, (31, 58, 104), (217, 223, 230), 0.18, [(finlets, (244, 196, 48))])


def swordfish():
    # Long, purple-grey, with its bill and a tall dorsal fin.
    bill = polygon([(0.0, 0.455), (0.17, 0.435), (0.17, 0.475)])
    fin = polygon([(0.34, 0.40), (0.44, 0.14), (0.54, 0.40)])
    return fish_icon(0.66, 0.26, (74, 63, 122), (208, 212, 226), 0.16, [(bill, (74, 63, 122)), (fin, (74, 63, 122))])


def inventory():
    # A crate with a lid band.
    outer = rect(0.12, 0.22, 0.88, 0.88)
    slots = union(rect(0.2, 0.46, 0.8, 0.52), rect(0.2, 0.66, 0.8, 0.72), rect(0.2, 0.30, 0.8, 0.36))
    return render([(minus(outer, slots), WHITE)])


def boat():
    hull = polygon([(0.06, 0.56), (0.94, 0.56), (0.8, 0.82), (0.2, 0.82)])
    cabin = rect(0.34, 0.34, 0.64, 0.54)
    mast = rect(0.7, 0.16, 0.74, 0.56)
    return render([(union(hull, cabin, mast), WHITE)])


def stick_ring():
    return render([(ring(0.5, 0.5, 0.48, 0.40), WHITE)])


def stick_knob():
    return render([(circle(0.5, 0.5, 0.46), WHITE)])


def rotated(shape, cx, cy, degrees):
    """`shape` turned by `degrees` about (cx, cy)."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return lambda x, y: shape(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c)


def settings():
    # A gear: eight teeth round a ring.
    tooth = rect(0.43, 0.06, 0.57, 0.3)
    teeth = union(*(rotated(tooth, 0.5, 0.5, 45 * i) for i in range(8)))
    return render([(minus(union(teeth, circle(0.5, 0.5, 0.32)), circle(0.5, 0.5, 0.13)), WHITE)])


def music():
    # Two beamed quavers.
    heads = union(circle(0.3, 0.74, 0.12), circle(0.72, 0.66, 0.12))
    stems = union(rect(0.36, 0.2, 0.42, 0.74), rect(0.78, 0.12, 0.84, 0.66))
    beam = polygon([(0.36, 0.2), (0.84, 0.12), (0.84, 0.24), (0.36, 0.32)])
    return render([(union(heads, stems, beam), WHITE)])


def sound():
    # A loudspeaker with two waves.
    body = polygon([(0.1, 0.38), (0.26, 0.38), (0.48, 0.18), (0.48, 0.82), (0.26, 0.62), (0.1, 0.62)])
    right = lambda shape: (lambda x, y: x > 0.56 and shape(x, y))
    waves = union(right(ring(0.48, 0.5, 0.24, 0.17)), right(ring(0.48, 0.5, 0.42, 0.35)))
    return render([(union(body, waves), WHITE)])


def haptics():
    # A phone between shake marks.
    phone = minus(rect(0.34, 0.12, 0.66, 0.88), rect(0.39, 0.2, 0.61, 0.74))
    marks = union(rect(0.16, 0.3, 0.22, 0.7), rect(0.04, 0.38, 0.1, 0.62), rect(0.78, 0.3, 0.84, 0.7), rect(0.9, 0.38, 0.96, 0.62))
    return render([(union(phone, marks, circle(0.5, 0.81, 0.035)), WHITE)])


def app_icon():
    # The window's icon: the boat at sea under the sun, in the game's colours.
    back = lambda x, y: max(abs(x - 0.5) - 0.32, 0) ** 2 + max(abs(y - 0.5) - 0.32, 0) ** 2 <= 0.16 ** 2
    sea = lambda x, y: back(x, y) and y >= 0.66 + 0.025 * math.sin(x * 18)
    hull = polygon([(0.18, 0.56), (0.82, 0.56), (0.7, 0.72), (0.3, 0.72)])
    cabin = rect(0.38, 0.4, 0.6, 0.56)
    mast = rect(0.66, 0.22, 0.69, 0.56)
    return render([
        (back, (42, 157, 143)),
        (circle(0.3, 0.3, 0.12), (233, 196, 106)),
        (sea, (29, 53, 87)),
        (union(hull, cabin, mast), (241, 250, 238)),
        (rect(0.42, 0.44, 0.56, 0.5), (38, 70, 83)),
    ])


ICONS = {
    "coin": coin,
    "stick_ring": stick_ring,
    "stick_knob": stick_knob,
    "icon_speed": speed,
    "icon_range": range_icon,
    "icon_fishing_speed": fishing_speed,
    "icon_fishing_count": fishing_count,
    "icon_inventory": inventory,
    "icon_boat": boat,
    "fish_sardine": sardine,
    "fish_tuna": tuna,
    "fish_swordfish": swordfish,
    "icon_settings": settings,
    "icon_music": music,
    "icon_sound": sound,
    "icon_haptics": haptics,
    "app_icon": app_icon,
}


def main():
    here = Path(__file__).resolve().parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent.parent / "content" / "sprites"
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in ICONS.items():
        png(out / (name + ".png"), draw())
        print(out / (name + ".png"))


if __name__ == "__main__":
    main()
