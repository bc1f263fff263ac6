"""Image files in a server's package that declare far more texels than they hold."""
import io
import random
import re
import struct
import zlib

import pytest
from PIL import Image
from test_packages import enter_game, write_package

SIDE = 16384
# Noise between two runs of the same map, in kB.
ALLOWANCE = 64 * 1024


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def short_png():
    """A valid header declaring SIDE × SIDE RGBA, and a few kilobytes of rows."""
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    rows = random.Random(1).randbytes(4096)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def short_progressive_jpeg():
    """A progressive colour JPEG of a few hundred bytes whose frame header declares SIDE × SIDE."""
    out = io.BytesIO()
    Image.new("RGB", (16, 16), (40, 120, 200)).save(out, "JPEG", progressive=True)
    jpeg = out.getvalue()
    frame = jpeg.index(b"\xff\xc2")
    return jpeg[:frame + 5] + struct.pack(">HH", SIDE, SIDE) + jpeg[frame + 9:]


def peak_memory(engine):
    """The largest resident size of the engine so far, in kB."""
    with open(f"/proc/{engine.process.pid}/status") as status:
        return int(re.search(r"^VmHWM:\s+(\d+) kB", status.read(), re.M)[1])


@pytest.mark.parametrize("extension, make", [("png", short_png), ("jpg", short_progressive_jpeg)])
def test_short_images_cost_no_more_memory_than_the_textures_they_replace(start, home, tmp_path, extension, make):
    (tmp_path / "undamaged/config").mkdir(parents=True)
    undamaged = start(home=tmp_path / "undamaged")
    enter_game(undamaged, "devmap proving")
    undamaged_peak = peak_memory(undamaged)
    undamaged.quit()

    image = make()
    write_package(home / "pkg/paint_1.hpk",
                  {f"textures/proving/paving.{extension}": image, f"textures/proving/plate.{extension}": image})
    engine = start(cvars={"fs_extrapaks": "paint"})
    enter_game(engine, "devmap proving")

    assert peak_memory(engine) < undamaged_peak + ALLOWANCE, (peak_memory(engine), undamaged_peak)
    for name in "paving", "plate":
        assert re.search(rf"image 'textures/proving/{name}\.{extension}' is too short for {SIDE}×{SIDE}",
                         engine.log), engine.log[-3000:]
    engine.quit()
