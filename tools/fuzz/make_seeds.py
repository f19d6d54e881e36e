#!/usr/bin/env python3
"""Writes the small seed corpus of the fuzz targets (test/fuzz/corpus)."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tagging"))
from tag_installer import DUMMY_PREFIX as PREFIX, der  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "msi"))
from append_partner_package import appendix, guid_bytes  # noqa: E402


def dummy_certificate(text):
    value = struct.pack(">H", len(text)) + text
    empty = der(0x30, der(0x06, b"\x55\x1d\x0e"))
    fourth = der(0x30, der(0x06, b"\x2b\x06\x01") + der(0x04, value))
    extensions = der(0xA3, der(0x30, empty * 3 + fourth))
    tbs = der(0x30, PREFIX + der(0x30, b"\x05\x00") + extensions)
    return der(0x30, tbs + der(0x30, b"\x05\x00") + der(0x03, b"\x00"))


def signature(certificates):
    signed = der(0x30, der(0x02, b"\x01") + der(0x31, b"") +
                 der(0x30, der(0x06, b"\x2b")) + der(0xA0, certificates) +
                 der(0x31, b""))
    return der(0x30, der(0x06, b"\x2a\x86\x48") + der(0xA0, signed))


def pe(table=b"", tag_block=False):
    pe_offset = 0x80
    head = bytearray(0x200)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 60, pe_offset)
    head[pe_offset:pe_offset + 4] = b"PE\0\0"
    struct.pack_into("<H", head, pe_offset + 24, 0x10B)
    if table:
        struct.pack_into("<II", head, pe_offset + 24 + 96 + 32, len(head),
                         len(table))
    return bytes(head) + table


def entry(blob):
    data = struct.pack("<IHH", 8 + len(blob), 0x200, 2) + blob
    return data + b"\0" * (-len(data) % 8)


def info_stream(annotations):
    """The crash dump's information stream before its fix-up."""
    strings, entries = b"", b""
    for name, value in sorted(annotations.items()):
        for text in (name, value):
            entries += struct.pack("<I", len(strings))
            strings += struct.pack("<I", len(text)) + text + b"\0"
    head = struct.pack("<I", 1) + bytes(range(16)) + bytes(range(16, 32))
    head += struct.pack("<IIIII", 4 + len(entries) + len(strings), 52, 0, 0,
                        len(annotations))
    return head + entries + strings


def dump(stream):
    """A dump image: header, another stream, the information stream and
    the directory, as the fix-up fuzzer reads it (a count byte first)."""
    position = 32 + 16
    directory = position + len(stream)
    header = struct.pack("<IIII", 0x504D444D, 0xA793, 2, directory)
    header += bytes(16)
    entries = struct.pack("<III", 3, 16, 32)
    entries += struct.pack("<III", 0x43500001, len(stream), position)
    return header + bytes(16) + stream + entries


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                        "test", "fuzz", "corpus")
    seeds = {
        "installer_tag_fuzzer": {
            "two_dummy_certificates": pe(entry(signature(
                dummy_certificate(b"a=1&") + dummy_certificate(b"b=2")))),
            "tag_block": pe(entry(b"\x30\x82\x00\x05" + b"\xee" * 5) +
                            b"Zact\x00\x07lang=ru"),
            "no_table": pe(),
        },
        "distrib_params_fuzzer": {
            "typical": b"lang=ru&stat=1&def=2&uac=1&banerid=0123&try_x64=1",
            "edges": b"x&y=1=2&y=3&&=v&",
        },
        "json_comments_fuzzer": {
            "brand_config": b"//" + b"QUJD" * 43 + b"\n{\"install\": {\"brand_id\": "
                            b"\"z\" /* id */}, \"url\": \"http://x//y\"}\n// end",
            "unclosed": b"[1] /* open",
        },
        "trust_bytes_fuzzer": {
            "signature_dat": b"\x03\x00" + bytes(range(128)),
            "id_base64": b"YLyPd/F+EsLuaYh9nC1z+mRJ19ehzzqzKgYLaYW/knU=",
            "digest": b"d9f0489862665d5f881ac9d86e9279b2"
                      b"e48beb5ac5a54b66281d60d352699af9",
            "version": b"6.1.7601.24000",
        },
    }
    two = {b"uid": b"0A-1", b"ver": b"26.12.0.17"}
    seeds["minidump_fix_up_fuzzer"] = {
        "two_annotations": b"\x02" + dump(info_stream(two)),
        "none": b"\x00" + dump(info_stream({})),
    }
    seeds["multipart_body_fuzzer"] = {
        "fields": b"uid\x000A-1\x00upload_file_minidump\x00x\x00"
                  b"a\"b%\r\n\x00v",
    }
    marker = guid_bytes("{12345678-1234-5678-9ABC-DEF012345678}")
    msi = b"\xd0\xcf\x11\xe0" + b"m" * 28
    seeds["msi_appendix_fuzzer"] = {
        # The marker, the size choice (0: the file is the bytes; n: the file
        # claims 2^(65-n) - 1 bytes and the bytes are its end), the file.
        "appendix": marker + b"\0" + msi + appendix(
            marker, b"MSCF zip", b"s" * 256, len(msi)),
        "near_2_64": marker + b"\1" + appendix(
            marker, b"zip", b"sig", 2**64 - 1 - 54),
        "near_2_32": marker + b"\x21" + appendix(
            marker, b"zip", b"sig", 2**32 - 1 - 54),
    }
    for target, files in seeds.items():
        directory = os.path.join(root, target)
        os.makedirs(directory, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
