#!/usr/bin/env python3
"""Compares two renders of one report page by page (grey PGM files of the same names, as
`pdftoppm -r 60 -gray a.pdf A/p` and `pdftoppm -r 60 -gray b.pdf B/p` write them).

Prints how many pixels differ and by how much, and how many of the pixels that differ by half the
tone range or more do NOT find the same tone within one pixel in the other render: those are the
places where the two renders really draw something different, not the same glyph shaded or placed
a fraction of a pixel apart.

    compare_renders.py A B
"""
import os
import sys


def read_pgm(path):
    data = open(path, "rb").read()
    magic, size, _, pixels = data.split(b"\n", 3)
    if magic != b"P5":
        raise SystemExit(f"{path}: not a binary grey PGM")
    width, height = map(int, size.split())
    return width, height, pixels


def main(a_dir, b_dir):
    names = sorted(os.listdir(a_dir))
    identical = strong = unexplained = differing = small = 0
    worst = (0, None)
    for name in names:
        width, height, a = read_pgm(os.path.join(a_dir, name))
        size_b = read_pgm(os.path.join(b_dir, name))
        if size_b[:2] != (width, height):
            raise SystemExit(f"{name}: the pages differ in size")
        b = size_b[2]
        if a == b:
            identical += 1
            continue
        page_unexplained = 0
        for i, (x, y) in enumerate(zip(a, b)):
            d = abs(x - y)
            if not d:
                continue
            differing += 1
            if d < 32:
                small += 1
            if d < 128:
                continue
            strong += 1
            row, col = divmod(i, width)
            near = any(abs(b[r * width + c] - x) < 64
                       for r in range(max(0, row - 1), min(height, row + 2))
                       for c in range(max(0, col - 1), min(width, col + 2)))
            if not near:
                page_unexplained += 1
        unexplained += page_unexplained
        if page_unexplained > worst[0]:
            worst = (page_unexplained, name)
    print(f"pages {len(names)}, identical {identical}")
    print(f"pixels differing {differing}, by less than 32 of 255: {small}")
    print(f"pixels off by 128 or more {strong}, not found within one pixel {unexplained}"
          f" (most on one page: {worst[0]}, {worst[1]})")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
