#!/usr/bin/python3
"""Draws README's picture of a variant set: a 16 x 16 area filled at random from the 16 tiles
of a --matching-edges set, beside the same area filled from 16 tiles made one by one, where
every seam cuts the splashes that cross it.

    docs/variantmap.py build/cli/frostloom-gen docs/variants-vs-independent.png

With --edge-set instead, the area is filled from an edge set: each tile picked at random among
those whose north and west edges have the kinds of their neighbours' south and east edges."""

import argparse
import os
import random
import subprocess
import sys
import tempfile

from PIL import Image

TILE = 32
AREA = 16
GAP = 16
SEED = "19"
# Dark water under white ice, so that a cut splash shows.
COLOURS = ["--colour", "0=#23466B", "--colour", "1=#2B527A", "--colour", "2=#345E88",
           "--colour", "3=#3E6A95", "--colour", "4=#EEF4FF"]


def make_tiles(tool, directory, prefix, extra):
    pattern = os.path.join(directory, prefix + "%d.png")
    subprocess.run([tool, "--seed", SEED, "--count", "16", "--tile", pattern, *COLOURS, *extra],
                   check=True, stdout=subprocess.DEVNULL)
    return [Image.open(pattern % (i + 1)).convert("RGB") for i in range(16)]


def fill(pick):
    area = Image.new("RGB", (AREA * TILE, AREA * TILE))
    for y in range(AREA):
        for x in range(AREA):
            area.paste(pick(x, y), (x * TILE, y * TILE))
    return area


def side_by_side(left, right):
    picture = Image.new("RGB", (left.width + GAP + right.width, left.height), "white")
    picture.paste(left, (0, 0))
    picture.paste(right, (left.width + GAP, 0))
    return picture


def edge_set_area(tiles, chooser):
    # Tile i has kind (i >> 0) & 1 north, (i >> 1) & 1 east, (i >> 2) & 1 south, (i >> 3) & 1 west.
    chosen = {}
    for y in range(AREA):
        for x in range(AREA):
            fits = [i for i in range(16)
                    if (y == 0 or (i & 1) == (chosen[x, y - 1] >> 2) & 1)
                    and (x == 0 or (i >> 3) & 1 == (chosen[x - 1, y] >> 1) & 1)]
            chosen[x, y] = chooser.choice(fits)
    return fill(lambda x, y: tiles[chosen[x, y]])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool", help="the frostloom-gen to run")
    parser.add_argument("output", help="the PNG to write")
    parser.add_argument("--edge-set", action="store_true",
                        help="fill the area from an edge set, alone")
    args = parser.parse_args()

    chooser = random.Random(19)
    with tempfile.TemporaryDirectory() as directory:
        if args.edge_set:
            picture = edge_set_area(make_tiles(args.tool, directory, "e", ["--edge-set"]), chooser)
        else:
            variants = make_tiles(args.tool, directory, "v", ["--matching-edges"])
            independent = make_tiles(args.tool, directory, "i", [])
            picks = [[chooser.randrange(16) for _ in range(AREA)] for _ in range(AREA)]
            picture = side_by_side(fill(lambda x, y: variants[picks[y][x]]),
                                   fill(lambda x, y: independent[picks[y][x]]))
    picture.save(args.output, optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
