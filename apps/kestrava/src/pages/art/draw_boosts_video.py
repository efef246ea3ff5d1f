#!/usr/bin/env python3
"""Draws the boost page's explainer picture (686 x 386): people, seen from
behind, gaming at a long row of desks with monitors under a large pink gem, in dark blue and purple.
Writes a PPM on standard output; the build keeps the JPEG made from it:
    python3 draw_boosts_video.py | cjpeg -baseline -quality 82 -optimize > boosts-video.jpg
"""
import math
import sys

W, H, S = 686, 386, 2  # drawn at twice the size, then halved
w, h = W * S, H * S
px = [[0.0, 0.0, 0.0] for _ in range(w * h)]


def hexc(code):
    return [int(code[i:i + 2], 16) for i in (0, 2, 4)]


def blend(i, colour, a):
    p = px[i]
    p[0] += (colour[0] - p[0]) * a
    p[1] += (colour[1] - p[1]) * a
    p[2] += (colour[2] - p[2]) * a


def background():
    top_left, bottom_right = hexc("1D1F4A"), hexc("4B247A")
    for y in range(h):
        for x in range(w):
            t = 0.6 * x / w + 0.4 * y / h
            px[y * w + x] = [top_left[k] + (bottom_right[k] - top_left[k]) * t for k in range(3)]


def glow(cx, cy, radius, colour, strength):
    cx, cy, radius = cx * S, cy * S, radius * S
    for y in range(max(0, int(cy - radius)), min(h, int(cy + radius))):
        for x in range(max(0, int(cx - radius)), min(w, int(cx + radius))):
            d = math.hypot(x - cx, y - cy) / radius
            if d < 1:
                blend(y * w + x, colour, strength * (1 - d) ** 2)


def polygon(points, colour, a=1.0):
    pts = [(x * S, y * S) for x, y in points]
    y0, y1 = max(0, int(min(p[1] for p in pts))), min(h - 1, int(max(p[1] for p in pts)) + 1)
    for y in range(y0, y1 + 1):
        yc = y + 0.5
        xs = []
        for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
            if (ay <= yc < by) or (by <= yc < ay):
                xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
        xs.sort()
        for left, right in zip(xs[0::2], xs[1::2]):
            for x in range(max(0, int(left + 0.5)), min(w, int(right + 0.5))):
                blend(y * w + x, colour, a)


