#!/usr/bin/env python3
"""Writes apps/kestrava/src/server_tags/badge_art.cpp: the 41 server tag badge
designs as 16x16 pixel art, drawn here from simple shapes, with an outline.

Run from the repository root: tools/badge_art/generate.py
"""
import math

# Symbols: a outline, b main, c light, d dark, e second, f second light, g second dark, h white, i black eye.
ONE = "000000,p:0.45:0.25:{m},p:0.8:0.25:{l},p:0.15:0.25:{d}"
TWO = ONE + ",s:0.45:0.25:{sm},s:0.8:0.25:{sl},s:0.15:0.25:{sd}"
EXTRA = ",ffffff,1a1a1a"


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * ca + dy * sa, -dx * sa + dy * ca
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def poly(*points):
    def inside(x, y):
        hit = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit
    return inside


def line(p, q, width):
    (x1, y1), (x2, y2) = p, q
    def inside(x, y):
        dx, dy = x2 - x1, y2 - y1
        if dx == 0 and dy == 0:
            return math.hypot(x - x1, y - y1) <= width / 2
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x1 - t * dx, y - y1 - t * dy) <= width / 2
    return inside


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def petals(cx, cy, count, distance, r, turn=0):
    return union(*[circle(cx + distance * math.cos(math.radians(turn + k * 360 / count)),
                          cy + distance * math.sin(math.radians(turn + k * 360 / count)), r) for k in range(count)])


DESIGNS = []


def design(name, colours, fallback, layers, outline=True):
    DESIGNS.append((name, colours, fallback, layers, outline))


drop = union(circle(8, 10.2, 4.3), poly((8, 1.5), (3.9, 9.5), (12.1, 9.5)))
heart = union(circle(5.4, 6, 3.1), circle(10.6, 6, 3.1), poly((2.4, 6.8), (13.6, 6.8), (8, 13.8)))
flame = union(circle(8, 10.5, 4.2), poly((8.5, 1.2), (3.8, 10), (12.2, 10)), poly((12.5, 4), (10, 9), (12.6, 9.5)))
fire_in = union(circle(8, 11.5, 2.2), poly((8, 6), (5.9, 11.4), (10.1, 11.4)))

# The sword is written out as it stands.
DESIGNS.append(("SWORD", 2, None, None, None))
design("WATER_DROP", 1, ("2f8fff", "a8d4ff", "103a80"),
       [("b", drop), ("c", circle(6.4, 10.6, 1.3)), ("d", minus(drop, circle(7.2, 9.4, 4.3)))])
design("SKULL", 1, ("e8e4dc", "ffffff", "8a857c"),
       [("b", union(circle(8, 7, 5.3), rect(5, 10, 11, 13.6))), ("i", circle(5.8, 7.4, 1.4)), ("i", circle(10.2, 7.4, 1.4)),
        ("i", poly((8, 9.2), (7.1, 11), (8.9, 11))), ("d", rect(7.6, 12.4, 8.4, 13.6)), ("d", rect(5.6, 12.4, 6.2, 13.6)),
        ("d", rect(9.8, 12.4, 10.4, 13.6))])
design("TOADSTOOL", 2, ("e03030", "ff8a80", "7a1010", "f0e6d0", "ffffff", "9a8a70"),
       [("e", rect(6, 8, 10, 14.5)), ("g", rect(9.2, 8, 10, 14.5)), ("b", minus(ellipse(8, 8.2, 7.2, 5.8), rect(0, 8.4, 16, 16))),
        ("f", circle(5, 5.4, 1.1)), ("f", circle(9.6, 4, 1.2)), ("f", circle(11.6, 6.6, 0.9))])
design("MOON", 1, ("ffd84d", "fff3b0", "b08a00"),
       [("b", minus(circle(7.6, 8.4, 6.2), circle(11.4, 5.6, 5.0))), ("c", circle(4.6, 9.4, 0.9)), ("d", circle(7, 12.2, 0.8))])
