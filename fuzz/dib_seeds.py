#!/usr/bin/env python3
"""Writes the seed corpus of the DIB fuzz targets: small bitmap files of every header
form, bit depth and compression the reader takes, and the same pictures as clipboard
blocks (the file without its 14-byte file header)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def info(w, h, bits, comp=0, clr=0, size_image=0):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, comp, size_image, 2835, 2835, clr, 0)


def stride(w, bits):
    return (w * bits + 31) // 32 * 4


def rows(w, h, bits, pixel):
    out = b""
    for y in range(h):
        bits_row = []
        for x in range(w):
            bits_row.append(pixel(x, y))
        if bits == 24:
            row = b"".join(bytes(p) for p in bits_row)
        elif bits == 32:
            row = b"".join(struct.pack("<I", p) for p in bits_row)
        elif bits == 16:
            row = b"".join(struct.pack("<H", p) for p in bits_row)
        elif bits == 8:
            row = bytes(bits_row)
        else:
            per = 8 // bits
            row = bytearray((w + per - 1) // per)
            for x, p in enumerate(bits_row):
                row[x // per] |= p << (8 - bits - (x % per) * bits)
            row = bytes(row)
        out += row + b"\0" * (stride(w, bits) - len(row))
    return out


def quads(n):
    return b"".join(bytes([i * 37 % 256, i * 91 % 256, i * 13 % 256, 0]) for i in range(n))


def bmp(header, table, pixels, extra=b""):
    off = 14 + len(header) + len(extra) + len(table)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + header + extra + table + pixels


def seeds():
    f = lambda x, y: int(x == 0 or y == 0 or (y == 2 and x < 3))
    yield "rgb24", bmp(info(5, 4, 24), b"", rows(5, 4, 24, lambda x, y: (x * 40, y * 60, 200 if f(x, y) else 9)))
    yield "topdown24", bmp(info(3, -2, 24), b"", rows(3, 2, 24, lambda x, y: (x, y, 7)))
    yield "pal8", bmp(info(5, 3, 8, clr=4), quads(4), rows(5, 3, 8, lambda x, y: (x + y) % 4))
    yield "pal4", bmp(info(7, 3, 4), quads(16), rows(7, 3, 4, lambda x, y: (x * 3 + y) % 16))
    yield "pal1", bmp(info(9, 2, 1), quads(2), rows(9, 2, 1, lambda x, y: (x + y) % 2))
    yield "rgb16", bmp(info(3, 2, 16), b"", rows(3, 2, 16, lambda x, y: 0x7FFF if x else 0x7C00))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    yield "fields16", bmp(info(3, 2, 16, comp=3), b"", rows(3, 2, 16, lambda x, y: (0xF81F * x) & 0xFFFF), masks565)
    masks888 = struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)
    yield "fields32", bmp(info(3, 2, 32, comp=3), b"", rows(3, 2, 32, lambda x, y: 0x123456 * (x + 1)), masks888)
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 1, 5, 9, 0, 0, 0, 1])
    yield "rle8", bmp(info(5, 3, 8, comp=1, clr=16, size_image=len(rle8)), quads(16), rle8)
    rle4 = bytes([4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 1, 0, 5, 0xAB, 0, 1])
    yield "rle4", bmp(info(5, 2, 4, comp=2, clr=16, size_image=len(rle4)), quads(16), rle4)
    core = struct.pack("<IHHHH", 12, 4, 2, 1, 8)
    table3 = b"".join(bytes([i, 255 - i, i // 2]) for i in range(256))
    yield "core8", bmp(core, table3, rows(4, 2, 8, lambda x, y: x * 60 + y))


def main():
    for name, data in seeds():
        with open(os.path.join(HERE, "seeds", "dib-file", name + ".bmp"), "wb") as out:
            out.write(data)
        with open(os.path.join(HERE, "seeds", "dib-clipboard", name + ".dib"), "wb") as out:
            out.write(data[14:])


if __name__ == "__main__":
    main()
