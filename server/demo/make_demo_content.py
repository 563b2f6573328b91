#!/usr/bin/env python3
"""Writes the demo content files (thumbnails, avatars, a worksheet and the link pages) into content/.

Standard library only: PNGs are encoded by hand with zlib. Run it again after changing the lists below;
the output is deterministic, so unchanged files stay byte-identical.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "content")

# name -> (width, height, background colour, foreground colour, shape)
IMAGES = {
    "thumbnails/human_heart.png": (256, 256, (190, 30, 45), (255, 210, 210), "heart"),
    "thumbnails/plant_cell.png": (256, 256, (40, 120, 60), (170, 230, 120), "cell"),
    "thumbnails/digestive_system.png": (256, 256, (200, 110, 60), (250, 220, 170), "ring"),
    "thumbnails/human_eye.png": (256, 256, (40, 80, 160), (230, 240, 255), "eye"),
    "thumbnails/skeleton.png": (256, 256, (70, 70, 80), (235, 235, 225), "bars"),
    "thumbnails/solar_system.png": (256, 256, (10, 10, 40), (250, 200, 60), "orbit"),
    "thumbnails/rocket_launch.png": (256, 256, (20, 30, 70), (240, 240, 240), "rocket"),
    "thumbnails/moon_lander.png": (256, 256, (10, 16, 40), (200, 200, 210), "orbit"),
    "thumbnails/simple_pendulum.png": (256, 256, (90, 60, 140), (230, 210, 255), "pendulum"),
    "thumbnails/plant_challenge.png": (256, 256, (230, 160, 20), (255, 245, 200), "star"),
    "thumbnails/fractions.png": (256, 256, (47, 111, 237), (255, 255, 255), "bars"),
    "thumbnails/video_heart_beat.png": (320, 180, (120, 20, 30), (255, 255, 255), "play"),
    "thumbnails/video_planets.png": (320, 180, (10, 20, 60), (255, 255, 255), "play"),
    "banners/new_modules.png": (1248, 152, (47, 111, 237), (255, 255, 255), "orbit"),
    "banners/challenge_week.png": (1248, 152, (229, 72, 77), (255, 245, 200), "star"),
    "banners/quiz_time.png": (1248, 152, (31, 164, 99), (230, 255, 240), "ring"),
    "avatars/student.png": (128, 128, (60, 140, 200), (250, 220, 180), "person"),
    "avatars/teacher.png": (128, 128, (120, 80, 40), (250, 220, 180), "person"),
    "avatars/collaborator.png": (128, 128, (40, 150, 120), (255, 255, 255), "ring"),
}


def inside(shape, x, y):
    """Whether the point (x, y), both in -1..1 with y down, is covered by the shape."""
    if shape == "heart":
        a, b = x * 1.3, -y * 1.3 + 0.3
        return (a * a + b * b - 1) ** 3 - a * a * b ** 3 < 0
    if shape == "cell":
        return (x / 0.8) ** 2 + (y / 0.6) ** 2 < 1 and not (x * x + y * y < 0.05)
    if shape == "ring":
        r = x * x + y * y
        return 0.25 < r < 0.55
    if shape == "eye":
        return (x / 0.85) ** 2 + (y / 0.45) ** 2 < 1 and not (x * x + y * y < 0.08)
    if shape == "bars":
        return abs(x) < 0.1 or (abs(y) < 0.6 and int((y + 1) * 6) % 2 == 0 and abs(x) < 0.5)
    if shape == "orbit":
        r = x * x + y * y
        return r < 0.04 or 0.34 < r < 0.37 or 0.7 < r < 0.73 or (x - 0.6) ** 2 + y ** 2 < 0.01
    if shape == "rocket":
        return (abs(x) < 0.18 and -0.5 < y < 0.5) or (y <= -0.5 and abs(x) < 0.18 * (y + 0.8) / 0.3) or (
            0.3 < y < 0.6 and abs(x) < 0.18 + (y - 0.3))
    if shape == "pendulum":
        return (abs(x - y * 0.3) < 0.02 and -0.8 < y < 0.4) or (x - 0.15) ** 2 + (y - 0.5) ** 2 < 0.04
    if shape == "star":
        import math
        angle = math.atan2(y, x)
        r = math.hypot(x, y)
        return r < 0.35 + 0.3 * abs(math.cos(2.5 * angle))
    if shape == "play":
        return -0.3 < x < 0.4 and abs(y) < (0.4 - x) * 0.8
    if shape == "person":
        return x * x + (y + 0.35) ** 2 < 0.09 or (y > 0.15 and (x / 0.6) ** 2 + ((y - 0.8) / 0.6) ** 2 < 1)
    raise ValueError(shape)


def png(width, height, background, foreground, shape):
    rows = bytearray()
    for j in range(height):
        rows.append(0)  # filter: none
        for i in range(width):
            x = (i + 0.5) / width * 2 - 1
            y = (j + 0.5) / height * 2 - 1
            if width != height:
                x *= width / height
            shade = 0.85 + 0.15 * (1 - (j / height))
            colour = foreground if inside(shape, x, y) else tuple(int(c * shade) for c in background)
            rows.extend(colour)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(
        b"IEND", b"")


def pdf(lines):
    """A one-page PDF with lines of Helvetica text."""
    text = "BT /F1 18 Tf 72 760 Td 24 TL " + " ".join(
        "(" + line.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ") '" for line in lines) + " ET"
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body.encode("latin-1"))
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


PAGES = {
    "pages/faq.html": ("Questions and answers", "Sign in with the account your school gave you. Modules download once and then open offline."),
    "pages/privacy.html": ("Privacy", "The demo server keeps accounts, views, ratings and results in one local database file."),
    "pages/terms.html": ("Terms of use", "The demo content is for trying the application."),
    "pages/challenge-terms.html": ("Challenge rules", "Each challenge can be taken three times. The fastest correct run ranks highest."),
    "pages/download.html": ("Get arclass", "Ask your school for the newest build of the application."),
}


def write(relative, data):
    path = os.path.join(CONTENT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for name, (w, h, bg, fg, shape) in IMAGES.items():
        write(name, png(w, h, bg, fg, shape))
    write("notes/heart_worksheet.pdf", pdf([
        "Heart worksheet", "1. Name the four chambers of the heart.", "2. Which side pumps blood to the lungs?",
        "3. Draw the path of blood through the heart."]))
    for name, (title, text) in PAGES.items():
        write(name, ("<!doctype html><html><head><meta charset=\"utf-8\"><title>%s</title></head>"
                     "<body><h1>%s</h1><p>%s</p></body></html>\n" % (title, title, text)).encode("utf-8"))


if __name__ == "__main__":
    main()