design("LIGHTNING", 1, ("ffd000", "fff4a0", "a07800"),
       [("b", poly((10.5, 0.8), (3.2, 9.2), (7.8, 9.2), (5.6, 15.2), (12.8, 6.2), (8.2, 6.2), (10.8, 0.8))),
        ("c", poly((9.5, 2.6), (5.4, 8), (6.6, 8)))])
design("LEAF", 1, ("3fbf4f", "a6f0a0", "1a6a24"),
       [("b", ellipse(8.4, 7.6, 7, 3.6, -45)), ("d", line((3.2, 12.8), (12.4, 3.6), 0.9)), ("d", line((2, 14.2), (4, 12), 1.2)),
        ("c", ellipse(7, 6.8, 2.2, 0.9, -45))])
design("HEART", 1, ("ff3d6a", "ffb0c0", "8a0a2a"), [("b", heart), ("c", circle(5, 5.2, 1.2)), ("d", poly((8, 13.8), (10.8, 10.2), (12.4, 8)))])
design("FIRE", 1, ("ff6a1a", "ffd27a", "8a2200"), [("b", flame), ("c", fire_in), ("d", minus(flame, circle(7.6, 9.6, 4.4)))])
design("COMPASS", 2, ("e0a030", "ffe0a0", "6a4a10", "e8eef4", "ffffff", "7a8a9a"),
       [("b", circle(8, 8, 6.8)), ("f", circle(8, 8, 5.2)), ("d", poly((8, 2.8), (6.6, 8), (9.4, 8))),
        ("e", poly((8, 13.2), (6.6, 8), (9.4, 8))), ("a", circle(8, 8, 0.8))])
design("CROSSHAIRS", 2, ("ff4040", "ffaaaa", "801010", "e0e0e0", "ffffff", "707070"),
       [("b", ring(8, 8, 4.6, 6.6)), ("e", rect(7.2, 0.6, 8.8, 5.2)), ("e", rect(7.2, 10.8, 8.8, 15.4)),
        ("e", rect(0.6, 7.2, 5.2, 8.8)), ("e", rect(10.8, 7.2, 15.4, 8.8)), ("d", circle(8, 8, 1.2))])
design("FLOWER", 2, ("ff70b0", "ffc0e0", "901050", "ffd030", "fff0a0", "a07000"),
       [("b", petals(8, 8, 6, 4, 2.8, -90)), ("e", circle(8, 8, 2.6)), ("f", circle(7.3, 7.3, 0.9))])
design("FORCE", 2, ("8a5cff", "cdb8ff", "3a1a90", "40e0ff", "c0f8ff", "107080"),
       [("b", circle(8, 8, 6.8)), ("e", circle(8, 8, 4.6)), ("c", circle(8, 8, 2.4)), ("h", circle(7.4, 7.4, 0.9))])
design("GEM", 2, ("30c0e0", "b0f0ff", "0a5a70", "e0f8ff", "ffffff", "60a0b0"),
       [("b", poly((4, 2.2), (12, 2.2), (15.2, 6), (8, 14.6), (0.8, 6))), ("f", poly((4, 2.2), (12, 2.2), (15.2, 6), (0.8, 6))),
        ("e", poly((5.4, 2.2), (10.6, 2.2), (11.6, 6), (4.4, 6))), ("d", poly((8, 14.6), (11.6, 6), (15.2, 6)))])
design("LAVA", 2, ("ff5a00", "ffb060", "801800", "ffd000", "fff080", "a06000"),
       [("b", union(ellipse(8, 11.6, 7.2, 3.6), rect(2, 5, 4.2, 11), rect(6.6, 3, 9, 11), rect(11.6, 6, 13.8, 11),
                    circle(3.1, 5, 1.1), circle(7.8, 3, 1.2), circle(12.7, 6, 1.1))),
        ("e", union(ellipse(8, 12.2, 4.6, 1.6), circle(3.1, 8, 0.8), circle(7.8, 6, 0.9))), ("f", circle(6.4, 12, 0.9))])
design("PSYCHIC", 2, ("d040ff", "f0b0ff", "600090", "ff60b0", "ffc0e0", "900050"),
       [("b", union(ellipse(8, 8, 7.4, 4.2))), ("h", ellipse(8, 8, 5.4, 3.0)), ("e", circle(8, 8, 2.7)), ("i", circle(8, 8, 1.2)),
        ("h", circle(7.2, 7.2, 0.5))])
