#!/usr/bin/env python3
"""Draws the kit's placeholder pictures (plain white shapes on transparent
ground) at the sizes the widgets show them. Run from the repository root."""
import struct
import zlib

WHITE = (255, 255, 255, 255)
RED = (230, 80, 80, 255)


def png(path, w, h, inside, colour=WHITE, sub=3):
    """inside(x, y) with x, y in 0..1; sub x sub samples per pixel."""
    rows = bytearray()
    for j in range(h):
        rows.append(0)
        for i in range(w):
            hits = sum(inside((i + (a + 0.5) / sub) / w, (j + (b + 0.5) / sub) / h)
                       for a in range(sub) for b in range(sub))
            alpha = colour[3] * hits // (sub * sub)
            rows += bytes((colour[0], colour[1], colour[2], alpha))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def seg(ax, ay, bx, by, r):
    """A thick line from a to b."""
    def f(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r
    return f


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


chevron_left = union(seg(0.7, 0.1, 0.3, 0.5, 0.09), seg(0.3, 0.5, 0.7, 0.9, 0.09))
chevron_right = union(seg(0.3, 0.1, 0.7, 0.5, 0.12), seg(0.7, 0.5, 0.3, 0.9, 0.12))
minus = union(ring(0.5, 0.5, 0.43, 0.48), seg(0.3, 0.5, 0.7, 0.5, 0.04))
plus = union(minus, seg(0.5, 0.3, 0.5, 0.7, 0.04))
menu = union(seg(0.2, 0.3, 0.8, 0.3, 0.04), seg(0.2, 0.5, 0.8, 0.5, 0.04), seg(0.2, 0.7, 0.8, 0.7, 0.04))
trash = union(seg(0.2, 0.25, 0.8, 0.25, 0.035), box(0.42, 0.14, 0.58, 0.22),
              seg(0.28, 0.32, 0.32, 0.86, 0.03), seg(0.72, 0.32, 0.68, 0.86, 0.03),
              seg(0.32, 0.86, 0.68, 0.86, 0.03), seg(0.44, 0.4, 0.44, 0.76, 0.025),
              seg(0.56, 0.4, 0.56, 0.76, 0.025))
# A backspace key: an arrow-shaped outline with a cross.
backspace = union(seg(0.08, 0.5, 0.3, 0.12, 0.025), seg(0.08, 0.5, 0.3, 0.88, 0.025),
                  seg(0.3, 0.12, 0.92, 0.12, 0.025), seg(0.3, 0.88, 0.92, 0.88, 0.025),
                  seg(0.92, 0.12, 0.92, 0.88, 0.025), seg(0.45, 0.32, 0.72, 0.68, 0.03),
                  seg(0.45, 0.68, 0.72, 0.32, 0.03))

D = "gui/data/"
png(D + "image/left_arrow.png", 43, 20, lambda x, y: chevron_left(x * 43 / 20 - 0.6, y))
png(D + "image/trash_icon.png", 52, 52, trash, RED)
png(D + "image/minus_icon.png", 37, 37, minus)
png(D + "image/plus_icon.png", 37, 37, plus)
png(D + "resources/icons/top_depth/btn_sub_gnb_menu.png", 40, 40, menu)
png(D + "resources/icons/top_depth/ic-gnb-arrow.png", 8, 15, chevron_right)
png(D + "resources/icons/arrow/list-btn-n@3x.png", 36, 66, chevron_right)
png(D + "resources/icons/btn-delete-key.png", 48, 32, backspace)
# The card of the card search: an outlined card with a chip.
png(D + "image/card_bg.png", 192, 124,
    union(lambda x, y: not box(0.03, 0.05, 0.97, 0.95)(x, y), box(0.1, 0.3, 0.25, 0.55)), colour=(180, 195, 214, 255))
