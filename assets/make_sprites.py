#!/usr/bin/env python3
"""Draws the application's built-in icons (warning, success, avatar, page dots,
music and voice-over switches, catalogue and game-play icons) as PNG files in
assets/sprites/. The white icons are tinted by the image colour in the scenes. Standard library
only; the output is deterministic, so the files are committed."""
import math
import os
import struct
import zlib

SIZE = 96
SS = 4  # samples per pixel side
HERE = os.path.dirname(os.path.abspath(__file__))

PRIMARY = (0x2F, 0x6F, 0xED)
SUCCESS = (0x1F, 0xA4, 0x63)
WARNING = (0xE5, 0x48, 0x4D)
GREY = (0xB8, 0xC0, 0xCC)
TEXT = (0x1B, 0x23, 0x30)
WHITE = (0xFF, 0xFF, 0xFF)


def png(path, pixels, size=SIZE):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def render(layers, size=SIZE):
    """layers: list of (inside(x, y) -> bool, rgb or None for a hole), later layers on top;
    coordinates 0..1, y down."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / size
                    y = (py + (sy + 0.5) / SS) / size
                    colour = None
                    for inside, rgb in layers:
                        if inside(x, y):
                            colour = rgb  # None cuts a hole
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = SS * SS
            if acc[3]:
                row += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * acc[3] / n)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= w / 2
    return inside


def rounded_triangle(inset):
    top, left, right = (0.5, 0.1 + inset), (0.08 + inset, 0.88 - inset * 0.5), (0.92 - inset, 0.88 - inset * 0.5)
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    return lambda x, y: side(top, right, x, y) >= 0 and side(right, left, x, y) >= 0 and side(left, top, x, y) >= 0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def speaker(colour):
    return [(rect(0.16, 0.38, 0.34, 0.62), colour),
            (lambda x, y: 0.30 <= x <= 0.52 and abs(y - 0.5) <= 0.12 + (x - 0.30) * 1.0, colour)]


def note(colour):
    return [(circle(0.36, 0.72, 0.12), colour), (rect(0.42, 0.2, 0.48, 0.72), colour),
            (segment(0.45, 0.22, 0.72, 0.32, 0.07), colour)]


def star(cx, cy, outer, inner):
    points = [(cx + (outer if k % 2 == 0 else inner) * math.sin(k * math.pi / 5),
               cy - (outer if k % 2 == 0 else inner) * math.cos(k * math.pi / 5)) for k in range(10)]
    def inside(x, y):
        # Even-odd crossing test against the ten-sided outline.
        hit = False
        for k in range(10):
            (ax, ay), (bx, by) = points[k], points[(k + 1) % 10]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def eye():
    upper = lambda x, y: (x - 0.5) ** 2 + (y - 1.0) ** 2 <= 0.72 ** 2
    lower = lambda x, y: (x - 0.5) ** 2 + (y - 0.0) ** 2 <= 0.72 ** 2
    return [(lambda x, y: upper(x, y) and lower(x, y), WHITE), (circle(0.5, 0.5, 0.17), None),
            (circle(0.5, 0.5, 0.1), WHITE)]


def bubble():
    body = lambda x, y: 0.1 <= x <= 0.9 and 0.16 <= y <= 0.7 and not (
        (x < 0.22 or x > 0.78) and (y < 0.28 or y > 0.58) and
        min((x - cx) ** 2 + (y - cy) ** 2 for cx in (0.22, 0.78) for cy in (0.28, 0.58)) > 0.12 ** 2)
    tail = lambda x, y: 0.66 <= y <= 0.88 and 0.26 <= x <= 0.26 + (0.88 - y) * 0.9
    return [(lambda x, y: body(x, y) or tail(x, y), WHITE)]


def house():
    roof = lambda x, y: y >= 0.12 + abs(x - 0.5) * 0.9 and y <= 0.5 and abs(x - 0.5) <= 0.42
    return [(roof, WHITE), (rect(0.22, 0.45, 0.78, 0.86), WHITE), (rect(0.42, 0.6, 0.58, 0.86), None)]


def leave():
    door = [(rect(0.14, 0.14, 0.52, 0.86), WHITE), (rect(0.22, 0.22, 0.44, 0.78), None)]
    arrow = [(segment(0.36, 0.5, 0.86, 0.5, 0.1), WHITE), (segment(0.7, 0.34, 0.87, 0.5, 0.1), WHITE),
             (segment(0.7, 0.66, 0.87, 0.5, 0.1), WHITE)]
    return door + arrow


def clock():
    return [(ring(0.5, 0.5, 0.42, 0.1), WHITE), (segment(0.5, 0.5, 0.5, 0.26, 0.09), WHITE),
            (segment(0.5, 0.5, 0.68, 0.6, 0.09), WHITE)]


def bars():
    return [(segment(0.22, y, 0.78, y, 0.1), WHITE) for y in (0.3, 0.5, 0.7)]


def wifi_off():
    waves = [(lambda x, y, r=r: y < 0.74 and abs(x - 0.5) < (0.74 - y) * 1.1 + 0.02 and ring(0.5, 0.78, r, 0.08)(x, y), GREY)
             for r in (0.62, 0.44, 0.26)]
    return waves + [(circle(0.5, 0.76, 0.07), GREY), (segment(0.14, 0.14, 0.86, 0.86, 0.08), WARNING)]


def cloud_alert():
    shape = lambda x, y: circle(0.36, 0.52, 0.2)(x, y) or circle(0.6, 0.44, 0.26)(x, y) or rect(0.16, 0.52, 0.84, 0.74)(x, y) \
        or circle(0.74, 0.58, 0.16)(x, y)
    return [(shape, GREY), (rect(0.555, 0.3, 0.625, 0.56), WARNING), (circle(0.59, 0.65, 0.045), WARNING)]


SPRITES = {
    "WarningIcon": [(rounded_triangle(0.0), WARNING), (rect(0.46, 0.36, 0.54, 0.64), WHITE), (circle(0.5, 0.75, 0.045), WHITE)],
    "SuccessIcon": [(circle(0.5, 0.5, 0.44), SUCCESS), (segment(0.3, 0.52, 0.44, 0.66, 0.09), WHITE),
                    (segment(0.44, 0.66, 0.72, 0.36, 0.09), WHITE)],
    "DefaultAvatar": [(circle(0.5, 0.5, 0.48), GREY), (circle(0.5, 0.38, 0.17), WHITE),
                      (lambda x, y: (x - 0.5) ** 2 + (y - 0.95) ** 2 <= 0.33 ** 2 and (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.48 ** 2, WHITE)],
    "DotOn": [(circle(0.5, 0.5, 0.4), PRIMARY)],
    "DotOff": [(circle(0.5, 0.5, 0.4), GREY)],
    "MusicOn": note(PRIMARY),
    "MusicOff": note(GREY) + [(segment(0.15, 0.15, 0.85, 0.85, 0.07), WARNING)],
    "VoiceOverOn": speaker(PRIMARY) + [(lambda x, y: x > 0.58 and ring(0.5, 0.5, 0.30, 0.06)(x, y), PRIMARY)],
    "VoiceOverOff": speaker(GREY) + [(segment(0.15, 0.15, 0.85, 0.85, 0.07), WARNING)],
    "StarIcon": [(star(0.5, 0.54, 0.48, 0.2), WHITE)],
    "ViewsIcon": eye(),
    "ReviewsIcon": bubble(),
    "HomeIcon": house(),
    "ExitIcon": leave(),
    "ClockIcon": clock(),
    "MenuIcon": bars(),
    "NetworkErrorIcon": wifi_off(),
    "ServerErrorIcon": cloud_alert(),
    "PlayIcon": [(lambda x, y: x >= 0.3 and abs(y - 0.5) <= (0.78 - x) * 0.62, WHITE)],
    "PauseIcon": [(rect(0.28, 0.22, 0.42, 0.78), WHITE), (rect(0.58, 0.22, 0.72, 0.78), WHITE)],
    "ReplayIcon": [(lambda x, y: not (x > 0.5 and y < 0.42) and ring(0.5, 0.52, 0.34, 0.1)(x, y), WHITE),
                   (lambda x, y: 0.5 <= x <= 0.74 and abs(y - 0.18) <= (0.74 - x) * 0.75 and y <= 0.36, WHITE)],
    "SoundOnIcon": speaker(WHITE) + [(lambda x, y: x > 0.58 and ring(0.5, 0.5, 0.30, 0.06)(x, y), WHITE)],
    "SoundOffIcon": speaker(WHITE) + [(segment(0.15, 0.15, 0.85, 0.85, 0.07), WARNING)],
    # Three quarters of a ring, so that the busy indicator's turning shows.
    "SpinnerIcon": [(lambda x, y: not (x > 0.5 and y < 0.5) and ring(0.5, 0.5, 0.42, 0.12)(x, y), PRIMARY)],
}

# Page dots at the size they are shown: the paged scrollers give a dot its picture's own size.
SMALL = {
    "PageDotOn": ([(circle(0.5, 0.5, 0.45), PRIMARY)], 14),
    "PageDotOff": ([(circle(0.5, 0.5, 0.36), GREY)], 14),
}

for name, layers in SPRITES.items():
    png(os.path.join(HERE, "sprites", name + ".png"), render(layers))
for name, (layers, size) in SMALL.items():
    png(os.path.join(HERE, "sprites", name + ".png"), render(layers, size), size)
print("wrote", len(SPRITES) + len(SMALL), "sprites")