design("SMOKE", 2, ("9aa0b0", "e0e4ee", "4a5060", "c8ccd8", "ffffff", "6a7080"),
       [("e", circle(10.6, 5.4, 3.6)), ("b", circle(5.4, 8.6, 4.2)), ("f", circle(10, 11, 3.6)), ("c", circle(4.2, 7.4, 1.3))])
design("SNOW", 2, ("8ad8ff", "e0f6ff", "2a7aa0", "ffffff", "ffffff", "9ab8c8"),
       [("b", line((8, 1), (8, 15), 1.8)), ("b", line((2, 4.5), (14, 11.5), 1.8)), ("b", line((2, 11.5), (14, 4.5), 1.8)),
        ("e", poly((8, 5.2), (10.6, 8), (8, 10.8), (5.4, 8)))])
design("SOUND", 2, ("5a8aff", "b8ccff", "1a3a90", "ffffff", "ffffff", "8a9ab0"),
       [("b", poly((1.6, 5.8), (5, 5.8), (9, 2), (9, 14), (5, 10.2), (1.6, 10.2))),
        ("e", minus(ring(8.6, 8, 3.2, 4.6), rect(0, 0, 10.4, 16))), ("e", minus(ring(8.6, 8, 5.8, 7.2), rect(0, 0, 11, 16)))])
design("SUN", 2, ("ffb000", "ffe080", "905000", "ffe040", "fff8c0", "a08000"),
       [("e", union(*[line((8, 8), (8 + 7.2 * math.cos(math.radians(a)), 8 + 7.2 * math.sin(math.radians(a))), 1.6)
                     for a in range(0, 360, 45)])), ("b", circle(8, 8, 4.4)), ("c", circle(6.8, 6.8, 1.2))])
design("WIND", 2, ("7ad0e0", "d0f4f8", "2a7080", "b0e8f0", "ffffff", "5a9aa8"),
       [("b", union(line((1, 5), (11, 5), 1.6), minus(ring(11, 3, 1.2, 2.8), rect(0, 3, 11, 16)))),
        ("e", union(line((2, 9), (13, 9), 1.6), minus(ring(13, 11, 1.2, 2.8), rect(0, 0, 13, 11)))),
        ("b", line((1, 12.6), (8, 12.6), 1.6))])
design("BUNNY", 1, ("f0e8e0", "ffffff", "9a8a7a"),
       [("b", union(ellipse(5.4, 4.4, 1.6, 4), ellipse(10.6, 4.4, 1.6, 4), circle(8, 10.4, 4.8))), ("c", ellipse(5.4, 4.4, 0.6, 2.8)),
        ("c", ellipse(10.6, 4.4, 0.6, 2.8)), ("i", circle(6.2, 9.8, 0.8)), ("i", circle(9.8, 9.8, 0.8)), ("d", circle(8, 12, 0.9))])
design("DOG", 2, ("d09050", "f0c890", "6a3a10", "6a4020", "a07050", "301800"),
       [("b", circle(8, 8.6, 5.6)), ("e", ellipse(2.8, 7.6, 1.8, 3.8, 10)), ("e", ellipse(13.2, 7.6, 1.8, 3.8, -10)),
        ("c", ellipse(8, 11.4, 3, 2.2)), ("i", circle(6, 7.6, 0.9)), ("i", circle(10, 7.6, 0.9)), ("i", ellipse(8, 10.4, 1.2, 0.8))])
design("FROG", 2, ("40c040", "b0f0a0", "106010", "ffffff", "ffffff", "a0a0a0"),
       [("b", union(ellipse(8, 10, 7, 4.6), circle(4.6, 5.2, 2.6), circle(11.4, 5.2, 2.6))), ("e", circle(4.6, 5.2, 1.6)),
        ("e", circle(11.4, 5.2, 1.6)), ("i", circle(4.6, 5.4, 0.8)), ("i", circle(11.4, 5.4, 0.8)),
        ("d", minus(ring(8, 8.6, 3.4, 4.2), rect(0, 0, 16, 10.6)))])
