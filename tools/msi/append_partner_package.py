#!/usr/bin/env python3
"""Appends a partner package and its signature to an MSI file, for a full
installer started from that MSI with "partner-package-guid" set to GUID:

  append_partner_package.py --guid {GUID} --key KEY.pem MSI PACKAGE OUTPUT

OUTPUT is the MSI followed by the appendix (all integers little-endian, the
GUID in the Windows in-memory layout):

  T: GUID | package size (4) | package | signature size (4) | signature |
  T (8) | GUID

The signature is RSA PKCS #1 v1.5 over the SHA-1 of the package, most
significant byte first (openssl dgst -sha1 -sign). --signed-data FILE signs
FILE's bytes instead of the package's (a signature that does not match).
"""

import argparse
import struct
import subprocess
import sys
import uuid


def guid_bytes(text):
    """The 16 bytes of a "{...}" GUID as Windows keeps it in memory."""
    return uuid.UUID(text.strip("{}")).bytes_le


def appendix(marker, package, signature, start):
    """The bytes appended to a file of `start` bytes."""
    return (marker + struct.pack("<I", len(package)) + package +
            struct.pack("<I", len(signature)) + signature +
            struct.pack("<Q", start) + marker)


def sign(key, data):
    return subprocess.run(["openssl", "dgst", "-sha1", "-sign", key],
                          input=data, stdout=subprocess.PIPE,
                          check=True).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--guid", required=True)
    parser.add_argument("--key", required=True,
                        help="PEM private key of the partner package key")
    parser.add_argument("--signed-data",
                        help="sign this file's bytes instead of the package")
    parser.add_argument("msi")
    parser.add_argument("package")
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.msi, "rb") as f:
        msi = f.read()
    with open(args.package, "rb") as f:
        package = f.read()
    signed = package
    if args.signed_data:
        with open(args.signed_data, "rb") as f:
            signed = f.read()
    data = msi + appendix(guid_bytes(args.guid), package,
                          sign(args.key, signed), len(msi))
    with open(args.output, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
