"""An independent writer and reader of image files for the tests.

pillow.py samples DIRECTORY   writes a sample of each kind of file
pillow.py decode FILE...      reads the files

Either way each file gets a companion FILE.rgba with what Pillow makes of it.
"""

import sys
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


if sys.argv[1] == "samples":
    for name, (image, options) in samples().items():
        image.save(Path(sys.argv[2], name), **options)
        decode(Path(sys.argv[2], name))
else:
    for name in sys.argv[2:]:
        decode(name)
