#!/usr/bin/env python3
"""Paints the sample promotion pictures (a banner and three mini-advert cards) as PNGs.

Run from anywhere: python3 assets/promo/make-pictures.py. Needs only the standard library.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def card(top, bottom, glow):
    """A vertical gradient with a wavy band of glowing dots: a snake of pellets."""

    def paint(w, h):
        def pixel(x, y):
            c = mix(top, bottom, y / (h - 1))
            wave = h * 0.5 + math.sin(x / w * math.tau * 1.5) * h * 0.22
            for k in range(0, w, max(8, w // 12)):
                dx, dy = x - k, y - (h * 0.5 + math.sin(k / w * math.tau * 1.5) * h * 0.22)
                d = math.hypot(dx, dy) / (h * 0.09)
                if d < 1.0:
                    c = mix(c, glow, 1.0 - d * d)
            if abs(y - wave) < 1.5:
                c = mix(c, (255, 255, 255), 0.35)
            return c

        return pixel

    return paint


def main():
    sets = [
        ("promo.png", 480, 270, card((18, 24, 58), (8, 10, 28), (80, 255, 170))),
        ("mini1.png", 200, 100, card((60, 20, 70), (20, 8, 30), (255, 120, 220))),
        ("mini2.png", 200, 100, card((14, 48, 70), (6, 16, 30), (90, 200, 255))),
        ("mini3.png", 200, 100, card((70, 48, 10), (30, 16, 4), (255, 210, 60))),
    ]
    for name, w, h, paint in sets:
        write_png(os.path.join(HERE, name), w, h, paint(w, h))


if __name__ == "__main__":
    main()