def circle(cx, cy, r, colour, a=1.0):
    cx, cy, r = cx * S, cy * S, r * S
    for y in range(max(0, int(cy - r)), min(h, int(cy + r) + 1)):
        for x in range(max(0, int(cx - r)), min(w, int(cx + r) + 1)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                blend(y * w + x, colour, a)


def rounded(x0, y0, x1, y1, r, colour, a=1.0):
    X0, Y0, X1, Y1, R = x0 * S, y0 * S, x1 * S, y1 * S, r * S
    for y in range(max(0, int(Y0)), min(h, int(Y1))):
        for x in range(max(0, int(X0)), min(w, int(X1))):
            dx = max(X0 + R - (x + 0.5), 0, (x + 0.5) - (X1 - R))
            dy = max(Y0 + R - (y + 0.5), 0, (y + 0.5) - (Y1 - R))
            if dx * dx + dy * dy <= R * R:
                blend(y * w + x, colour, a)


def sparkle(cx, cy, r, colour):
    polygon([(cx, cy - r), (cx + r * 0.25, cy - r * 0.25), (cx + r, cy), (cx + r * 0.25, cy + r * 0.25),
             (cx, cy + r), (cx - r * 0.25, cy + r * 0.25), (cx - r, cy), (cx - r * 0.25, cy - r * 0.25)], colour, 0.9)


def gem(cx, cy, size):
    s = size
    crown = [(cx - s * 0.55, cy - s * 0.18), (cx - s * 0.3, cy - s * 0.45), (cx + s * 0.3, cy - s * 0.45),
             (cx + s * 0.55, cy - s * 0.18)]
    tip = (cx, cy + s * 0.55)
    polygon([(cx - s * 0.62, cy - s * 0.22), (cx - s * 0.34, cy - s * 0.52), (cx + s * 0.34, cy - s * 0.52),
             (cx + s * 0.62, cy - s * 0.22), (cx, cy + s * 0.63)], hexc("2A0E3F"))  # outline
    polygon(crown, hexc("FF7DE0"))
    polygon([crown[1], (cx, cy - s * 0.18), crown[2]], hexc("FFB3EE"))
    polygon([crown[0], crown[3], tip], hexc("FF4CD2"))
    polygon([crown[0], (cx - s * 0.18, cy - s * 0.18), tip], hexc("D8389F"))
    polygon([(cx + s * 0.18, cy - s * 0.18), crown[3], tip], hexc("B02A8C"))
    polygon([(cx - s * 0.18, cy - s * 0.18), (cx + s * 0.18, cy - s * 0.18), tip], hexc("FF62DA"))
    polygon([(cx - s * 0.28, cy - s * 0.4), (cx - s * 0.12, cy - s * 0.4), (cx - s * 0.2, cy - s * 0.26)],
            [255, 255, 255], 0.85)


SKIN = ["F2C9A0", "C98E63", "8D5A3B", "E8B48A", "6B4026"]
HAIR = ["2B1B12", "F0C05A", "121018", "B5482A", "3D2A5C"]
SHIRTS = ["3B82F6", "F97316", "22C55E", "EAB308", "EC4899"]


def person(cx, base, k):
    rounded(cx - 26, base - 52, cx + 26, base + 30, 18, hexc(SHIRTS[k]))  # back
    rounded(cx - 26, base - 52, cx + 26, base - 40, 6, [255, 255, 255], 0.12)
    # Seen from behind, facing the screen: the neck, the ears and the back of the head.
    rounded(cx - 8, base - 60, cx + 8, base - 48, 3, hexc(SKIN[k]))
    circle(cx - 19, base - 68, 5, hexc(SKIN[k]))
    circle(cx + 19, base - 68, 5, hexc(SKIN[k]))
    circle(cx, base - 72, 20, hexc(HAIR[k]))
    circle(cx - 6, base - 80, 7, [255, 255, 255], 0.08)
    # Headphones: a band over the head and two cups.
    polygon([(cx - 23, base - 70), (cx - 20, base - 88), (cx - 8, base - 97), (cx + 8, base - 97), (cx + 20, base - 88),
             (cx + 23, base - 70), (cx + 19, base - 70), (cx + 16, base - 86), (cx + 6, base - 93), (cx - 6, base - 93),
             (cx - 16, base - 86), (cx - 19, base - 70)], hexc("1B1530"))
    rounded(cx - 27, base - 78, cx - 18, base - 60, 4, hexc("2C2450"))
    rounded(cx + 18, base - 78, cx + 27, base - 60, 4, hexc("2C2450"))


def monitor(x0, y0, screen, k):
    rounded(x0 - 4, y0 - 4, x0 + 104, y0 + 66, 6, hexc("151229"))
    rounded(x0, y0, x0 + 100, y0 + 62, 4, screen)
    glow(x0 + 50, y0 + 31, 70, screen, 0.18)
    # Something playing on the screen: a horizon and a few shapes.
    rounded(x0 + 6, y0 + 40, x0 + 94, y0 + 56, 2, [0, 0, 0], 0.25)
    circle(x0 + 24 + 12 * k % 50, y0 + 22, 8, [255, 255, 255], 0.5)
    polygon([(x0 + 60, y0 + 40), (x0 + 74, y0 + 16), (x0 + 88, y0 + 40)], [255, 255, 255], 0.35)
    rounded(x0 + 44, y0 + 66, x0 + 56, y0 + 80, 2, hexc("151229"))


def main():
    background()
    glow(343, 110, 260, hexc("7B3FE4"), 0.45)
    glow(343, 100, 150, hexc("FF4CD2"), 0.35)
    for x, y, r in [(70, 50, 6), (150, 110, 4), (560, 60, 7), (620, 140, 4), (470, 30, 4), (230, 30, 5), (40, 160, 3)]:
        sparkle(x, y, r, hexc("FFD1F4"))
    polygon([(0, 300), (W, 280), (W, H), (0, H)], hexc("140F2E"), 0.55)  # floor
    rounded(-10, 268, W + 10, 292, 6, hexc("2E1C5C"))  # the long desk
    rounded(-10, 268, W + 10, 274, 3, hexc("5B3BA0"))
    screens = ["3AA0FF", "FF4CD2", "7C5CFF", "36D7B7", "FFB84C"]
    for k in range(5):
        monitor(28 + k * 130, 190, hexc(screens[k]), k)
    for k in range(5):
        person(78 + k * 130, 356, k)
    gem(343, 100, 150)
    out = sys.stdout.buffer
    out.write(b"P6\n%d %d\n255\n" % (W, H))
    row = bytearray()
    for y in range(H):
        for x in range(W):
            acc = [0.0, 0.0, 0.0]
            for dy in range(S):
                for dx in range(S):
                    p = px[(y * S + dy) * w + x * S + dx]
                    acc[0] += p[0]
                    acc[1] += p[1]
                    acc[2] += p[2]
            row += bytes(max(0, min(255, round(c / (S * S)))) for c in acc)
    out.write(bytes(row))


main()
