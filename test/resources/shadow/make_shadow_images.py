#!/usr/bin/env python3
"""Writes the shadow test's images: each of the eight pieces of the main
window's shadow in a colour of its own (RGBA PNG), so that a test can tell
where each one was drawn. The top-left corner is half transparent.

Run from this folder: ./make_shadow_images.py
"""
import struct
import zlib

# id: (width, height, (red, green, blue, alpha))
PIECES = {
    125: (16, 16, (255, 0, 0, 128)),    # top-left corner
    126: (16, 16, (0, 255, 0, 255)),    # top-right corner
    127: (16, 16, (0, 0, 255, 255)),    # bottom-right corner
    128: (16, 16, (255, 255, 0, 255)),  # bottom-left corner
    129: (8, 1, (0, 255, 255, 255)),    # left edge
    130: (1, 8, (255, 0, 255, 255)),    # top edge
    131: (8, 1, (128, 128, 128, 255)),  # right edge
    132: (1, 8, (255, 255, 255, 255)),  # bottom edge
}


def chunk(kind, data):
    body = kind + data
    return (struct.pack(">I", len(data)) + body +
            struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))


def png(width, height, rgba):
    row = b"\0" + bytes(rgba) * width
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                       0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height, 9)) +
            chunk(b"IEND", b""))


for image_id, (width, height, rgba) in PIECES.items():
    with open(f"{image_id}.png", "wb") as out:
        out.write(png(width, height, rgba))
