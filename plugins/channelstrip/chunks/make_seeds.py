#!/usr/bin/env python3
"""Writes the project's own "01 Basic" morph data as a .vld block and the seed inputs of the
chunk fuzz target (first byte 0: CHST chunk, 1: VLRD block)."""
import os
import struct
import sys

BASIC = [
    [184, 159, 30, 1, 100, 70, 30, 133, 12, 112, 180, 72, 180, 12, 32, 180, 180],
    [165, 170, 45, 1, 100, 70, 50, 205, 12, 116, 151, 53, 210, 14, 30, 152, 180],
    [147, 181, 60, 1, 100, 94, 71, 260, 12, 113, 100, 71, 269, 16, 28, 89, 180],
    [181, 135, 73, 1, 100, 64, 69, 135, 12, 118, 174, 67, 187, 16, 30, 163, 180],
    [215, 90, 86, 1, 90, 56, 68, 43, 12, 112, 260, 68, 105, 19, 31, 245, 180],
    [200, 83, 73, 0, 100, 64, 50, 138, 12, 113, 234, 80, 158, 16, 32, 250, 180],
    [185, 76, 60, 0, 100, 80, 32, 234, 12, 115, 180, 96, 160, 16, 36, 252, 180],
    [135, 118, 88, 1, 100, 70, 75, 254, 12, 116, 230, 107, 191, 16, 30, 208, 180],
    [95, 126, 96, 2, 100, 64, 119, 274, 12, 118, 285, 111, 210, 16, 11, 144, 180],
    [-1] * 17,
]


def vld_block():
    block = bytearray(512)
    block[0:4] = b"VLRD"
    for r in range(9):
        block[32 + 40 * r:66 + 40 * r] = struct.pack(">17h", *BASIC[r])
    return bytes(block)


def chst(wide=False):
    name = b"01 Basic".ljust(256, b"\0")
    table = b"".join(struct.pack("<17h", *row) for row in BASIC)
    values = struct.pack("<22f", *[i / 21 for i in range(22)])
    if wide:
        def chunk(cid, body):
            return b"\0\0\0\0" + cid + struct.pack("<Q", len(body)) + body
        inner = chunk(b"FINF", struct.pack("<q", 2))
    else:
        def chunk(cid, body):
            return cid + struct.pack("<I", len(body)) + body
        inner = chunk(b"FINF", struct.pack("<i", 2))
    inner += chunk(b"VLD ", name + table) + chunk(b"XTRA", b"abc") + chunk(b"PRM ", values)
    return chunk(b"CHST", inner)


def main(fixture_dir, corpus_dir):
    os.makedirs(fixture_dir, exist_ok=True)
    os.makedirs(corpus_dir, exist_ok=True)
    with open(os.path.join(fixture_dir, "01 Basic.vld"), "wb") as f:
        f.write(vld_block())
    seeds = {
        "chst_narrow": b"\0" + chst(),
        "chst_wide": b"\0" + chst(True),
        "chst_cut": b"\0" + chst()[:300],
        "vld_basic": b"\1" + vld_block(),
        "vld_short": b"\1" + vld_block()[:511],
    }
    for name, data in seeds.items():
        with open(os.path.join(corpus_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_seeds.py FIXTURE_FOLDER CORPUS_FOLDER\n"
                 "  writes \"01 Basic.vld\" into FIXTURE_FOLDER and the chunk fuzz target's seeds into CORPUS_FOLDER\n"
                 "  (the project's, from the top folder: plugins/channelstrip/chunks/fixtures fuzz/corpus/chstrip_chunk_fuzz)")
    main(sys.argv[1], sys.argv[2])
