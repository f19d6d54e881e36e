"""The lite product carries nothing of the full installer: no embedded setup
package among its resources and none of the MSI code; the full installer
carries the package byte for byte. Reads the PE files; needs no Wine."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from executable_test import PeFile  # noqa: E402

LITE = os.environ.get("LITE_INSTALLER_EXE", "")
FULL = os.environ.get("LITE_FULL_INSTALLER_EXE", "")
PACKAGE = os.environ.get("LITE_SETUP_PACKAGE", "")
# Texts only the MSI partner package override's code holds.
MSI_CODE_TEXTS = (b"msi-database", b"Unexpected count of local mapped msi",
                  b"WNetAddConnection2W", b"GetMappedFileNameW")


def named_resources(pe):
    """{(type, name): bytes} of the resources, types and names as text
    (numbers as "#n"), the first language of each."""
    base = pe.rva_to_offset(pe.directory(2)[0])
    data = pe.data

    def label(value):
        if not value & 0x80000000:
            return "#%d" % value
        offset = base + (value & 0x7FFFFFFF)
        length = struct.unpack_from("<H", data, offset)[0]
        return data[offset + 2:offset + 2 + 2 * length].decode("utf-16-le")

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, offset + 12)
        for i in range(named + ids):
            yield struct.unpack_from("<II", data, offset + 16 + 8 * i)

    table = {}
    for type_name, type_target in entries(base):
        for name, name_target in entries(base + (type_target & 0x7FFFFFFF)):
            _, leaf = next(entries(base + (name_target & 0x7FFFFFFF)))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            offset = pe.rva_to_offset(rva)
            table[(label(type_name), label(name))] = data[offset:offset + size]
    return table


@unittest.skipUnless(os.path.exists(LITE) and os.path.exists(FULL),
                     "the executables are not built")
class FullModeResourcesTest(unittest.TestCase):

    def test_only_the_full_installer_carries_the_setup_package(self):
        lite = named_resources(PeFile(LITE))
        full = named_resources(PeFile(FULL))
        self.assertIn(("BIN", "#319"), lite)  # the default brand package
        self.assertFalse([key for key in lite
                          if key[1] == "BROWSER_SETUP_RESOURCE"])
        with open(PACKAGE, "rb") as f:
            self.assertEqual(full[("BIN", "BROWSER_SETUP_RESOURCE")], f.read())
        # Apart from the package, the same resources.
        del full[("BIN", "BROWSER_SETUP_RESOURCE")]
        self.assertEqual(sorted(full), sorted(lite))

    def test_only_the_full_installer_reads_an_msi(self):
        with open(LITE, "rb") as f:
            lite = f.read()
        with open(FULL, "rb") as f:
            full = f.read()
        for text in MSI_CODE_TEXTS:
            self.assertNotIn(text, lite)
            self.assertIn(text, full)
        self.assertNotIn("psapi.dll", PeFile(LITE).delay_imports())
        self.assertIn("psapi.dll", PeFile(FULL).delay_imports())


if __name__ == "__main__":
    unittest.main(verbosity=2)
