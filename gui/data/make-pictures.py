#!/usr/bin/env python3
"""Draws the kit's placeholder pictures (plain white shapes on transparent
ground) at the sizes the widgets show them. Run from the repository root."""
import struct
import zlib

WHITE = (255, 255, 255, 255)
RED = (230, 80, 80, 255)


def png(path, w, h, inside, colour=WHITE, sub=3):
    """inside(x, y) with x, y in 0..1; sub x sub samples per pixel."""
    layered(path, w, h, [(inside, colour)], sub)


def layered(path, w, h, layers, sub=3):
    """Shapes (inside, colour) painted in order, each over the ones before."""
    rows = bytearray()
    n = sub * sub
    for j in range(h):
        rows.append(0)
        for i in range(w):
            acc = [0, 0, 0, 0]  # premultiplied sums over the samples
            for a in range(sub):
                for b in range(sub):
                    x, y = (i + (a + 0.5) / sub) / w, (j + (b + 0.5) / sub) / h
                    top = None
                    for inside, colour in layers:
                        if inside(x, y):
                            top = colour(x, y) if callable(colour) else colour
                    if top:
                        acc[0] += top[0] * top[3]
                        acc[1] += top[1] * top[3]
                        acc[2] += top[2] * top[3]
                        acc[3] += top[3]
            if acc[3]:
                px = (acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], acc[3] // n)
            else:
                px = (layers[0][1] if not callable(layers[0][1]) else WHITE)[:3] + (0,)
            rows += bytes(px)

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
# The live view's face guide: four corner brackets, each drawn as one piece.
def bracket(x0, y0, x1, y1, arm, t):
    fs = []
    for cx, sx in ((x0, 1), (x1, -1)):
        for cy, sy in ((y0, 1), (y1, -1)):
            fs.append(box(min(cx, cx + sx * arm), min(cy, cy + sy * t), max(cx, cx + sx * arm), max(cy, cy + sy * t)))
            fs.append(box(min(cx, cx + sx * t * 700 / 480), min(cy, cy + sy * arm * 480 / 700),
                          max(cx, cx + sx * t * 700 / 480), max(cy, cy + sy * arm * 480 / 700)))
    return union(*fs)


# The head guide ends above the register button's raised place (y 393).
png(D + "resources/headguide_bracket.png", 480, 700, bracket(0.2, 0.12, 0.8, 0.54, 0.14, 0.009), sub=2)
# The recognition's tick on a green disc; the tick's two strokes meet whole.
layered(D + "image/check_ok.png", 192, 192,
        [(lambda x, y: (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.49 ** 2, (60, 160, 110, 255)),
         (union(seg(0.28, 0.52, 0.43, 0.68, 0.055), seg(0.43, 0.68, 0.74, 0.34, 0.055)), WHITE)])


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)
    def f(x, y):
        d = (side(ax, ay, bx, by, x, y), side(bx, by, cx, cy, x, y), side(cx, cy, ax, ay, x, y))
        return all(v >= 0 for v in d) or all(v <= 0 for v in d)
    return f


# The firmware upgrade's ground: a dark blue fading to black, an up arrow in a
# ring; the screen writes its texts over it.
BLUE = (70, 120, 180, 255)
layered(D + "resources/t4_upgrading.png", 480, 800,
        [(lambda x, y: True, lambda x, y: (int(14 * (1 - y)), int(26 * (1 - y)) + 4, int(44 * (1 - y)) + 6, 255)),
         (lambda x, y: 78 ** 2 <= (x * 480 - 240) ** 2 + (y * 800 - 330) ** 2 <= 84 ** 2, BLUE),
         (triangle(240 / 480, 290 / 800, 205 / 480, 340 / 800, 275 / 480, 340 / 800), BLUE),
         (box(224 / 480, 338 / 800, 256 / 480, 376 / 800), BLUE)], sub=2)


# The enrolment's completion: a ring growing over five frames on the screen's
# ground, the last one holding a tick whose two strokes meet whole.
def px(f, w, h):
    """A shape given in pixels of a w x h picture."""
    return lambda x, y: f(x * w, y * h)


def px_seg(ax, ay, bx, by, r):
    def f(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= r * r
    return f


GROUND, CYAN = (23, 32, 49, 255), (71, 230, 255, 255)
for n, outer in enumerate((28.5, 52.5, 76.5, 100.5, 124.5), 1):
    shapes = [(lambda x, y: True, GROUND),
              (px(lambda X, Y, o=outer: (o - 9) ** 2 <= (X - 240) ** 2 + (Y - 380) ** 2 <= o * o, 480, 700), CYAN)]
    if n == 5:
        shapes.append((px(union(px_seg(188, 378, 228, 418, 5.5), px_seg(228, 418, 296, 342, 5.5)), 480, 700), CYAN))
    layered(D + "enrol/resources/sequence/reg_ok/frame_%02d.png" % n, 480, 700, shapes, sub=2)
