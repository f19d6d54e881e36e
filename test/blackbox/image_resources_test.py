"""Checks the images in the built executable's resource section: every id's
format, pixel size and frame layout, read from the file itself, and the
window icon group's five images. Needs no Wine."""

import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from executable_test import PeFile  # noqa: E402

EXE = os.environ.get("LITE_INSTALLER_EXE", "")

RT_ICON = 3
RT_RCDATA = 10
RT_GROUP_ICON = 14
LANG_NEUTRAL = 0

# PNG colour types.
GREY_ALPHA = 4
RGB = 2
PALETTE = 3
RGBA = 6

# id: (format, width, height); a colour type for PNG, "jpeg" for JPEG.
IMAGES = {
    101: (RGBA, 36, 12), 103: (GREY_ALPHA, 36, 12),
    104: (PALETTE, 410, 186), 105: (RGBA, 360, 28),
    106: (GREY_ALPHA, 360, 28),
    125: (RGBA, 16, 16), 126: (RGBA, 16, 16), 127: (RGBA, 16, 16),
    128: (RGBA, 16, 16), 129: (RGBA, 8, 1), 130: (RGBA, 1, 8),
    131: (RGBA, 8, 1), 132: (RGBA, 1, 8),
    1002: (GREY_ALPHA, 96, 16),
    1003: (RGBA, 212, 38), 1004: ("jpeg", 728, 268),
    1005: (RGBA, 212, 38), 1006: ("jpeg", 728, 400),
    1007: (RGBA, 336, 32), 1008: (RGB, 292, 4), 1009: (RGBA, 292, 4),
    1010: ("jpeg", 728, 268), 1011: (RGBA, 212, 38), 1012: (RGBA, 212, 38),
    1015: (RGBA, 424, 76), 1016: (RGBA, 424, 76), 1017: (RGBA, 424, 76),
    1018: (RGBA, 424, 76),
}


def resources(pe):
    """{type: {id: {language: bytes}}} of the resource directory (ids only;
    named entries are left out)."""
    base_rva = pe.directory(2)[0]
    base = pe.rva_to_offset(base_rva)
    data = pe.data

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, offset + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, offset + 16 + 8 * i)
            yield name, target

    table = {}
    for type_id, type_target in entries(base):
        if type_id & 0x80000000 or not type_target & 0x80000000:
            continue
        for res_id, id_target in entries(base + (type_target & 0x7FFFFFFF)):
            if res_id & 0x80000000:
                continue
            for lang, leaf in entries(base + (id_target & 0x7FFFFFFF)):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                offset = pe.rva_to_offset(rva)
                table.setdefault(type_id, {}).setdefault(res_id, {})[lang] = \
                    data[offset:offset + size]
    return table


def png_header(data):
    """(width, height, bit depth, colour type, chunk names) of a PNG whose
    chunks are whole and whose CRCs hold."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    offset, chunks, header = 8, [], None
    while offset < len(data):
        length, kind = struct.unpack_from(">I4s", data, offset)
        body = data[offset + 8:offset + 8 + length]
        crc, = struct.unpack_from(">I", data, offset + 8 + length)
        assert zlib.crc32(kind + body) == crc, "bad CRC in " + kind.decode()
        chunks.append(kind.decode())
        if kind == b"IHDR":
            header = struct.unpack(">IIBB", body[:10])
        offset += 12 + length
    assert chunks[0] == "IHDR" and chunks[-1] == "IEND", chunks
    return header + (chunks,)


def jpeg_size(data):
    """(width, height) from the first start-of-frame marker."""
    assert data[:2] == b"\xff\xd8", "not a JPEG"
    offset = 2
    while offset < len(data):
        marker, length = struct.unpack_from(">BBH", data, offset)[1:]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack_from(">HH", data, offset + 5)
            return width, height
        offset += 2 + length
    raise AssertionError("no frame header")


@unittest.skipUnless(EXE and os.path.exists(EXE), "the executable is not built")
class ImageResourcesTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.table = resources(PeFile(EXE))

    def test_every_image_has_its_format_and_size(self):
        rcdata = self.table.get(RT_RCDATA, {})
        for image_id, (kind, width, height) in sorted(IMAGES.items()):
            with self.subTest(id=image_id):
                self.assertIn(image_id, rcdata)
                self.assertEqual(list(rcdata[image_id]), [LANG_NEUTRAL])
                data = rcdata[image_id][LANG_NEUTRAL]
                if kind == "jpeg":
                    self.assertEqual(jpeg_size(data), (width, height))
                    continue
                w, h, depth, colour, chunks = png_header(data)
                self.assertEqual((w, h, colour), (width, height, kind))
                self.assertEqual(depth, 8)
                if kind == PALETTE:
                    self.assertIn("tRNS", chunks)  # palette with alpha

    def test_icon_group_1000_has_five_32_bit_images(self):
        groups = self.table.get(RT_GROUP_ICON, {})
        self.assertIn(1000, groups)
        group = next(iter(groups[1000].values()))
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind, count), (0, 1, 5))
        icons = {i: next(iter(v.values()))
                 for i, v in self.table.get(RT_ICON, {}).items()}
        sizes = []
        for i in range(count):
            (width, height, _, _, planes, bits, size,
             icon_id) = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            pixels = width or 256
            sizes.append(pixels)
            with self.subTest(size=pixels):
                self.assertEqual(width, height)
                self.assertEqual(bits, 32)
                image = icons[icon_id]
                self.assertEqual(len(image), size)
                if pixels == 256:
                    w, h, depth, colour, _ = png_header(image)
                    self.assertEqual((w, h, depth, colour), (256, 256, 8, RGBA))
                else:
                    (header, w, h, _, bit_count) = struct.unpack_from(
                        "<IiiHH", image)
                    self.assertEqual((header, w, h, bit_count),
                                     (40, pixels, 2 * pixels, 32))
        self.assertEqual(sizes, [256, 48, 32, 24, 16])


if __name__ == "__main__":
    unittest.main(verbosity=2)