design("GOAT", 1, ("e8e0d0", "ffffff", "8a7a60"),
       [("d", union(line((5, 5), (2, 1.4), 1.8), line((11, 5), (14, 1.4), 1.8))), ("b", union(ellipse(8, 8.6, 4.4, 5.2), ellipse(2.2, 7, 2, 1))),
        ("b", ellipse(13.8, 7, 2, 1)), ("i", circle(6.2, 7.8, 0.8)), ("i", circle(9.8, 7.8, 0.8)), ("c", ellipse(8, 12.2, 2.2, 1.4)),
        ("d", poly((7, 13.6), (9, 13.6), (8, 15.6)))])
design("CAT", 1, ("ff9a3a", "ffd0a0", "8a4a00"),
       [("b", union(circle(8, 9.4, 5.6), poly((2.6, 7), (3.4, 1.6), (7, 4.8)), poly((13.4, 7), (12.6, 1.6), (9, 4.8)))),
        ("c", poly((3.8, 5.6), (4, 3.2), (5.8, 4.8))), ("c", poly((12.2, 5.6), (12, 3.2), (10.2, 4.8))),
        ("i", ellipse(6, 9, 0.8, 1.2)), ("i", ellipse(10, 9, 0.8, 1.2)), ("d", poly((7.2, 11), (8.8, 11), (8, 12)))])
design("DIAMOND", 1, ("40b8ff", "c8ecff", "0a4a80"),
       [("b", poly((4.2, 2.6), (11.8, 2.6), (15, 6.4), (8, 14.8), (1, 6.4))), ("c", poly((4.2, 2.6), (11.8, 2.6), (10.2, 6.4), (5.8, 6.4))),
        ("d", poly((8, 14.8), (10.2, 6.4), (15, 6.4))), ("h", circle(5.6, 4.2, 0.7))])
design("CROWN", 2, ("ffc820", "fff0a0", "8a6000", "ff3050", "ffa0b0", "800020"),
       [("b", poly((1.6, 4.4), (4.8, 8), (8, 2.6), (11.2, 8), (14.4, 4.4), (13.4, 13), (2.6, 13))), ("d", rect(2.6, 11.4, 13.4, 13)),
        ("e", circle(8, 9.4, 1.3)), ("f", circle(4.6, 10.4, 0.9)), ("f", circle(11.4, 10.4, 0.9))])
design("TROPHY", 1, ("ffc020", "fff0a0", "8a5a00"),
       [("b", union(poly((3.6, 2), (12.4, 2), (11.6, 7), (8, 9.6), (4.4, 7)), ring(3.4, 4.6, 1.2, 2.4), ring(12.6, 4.6, 1.2, 2.4),
                    rect(7, 9, 9, 12), rect(4.6, 12, 11.4, 14.4))), ("c", rect(5.4, 2.8, 6.4, 6.2)), ("d", rect(4.6, 13.4, 11.4, 14.4))])
design("MONEY_BAG", 1, ("c8a050", "f0dca0", "6a4a10"),
       [("b", union(circle(8, 10.4, 5), poly((6, 6), (10, 6), (11.6, 1.8), (4.4, 1.8)))), ("d", rect(5.6, 5.2, 10.4, 6.4)),
        ("d", union(line((8, 7.8), (8, 13.2), 1), line((6.6, 9.2), (9.4, 9.2), 1), line((6.6, 11.8), (9.4, 11.8), 1),
                    line((6.6, 9.2), (9.4, 11.8), 1)))])
design("DOLLAR_SIGN", 1, ("40b060", "b0f0c0", "0a5a20"),
       [("b", circle(8, 8, 7)), ("c", ring(8, 8, 5.6, 6.4)),
        ("d", union(line((8, 2.8), (8, 13.2), 1.2), line((10.6, 5), (6.2, 5), 1.4), line((5.4, 5.8), (10.6, 10.2), 1.4),
                    line((9.8, 11), (5.4, 11), 1.4)))])
