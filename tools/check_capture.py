#!/usr/bin/env python3
"""Checks a window capture: a PNG of the given size that is not one flat colour.

Usage: tools/check_capture.py image.png width height
Reads the PNG with the standard library alone (8-bit grey, RGB, grey with
alpha or RGBA, not interlaced: what Qt writes for a window).
"""

import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, header, idat = 8, None, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"unsupported PNG form (depth {depth}, colour type {colour}, interlace {interlace})")
    return width, height, CHANNELS[colour], zlib.decompress(idat)


def rows(width, height, bpp, raw):
    """The unfiltered rows of the image."""
    stride = width * bpp
    previous = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        yield bytes(line)
        previous = line


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    path, want_width, want_height = argv[1], int(argv[2]), int(argv[3])
    try:
        width, height, bpp, raw = read_png(path)
    except (OSError, ValueError, zlib.error) as error:
        print(f"{path}: {error}", file=sys.stderr)
        return 1
    if (width, height) != (want_width, want_height):
        print(f"{path}: {width} x {height}, expected {want_width} x {want_height}", file=sys.stderr)
        return 1
    colours = set()
    for line in rows(width, height, bpp, raw):
        for x in range(0, len(line), bpp * 7):
            colours.add(line[x:x + bpp])
        if len(colours) > 1:
            break
    if len(colours) < 2:
        print(f"{path}: the image is one flat colour", file=sys.stderr)
        return 1
    print(f"{path}: {width} x {height}, not one flat colour")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
