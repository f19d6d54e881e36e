"""Reads what a crash dump says about its report: the header, the stream
directory, the exception's code and the information stream (type
0x43500001) with its annotations at absolute file offsets. Every offset and
count is checked against the file's size; a damaged dump raises
DumpError."""

import struct
import types

SIGNATURE = 0x504D444D  # "MDMP"
EXCEPTION_STREAM = 6
INFO_STREAM = 0x43500001


class DumpError(Exception):
    pass


def _u32(data, offset):
    if offset < 0 or offset + 4 > len(data):
        raise DumpError("offset %d outside the dump (%d bytes)"
                        % (offset, len(data)))
    return struct.unpack_from("<I", data, offset)[0]


def _string(data, offset):
    length = _u32(data, offset)
    end = offset + 4 + length
    if end + 1 > len(data) or data[end] != 0:
        raise DumpError("string at %d runs outside the dump" % offset)
    return data[offset + 4:end].decode("utf-8")


def guid_text(raw):
    """The GUID's in-memory layout as upper-case text without braces."""
    data1, data2, data3 = struct.unpack_from("<IHH", raw)
    tail = raw[8:].hex().upper()
    return "%08X-%04X-%04X-%s-%s" % (data1, data2, data3, tail[:4], tail[4:])


def read(data):
    if _u32(data, 0) != SIGNATURE:
        raise DumpError("no MDMP signature")
    count, directory = _u32(data, 8), _u32(data, 12)
    if directory + 12 * count > len(data):
        raise DumpError("stream directory outside the dump")
    info = types.SimpleNamespace(stream_types=[], exception_code=None,
                                 report_id=None, client_id=None,
                                 annotations=None)
    for i in range(count):
        kind, size, rva = struct.unpack_from("<III", data, directory + 12 * i)
        if rva + size > len(data):
            raise DumpError("stream %#x outside the dump" % kind)
        info.stream_types.append(kind)
        if kind == EXCEPTION_STREAM and size >= 12:
            info.exception_code = _u32(data, rva + 8)
        if kind == INFO_STREAM and info.annotations is None:
            if size < 56 or _u32(data, rva) != 1:
                raise DumpError("information stream of %d bytes" % size)
            info.report_id = data[rva + 4:rva + 20]
            info.client_id = data[rva + 20:rva + 36]
            at = _u32(data, rva + 40)
            entries = _u32(data, at)
            if at + 4 + 8 * entries > len(data):
                raise DumpError("annotation entries outside the dump")
            info.annotations = {}
            for n in range(entries):
                name = _string(data, _u32(data, at + 4 + 8 * n))
                info.annotations[name] = _string(data,
                                                 _u32(data, at + 8 + 8 * n))
    if info.annotations is None:
        raise DumpError("no information stream")
    return info
