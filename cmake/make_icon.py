#!/usr/bin/env python3
"""Writes a Windows icon (.ico: 16, 24, 32, 48 and 256 pixels) from a drawing of
filled rectangles, the only shapes the application icon uses.

    make_icon.py OUT.ico [DRAWING.svg]
    make_icon.py --png OUT_DIR [DRAWING.svg]

With --png it writes the same images as OUT_DIR/sheetwise-SIZE.png instead, for a
window icon where Qt has no SVG plugin.

The drawing is an SVG whose <rect> elements (x, y, width, height, optional rx,
fill as #rrggbb) are painted in order on a transparent square of the viewBox's
size; anything else in it is ignored. Without a drawing a built-in one is used:
two overlapping sheets, the front one with a highlighted cell.
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SIZES = (16, 24, 32, 48, 256)

BUILT_IN = """<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">
  <rect x="16" y="16" width="144" height="176" rx="12" fill="#546e7a"/>
  <rect x="32" y="32" width="112" height="144" fill="#eceff1"/>
  <rect x="80" y="64" width="160" height="176" rx="12" fill="#263238"/>
  <rect x="96" y="80" width="128" height="144" fill="#ffffff"/>
  <rect x="96" y="80" width="128" height="32" fill="#2e7d32"/>
  <rect x="96" y="144" width="128" height="16" fill="#b0bec5"/>
  <rect x="160" y="160" width="64" height="32" fill="#e53935"/>
</svg>"""


def read_drawing(text):
    root = ET.fromstring(text)
    view = root.get("viewBox")
    side = float(view.split()[2]) if view else float(root.get("width", "256"))
    rects = []
    for element in root.iter():
        if element.tag.rsplit("}", 1)[-1] != "rect":
            continue
        fill = element.get("fill", "#000000").lstrip("#")
        rgb = tuple(int(fill[i:i + 2], 16) for i in (0, 2, 4))
        box = [float(element.get(k, "0")) for k in ("x", "y", "width", "height", "rx")]
        rects.append((box, rgb))
    return side, rects


def corner_coverage(px, py, x0, y0, x1, y1, r):
    """Share of the pixel (px, py) inside a rounded rectangle, by 4x4 samples."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            x = px + (sx + 0.5) / 4
            y = py + (sy + 0.5) / 4
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                continue
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                inside += 1
    return inside / 16


def render(size, side, rects):
    """Premultiplied-free RGBA rows, top row first, each pixel [r, g, b, a] in 0..1."""
    pixels = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    scale = size / side
    for (x, y, w, h, rx), rgb in rects:
        x0, y0, x1, y1, r = x * scale, y * scale, (x + w) * scale, (y + h) * scale, rx * scale
        for py in range(max(0, int(y0)), min(size, int(y1) + 1)):
            cover_y = max(0.0, min(py + 1, y1) - max(py, y0))
            for px in range(max(0, int(x0)), min(size, int(x1) + 1)):
                cover = max(0.0, min(px + 1, x1) - max(px, x0)) * cover_y
                near_corner = r > 0 and (px < x0 + r or px + 1 > x1 - r) and (py < y0 + r or py + 1 > y1 - r)
                if near_corner:
                    cover = corner_coverage(px, py, x0, y0, x1, y1, r)
                if cover <= 0:
                    continue
                dst = pixels[py][px]
                alpha = cover + dst[3] * (1 - cover)
                for c in range(3):
                    mixed = rgb[c] / 255 * cover + dst[c] * dst[3] * (1 - cover)
                    dst[c] = mixed / alpha if alpha > 0 else 0.0
                dst[3] = alpha
    return pixels


def byte(v):
    return max(0, min(255, int(round(v * 255))))


def png(size, pixels):
    raw = b"".join(b"\0" + bytes(byte(v) for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def dib(size, pixels):
    """The classic icon image: 32-bit BGRA rows bottom-up, then a 1-bit mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((byte(p[2]), byte(p[1]), byte(p[0]), byte(p[3]))) for row in reversed(pixels) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for x, p in enumerate(row):
            if byte(p[3]) == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def write_pngs(out_dir, side, rects):
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out_dir, f"sheetwise-{size}.png"), "wb") as f:
            f.write(png(size, render(size, side, rects)))


def main():
    args = sys.argv[1:]
    as_pngs = args[:1] == ["--png"]
    if as_pngs:
        args = args[1:]
    out = args[0]
    text = open(args[1], encoding="utf-8").read() if len(args) > 1 else BUILT_IN
    side, rects = read_drawing(text)
    if as_pngs:
        write_pngs(out, side, rects)
        return
    images = []
    for size in SIZES:
        pixels = render(size, side, rects)
        images.append((size, png(size, pixels) if size >= 256 else dib(size, pixels)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        edge = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(directory + b"".join(data for _, data in images))


if __name__ == "__main__":
    main()
