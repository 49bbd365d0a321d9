#!/usr/bin/env python3
# Makes the small images embedded in Showcase.tarvo and prints each in
# Base64, as the document stores them: a 4x4 PNG logo (an orange diamond on
# transparency) and 8x8 JPEG sky tiles (light above, dark below) for the
# faces of the environment cube. Needs cjpeg from libjpeg-turbo-progs.
import base64, struct, subprocess, zlib

def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))

def jpeg(width, height, pixel):
    ppm = b"P6 %d %d 255\n" % (width, height) + b"".join(
        bytes(pixel(x, y)) for y in range(height) for x in range(width))
    return subprocess.run(["cjpeg", "-quality", "60", "-optimize"], input=ppm, capture_output=True,
                          check=True).stdout

logo = png(4, 4, lambda x, y: (245, 107, 46, 255) if abs(x - 1.5) + abs(y - 1.5) <= 2 else (0, 0, 0, 0))
sky = jpeg(8, 8, lambda x, y: (90 + 20 * (7 - y), 140 + 12 * (7 - y), 235))
for name, data in (("logo.png", logo), ("sky.jpg", sky)):
    print(name, base64.b64encode(data).decode())
# The logo also lies beside the documents as a file, for the image include.
import pathlib
(pathlib.Path(__file__).parent / "Logo.png").write_bytes(logo)
