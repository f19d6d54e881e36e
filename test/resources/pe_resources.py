"""A reader of a PE file's resource section: the three-level directory
(type, name, language) and the data each leaf points to. Written from the
PE format alone, so that tests check what the resource compiler and linker
made without going through the program's own lookup."""

import struct

RESOURCE_DIRECTORY = 2


class PeResources:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError("%s: not a PE file" % path)
        count = struct.unpack_from("<H", d, pe + 6)[0]
        optional_size = struct.unpack_from("<H", d, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", d, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.root_rva, self.root_size = struct.unpack_from(
            "<II", d, directories + 8 * RESOURCE_DIRECTORY)
        self.sections = []
        table = optional + optional_size
        for i in range(count):
            vsize, va, rsize, raw = struct.unpack_from(
                "<IIII", d, table + 40 * i + 8)
            self.sections.append((va, max(vsize, rsize), raw, rsize))

    def offset(self, rva, size=0):
        for va, span, raw, rsize in self.sections:
            if va <= rva and rva + size <= va + span:
                if rva - va + size > rsize:
                    raise ValueError("RVA %#x lies beyond the file" % rva)
                return raw + rva - va
        raise ValueError("RVA %#x is in no section" % rva)

    def _entries(self, directory_offset):
        """(id or name, is-directory, offset from the root) of a directory."""
        base = self.offset(self.root_rva)
        named, ids = struct.unpack_from("<HH", self.data,
                                        base + directory_offset + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from(
                "<II", self.data, base + directory_offset + 16 + 8 * i)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", self.data, at)[0]
                name = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, bool(target & 0x80000000), target & 0x7FFFFFFF

    def resources(self):
        """{(type, name, language): bytes} of every leaf."""
        found = {}
        if not self.root_rva:
            return found
        base = self.offset(self.root_rva)
        for rtype, is_dir, types in self._entries(0):
            assert is_dir, "a resource type must be a directory"
            for name, is_dir, names in self._entries(types):
                assert is_dir, "a resource name must be a directory"
                for language, is_dir, leaf in self._entries(names):
                    assert not is_dir, "a resource language must be a leaf"
                    rva, size = struct.unpack_from("<II", self.data,
                                                   base + leaf)
                    start = self.offset(rva, size)
                    found[(rtype, name, language)] = self.data[start:
                                                               start + size]
        return found


RT_STRING = 6


def string_blocks(resources):
    """{(block, language): [16 strings]} of the RT_STRING resources: each
    block is 16 strings, each a 16-bit length and that many UTF-16 units."""
    blocks = {}
    for (rtype, block, language), data in resources.items():
        if rtype != RT_STRING:
            continue
        strings, at = [], 0
        for _ in range(16):
            length = struct.unpack_from("<H", data, at)[0]
            at += 2
            if at + 2 * length > len(data):
                raise ValueError("string block %d/%d is cut short"
                                 % (block, language))
            strings.append(data[at:at + 2 * length].decode("utf-16-le"))
            at += 2 * length
        blocks[(block, language)] = strings
    return blocks
