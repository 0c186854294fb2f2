#!/usr/bin/env python3
"""Writes the library's form window icon (32 x 32, 32-bit) from the picture
below: a small window with a title bar and two gadgets; with a second path,
the same picture as a 24-bit bitmap (transparent pixels light grey), which
stands for a minimised form."""
import struct
import sys

PICTURE = """
................................
.##############################.
.#bbbbbbbbbbbbbbbbbbbbbbbbbbbb#.
.#bbbbbbbbbbbbbbbbbbbbbbbbbbbb#.
.#bbbbbbbbbbbbbbbbbbbbbbbbbbbb#.
.#bbbbbbbbbbbbbbbbbbbbbbbbbbbb#.
.##############################.
.#gggggggggggggggggggggggggggg#.
.#gggggggggggggggggggggggggggg#.
.#ggwwwwwwwwwwwwwwwwwwwwwwwwgg#.
.#ggw......................wgg#.
.#ggw......................wgg#.
.#ggwwwwwwwwwwwwwwwwwwwwwwwwgg#.
.#gggggggggggggggggggggggggggg#.
.#gggggggggggggggggggggggggggg#.
.#ggwwwwwwwwwwwwwwwwwwwwwwwwgg#.
.#ggw......................wgg#.
.#ggw......................wgg#.
.#ggwwwwwwwwwwwwwwwwwwwwwwwwgg#.
.#gggggggggggggggggggggggggggg#.
.#gggggggggggggggggggggggggggg#.
.#gggggggggggggggggg########gg#.
.#ggggggggggggggggg#wwwwwwww#g#.
.#ggggggggggggggggg#wwwwwwww#g#.
.#ggggggggggggggggg#wwwwwwww#g#.
.#gggggggggggggggggg########gg#.
.#gggggggggggggggggggggggggggg#.
.#gggggggggggggggggggggggggggg#.
.##############################.
................................
................................
................................
"""

COLOURS = {  # B, G, R, A
    '.': (0, 0, 0, 0),
    '#': (0, 0, 0, 255),
    'b': (0x80, 0, 0, 255),
    'g': (0xC0, 0xC0, 0xC0, 255),
    'w': (0xFF, 0xFF, 0xFF, 255),
}


def write_bitmap(rows, path):
    size = len(rows)
    stride = size * 3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        for ch in row:
            b, g, r, a = COLOURS.get(ch, COLOURS['.'])
            pixels += bytes((b, g, r) if a else (0xC0, 0xC0, 0xC0))
    info = struct.pack('<IiiHHIIiiII', 40, size, size, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    assert stride % 4 == 0
    with open(path, 'wb') as f:
        f.write(head + info + pixels)


def main(path, bitmap_path=None):
    rows = [r for r in PICTURE.strip('\n').split('\n')]
    size = 32
    # A row of another width would be cut or padded silently: refuse it.
    bad = [n for n, r in enumerate(rows) if len(r) != size]
    if len(rows) != size or bad:
        sys.exit('make_icon: the picture must be %d rows of %d characters (rows %s)' % (size, size, bad))
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up
        bits = 0
        for x, ch in enumerate(row):
            pixels += bytes(COLOURS.get(ch, COLOURS['.']))
            if ch == '.':
                bits |= 1 << (31 - x)
        mask += struct.pack('>I', bits)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    icondir = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, 'wb') as f:
        f.write(icondir + entry + image)
    if bitmap_path:
        write_bitmap(rows, bitmap_path)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