design("CLOVER", 1, ("30b040", "a0f0a0", "0a5a10"),
       [("d", line((8.6, 9), (12.4, 15), 1.4)), ("b", petals(8, 7, 4, 3.4, 2.6, 45)), ("c", circle(5.4, 4.6, 0.9)),
        ("d", line((8, 7), (8, 7), 1.2))])
design("BLOSSOM", 1, ("ff90c0", "ffe0f0", "a03060"),
       [("b", petals(8, 8, 5, 4, 3, -90)), ("c", circle(8, 8, 2.2)), ("d", circle(8, 8, 0.9))])
design("POTTED_PLANT", 2, ("40b040", "b0f0a0", "0a5a10", "c06030", "f0a080", "602000"),
       [("b", union(ellipse(5, 5, 3.2, 1.8, -35), ellipse(11, 5, 3.2, 1.8, 35), ellipse(8, 3.2, 1.6, 3))),
        ("d", line((8, 5), (8, 10), 1.2)), ("e", poly((3.4, 9.4), (12.6, 9.4), (11.2, 15), (4.8, 15))), ("g", rect(3.4, 9.4, 12.6, 10.6))])
design("MAPLE", 1, ("e04020", "ffa080", "801000"),
       [("b", poly((8, 0.8), (9.4, 4.4), (12.6, 3), (11.6, 7), (15, 7.4), (11.6, 10.4), (12.4, 12.4), (8.6, 11.4), (8.6, 15),
                   (7.4, 15), (7.4, 11.4), (3.6, 12.4), (4.4, 10.4), (1, 7.4), (4.4, 7), (3.4, 3), (6.6, 4.4))),
        ("d", line((8, 4), (8, 14.6), 0.9)), ("c", circle(6, 6.4, 0.8))])
design("WILTED_FLOWER", 2, ("b080c0", "e0c8f0", "503060", "709050", "b0d090", "304020"),
       [("e", union(line((11, 15), (11, 7), 1.4), minus(ring(8, 7, 2.2, 3.6), rect(0, 7, 16, 16)))),
        ("b", union(ellipse(5, 8.6, 2.4, 1.6, 60), ellipse(6.8, 10.4, 2.4, 1.6, 20), ellipse(3.4, 11, 2.2, 1.4, 100))),
        ("d", circle(5, 10, 1.1)), ("f", ellipse(12.8, 11.6, 1.8, 0.9, -30))])
design("BUTTERFLY", 2, ("ff8a30", "ffd0a0", "803000", "30a0ff", "b0e0ff", "104080"),
       [("b", union(ellipse(4.4, 5.2, 3.4, 3.6, -20), ellipse(11.6, 5.2, 3.4, 3.6, 20))),
        ("e", union(ellipse(4.8, 11, 2.6, 2.8, 20), ellipse(11.2, 11, 2.6, 2.8, -20))), ("c", circle(4.2, 4.6, 1.1)),
        ("c", circle(11.8, 4.6, 1.1)), ("i", ellipse(8, 8.4, 1, 5.6)), ("i", union(line((7.6, 3), (6, 0.8), 0.7), line((8.4, 3), (10, 0.8), 0.7)))])
design("SNAIL", 2, ("e0a050", "ffe0a0", "7a4a10", "a0c870", "d8f0b0", "406020"),
       [("e", union(ellipse(8, 13, 7.2, 1.8), line((2.2, 12), (1.4, 8), 1.4))), ("b", circle(9, 8.4, 4.6)),
        ("d", minus(ring(9, 8.4, 1.6, 2.6), rect(0, 0, 9, 8.4))), ("d", circle(9, 8.4, 0.8)), ("i", circle(1.4, 7.6, 0.7))])
design("CATERPILLAR", 2, ("70c030", "c8f0a0", "306010", "f0d030", "fff4a0", "806000"),
       [("b", circle(3, 10, 2.6)), ("e", circle(6.4, 10.6, 2.6)), ("b", circle(9.8, 10, 2.6)), ("e", circle(12.8, 7.6, 2.8)),
        ("i", circle(13.6, 7, 0.7)), ("d", union(line((12.4, 5), (11.4, 2.6), 0.8), line((14, 5), (14.8, 2.6), 0.8)))])
