#!/usr/bin/env python3
"""Writes the six built-in default avatars: 128x128 8-bit RGB PNGs, one avatar
colour each, with a light mark (a ring and a dot) in the middle."""
import struct
import zlib

COLOURS = ["c4511f", "6e665f", "3f8f7b", "c7862b", "b8433f", "8a5a7a"]
LIGHT = bytes.fromhex("fff6ef")
SIZE = 128


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pixel_is_light(x, y):
    dx, dy = x - 63.5, y - 63.5
    d2 = dx * dx + dy * dy
    return 30 * 30 <= d2 <= 40 * 40 or d2 <= 12 * 12


def png(colour):
    fill = bytes.fromhex(colour)
    rows = b"".join(
        b"\0" + b"".join(LIGHT if pixel_is_light(x, y) else fill for x in range(SIZE)) for y in range(SIZE))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


for number, colour in enumerate(COLOURS):
    with open(f"default_avatar_{number}.png", "wb") as out:
        out.write(png(colour))
