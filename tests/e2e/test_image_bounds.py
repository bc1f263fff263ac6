"""Image files in a server's package that declare far more texels than they hold."""
import random
import re
import struct
import zlib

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


def peak_memory(engine):
    """The largest resident size of the engine so far, in kB."""
    with open(f"/proc/{engine.process.pid}/status") as status:
        return int(re.search(r"^VmHWM:\s+(\d+) kB", status.read(), re.M)[1])


def test_short_pngs_cost_no_more_memory_than_the_textures_they_replace(start, home, tmp_path):
    (tmp_path / "undamaged/config").mkdir(parents=True)
    undamaged = start(home=tmp_path / "undamaged")
    enter_game(undamaged, "devmap proving")
    undamaged_peak = peak_memory(undamaged)
    undamaged.quit()

    png = short_png()
    write_package(home / "pkg/paint_1.hpk", {"textures/proving/paving.png": png, "textures/proving/plate.png": png})
    engine = start(cvars={"fs_extrapaks": "paint"})
    enter_game(engine, "devmap proving")

    assert peak_memory(engine) < undamaged_peak + ALLOWANCE, (peak_memory(engine), undamaged_peak)
    for name in "paving", "plate":
        assert re.search(rf"image 'textures/proving/{name}\.png' is too short for {SIDE}×{SIDE}", engine.log), \
            engine.log[-3000:]
    engine.quit()