design("SPIDER", 2, ("6a4a9a", "b8a0e0", "2a1a4a", "404040", "8a8a8a", "101010"),
       [("e", union(*[line((8, 8.6), (8 + s * 7.2, 8.6 + dy), 1.0) for s in (-1, 1) for dy in (-5, -2, 1.6, 5)])),
        ("b", union(circle(8, 10, 3.6), circle(8, 5.6, 2.4))), ("h", circle(7.2, 5.2, 0.6)), ("h", circle(8.8, 5.2, 0.6)),
        ("c", circle(7, 9, 1))])
design("BEE", 1, ("ffc820", "fff0a0", "8a6000"),
       [("h", union(ellipse(5.6, 4.4, 2.6, 2, -30), ellipse(10.4, 4.4, 2.6, 2, 30))), ("b", ellipse(8, 9.6, 5.6, 4.4)),
        ("i", union(rect(6.2, 5.4, 7.4, 14), rect(9.4, 5.4, 10.6, 14))), ("i", circle(3.8, 8.8, 0.7)),
        ("d", poly((13.4, 9), (15.4, 9.6), (13.4, 10.4)))])

SWORD_PALETTE = "s:0.9:0.25:d1cdd5,p:0.4:0.2:ffe361,000000,s:0.3:0.2:847d8b,p:0.1:0.16667:ffb84b,s:1:0.11111:f0f0f0,p:0.7:0.25:f0f0f0"
SWORD_PIXELS = ("11.5c10.c3fdc9.cf3adc8.c3fdadc2.2c3.cf2ad2adc.cbgc.c3fd2adc2.cebc.c2ad2adc4.cbgcfad2adc5.cebg2c2adc7."
                "cebgcd2c8.3cbgc9.cgbcebg2c6.2c2e2ce2bgc4.cgb2c2.2cebc4.c2ec5.2c6.2c13.")


def rasterise(layers):
    grid = [["."] * 16 for _ in range(16)]
    for symbol, shape in layers:
        for y in range(16):
            for x in range(16):
                if shape(x + 0.5, y + 0.5):
                    grid[y][x] = symbol
    outlined = [row[:] for row in grid]
    for y in range(16):
        for x in range(16):
            if grid[y][x] != ".":
                continue
            if any(0 <= x + dx < 16 and 0 <= y + dy < 16 and grid[y + dy][x + dx] != "."
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                outlined[y][x] = "a"
    return "".join("".join(row) for row in outlined)


def runs(cells):
    out, k = [], 0
    while k < len(cells):
        j = k
        while j < len(cells) and cells[j] == cells[k]:
            j += 1
        out.append((str(j - k) if j - k > 1 else "") + cells[k])
        k = j
    return "".join(out)


def palette(colours, fallback):
    names = ("m", "l", "d", "sm", "sl", "sd")
    return (TWO if colours == 2 else ONE).format(**dict(zip(names, fallback))) + EXTRA


def entries():
    for name, colours, fallback, layers, _ in DESIGNS:
        if layers is None:
            yield name, SWORD_PALETTE, SWORD_PIXELS, colours
            continue
        pal = palette(colours, fallback)
        cells = rasterise(layers)
        if colours == 1:
            # One-colour palettes have no second colours: white and black are entries 5 and 6.
            cells = cells.replace("h", "e").replace("i", "f")
        yield name, pal, runs(cells), colours


def main():
    rows = list(entries())
    assert len(rows) == 41
    with open("apps/kestrava/src/server_tags/badge_art.cpp", "w") as out:
        out.write("// Written by tools/badge_art/generate.py; edit the shapes there.\n\n")
        out.write('#include "server_tags/badge_art.hpp"\n\nnamespace kestrava::server_tags {\n\n')
        out.write("const std::array<TagBadgeArt, 41> kTagBadges{{\n")
        for name, pal, pixels, colours in rows:
            out.write(f'    {{"{name}", "{pal}",\n     "{pixels}", {colours}}},\n')
        out.write("}};\n\n}  // namespace kestrava::server_tags\n")


if __name__ == "__main__":
    main()
