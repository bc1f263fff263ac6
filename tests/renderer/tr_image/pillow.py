"""An independent writer and reader of image files for the tests.

pillow.py samples DIRECTORY   writes a sample of each kind of file
pillow.py decode FILE...      reads the files
pillow.py flat DIRECTORY      writes large files of one colour, as small as each encoding can make them

Samples and decoded files get a companion FILE.rgba with what Pillow makes of it.
"""

import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

from PIL import Image

WIDTH, HEIGHT = 37, 21


def decode(path):
    image = Image.open(path)
    if image.mode.startswith("I"):  # 16-bit grey, which convert would clip instead of scaling
        image = Image.frombytes("L", image.size, bytes(value >> 8 for value in image.getdata()))
    Path(f"{path}.rgba").write_bytes(image.convert("RGBA").tobytes())


def samples():
    rgba = Image.new("RGBA", (WIDTH, HEIGHT))
    # Runs of equal texels above, single ones below.
    rgba.putdata(
        [(x // 9 * 60 if y < 10 else x * 7, y * 12, 255 - y * 3, 55 + y * 10) for y in range(HEIGHT) for x in range(WIDTH)]
    )
    rgb, grey = rgba.convert("RGB"), rgba.convert("L")
    deep = Image.new("I", rgba.size)
    deep.putdata([value * 251 for value in grey.getdata()])
    return {
        "bottom_first.tga": (rgb, {}),
        "top_first.tga": (rgba, {"orientation": 1, "id_section": b"an id"}),
        "grey.tga": (grey, {}),
        "runs.tga": (rgb, {"rle": True}),
        "runs_alpha.tga": (rgba, {"rle": True, "orientation": 1}),
        "rgb.png": (rgb, {}),
        "rgba.png": (rgba, {}),
        "palette.png": (rgb.quantize(13), {"bits": 4}),
        "palette_alpha.png": (rgb.quantize(200), {"transparency": 3}),
        "keyed.png": (rgb, {"transparency": rgb.getpixel((0, 0))}),
        "grey.png": (grey, {}),
        "grey_alpha.png": (rgba.convert("LA"), {}),
        "one_bit.png": (grey.convert("1"), {}),
        "deep.png": (deep, {}),
        "colour.jpg": (rgb, {}),
        "progressive.jpeg": (rgb, {"progressive": True}),
        "grey.jpg": (grey, {}),
        "lossless.webp": (rgba, {"lossless": True}),
        "lossy.webp": (rgb, {}),
    }


FLAT_SIDE = 4096
FLAT_COLOUR = (40, 120, 200, 255)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def interlaced_png(path, side, texel):
    """An interlaced RGBA PNG, which Pillow does not write, deflated at zlib's best."""
    rows = []
    for x0, y0, dx, dy in [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]:
        columns, count = (side - x0 + dx - 1) // dx, (side - y0 + dy - 1) // dy
        rows.append((b"\0" + texel * columns) * count)
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 1)
    data = zlib.compress(b"".join(rows), 9)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def spectral_jpeg(path, image):
    """A progressive JPEG that sends each coefficient in one scan, which Pillow does not write: its own script
    refines the DC coefficients in a second scan. Written by cjpeg, of the same library, from its default tables."""
    script = "0: 0 0 0 0;\n0: 1 63 0 0;\n" if image.mode == "L" else "0 1 2: 0 0 0 0;\n0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n"
    with tempfile.TemporaryDirectory() as scratch:
        source, scans = Path(scratch, "source.pnm"), Path(scratch, "scans")
        image.save(source)
        scans.write_text(script)
        subprocess.run(["cjpeg", "-optimize", "-scans", scans, "-outfile", path, source], check=True)


def flat(directory):
    rgba = Image.new("RGBA", (FLAT_SIDE, FLAT_SIDE), FLAT_COLOUR)
    rgb, grey = rgba.convert("RGB"), rgba.convert("L")
    files = {
        "rgb.png": (rgb, {"optimize": True}),
        "rgba.png": (rgba, {"optimize": True}),
        "one_bit.png": (Image.new("1", rgba.size, 1), {"optimize": True}),
        "palette.png": (rgb.quantize(2), {"optimize": True, "bits": 1}),
        "colour.jpg": (rgb, {"optimize": True}),
        "unsampled.jpg": (rgb, {"optimize": True, "subsampling": 0, "quality": 100}),
        "grey.jpg": (grey, {"optimize": True}),
        "progressive.jpg": (rgb, {"optimize": True, "progressive": True}),
        "progressive_unsampled.jpg": (rgb, {"optimize": True, "progressive": True, "subsampling": 0, "quality": 100}),
        "grey_progressive.jpg": (grey, {"optimize": True, "progressive": True}),
        "runs.tga": (rgb, {"rle": True}),
        "runs_alpha.tga": (rgba, {"rle": True}),
        "lossless.webp": (rgba, {"lossless": True, "quality": 0, "method": 0}),
        "lossy.webp": (rgb, {"quality": 0, "method": 0}),
    }
    for name, (image, options) in files.items():
        image.save(Path(directory, name), **options)
    interlaced_png(Path(directory, "interlaced.png"), FLAT_SIDE, bytes(FLAT_COLOUR))
    spectral_jpeg(Path(directory, "spectral.jpg"), rgb)
    spectral_jpeg(Path(directory, "grey_spectral.jpg"), grey)


if sys.argv[1] == "flat":
    flat(sys.argv[2])
elif sys.argv[1] == "samples":
    for name, (image, options) in samples().items():
        image.save(Path(sys.argv[2], name), **options)
        decode(Path(sys.argv[2], name))
else:
    for name in sys.argv[2:]:
        decode(name)
