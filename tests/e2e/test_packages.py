"""Packages in the running program: dependencies, the order in which they override each other, and checksums."""
import random
import re
import struct
import subprocess
import zipfile
import zlib

import pytest
from PIL import Image, ImageStat

from harness import BIN_DIR
from test_package_fallback import assert_falls_back_after_failed_load, real_package, start_with_broken_download


def write_package(path, files):
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in files.items():
            archive.writestr(name, content)


def checksum(files):
    return zlib.crc32(b"".join(struct.pack("<I", zlib.crc32(content.encode())) for content in files.values()))


def test_a_package_overrides_its_dependencies_and_the_base_package(start, home, tmp_path):
    extra = tmp_path / "extra"
    write_package(home / "pkg/mod_1.hpk", {"DEPS": "lib\n", "who.cfg": "echo from-mod", "preset_fast.cfg": ""})
    write_package(extra / "lib_1.9.hpk", {"lib.cfg": "echo from-old-lib"})
    write_package(extra / "lib_1.10.hpk", {"lib.cfg": "echo from-new-lib", "who.cfg": "echo from-lib"})
    (home / "config/mine.cfg").write_text("preset who.cfg; preset lib.cfg")
    engine = start("-pakpath", extra, cvars={"fs_extrapaks": "mod"})

    assert [word for word in engine.run("exec mine.cfg").split() if word.startswith("from-")] == ["from-mod", "from-new-lib"]
    assert "/mod_1.hpk" in engine.run("which preset_fast.cfg")
    assert "/lib_1.10.hpk" in engine.run("which lib.cfg")
    assert "/vostrel_" in engine.run("which default.cfg")


def test_only_a_wrong_checksum_in_a_file_name_warns(start, home):
    files = {"b.cfg": "one", "a.cfg": "two"}
    write_package(home / f"pkg/right_1_{checksum(files):08x}.hpk", files)
    write_package(home / f"pkg/wrong_1_{checksum(files) ^ 1:08x}.hpk", files)
    engine = start(cvars={"fs_extrapaks": "wrong right"})

    warnings = [line for line in engine.log.splitlines() if "Pak checksum doesn't match filename" in line]
    assert len(warnings) == 1 and "/wrong_1_" in warnings[0]
    assert "/wrong_1_" in engine.run("which a.cfg")


def test_a_base_package_that_fails_to_load_leaves_nothing_behind(start, home):
    write_package(home / "pkg/mod_1.hpk", {"DEPS": "absent\n", "default.cfg": "echo from-mod"})
    engine = start(cvars={"fs_basepak": "mod"})

    assert "Failed to load pak 'mod': Missing dependency" in engine.log
    assert "from-mod" not in engine.log
    assert "mod_1" not in engine.run("listPaths")


def enter_game(engine, command):
    engine.send(f'set activeAction "echo game is active"; {command}')
    engine.wait_for("^game is active")


def screenshot(engine, name):
    engine.run(f"delay 2f screenshotPNG {name}", frames=4)
    return Image.open(engine.home / f"screenshots/vostrel-{name}.png").convert("RGB")


def sky_is_drawn(picture):
    red, _, blue = picture.getpixel((320, 10))
    return blue > 150 and blue >= red


def damaged_jpeg(tmp_path, damage):
    good = tmp_path / "good.jpg"
    subprocess.run(["convert", "-size", "64x64", "plasma:fractal", "-seed", "1", str(good)], check=True)
    content = bytearray(good.read_bytes())
    if damage == "empty frame":
        frame = content.index(b"\xff\xc0")
        content[frame + 5:frame + 9] = bytes(4)
    elif damage == "huffman counts":
        table = content.index(b"\xff\xc4")
        content[table + 5:table + 21] = b"\xff" * 16
    else:
        del content[200:]
    return bytes(content)


@pytest.mark.parametrize("damage, message", [
    ("empty frame", "Empty JPEG image (DNL not supported)"),
    ("huffman counts", "Bogus Huffman table definition"),
    ("cut short", "Invalid JPEG file structure: missing SOS marker"),
])
def test_damaged_jpeg_textures_leave_the_game_running(start, home, tmp_path, damage, message):
    jpeg = damaged_jpeg(tmp_path, damage)
    write_package(home / "pkg/paint_1.hpk", {"models/paint.jpg": jpeg, "textures/proving/paving.jpg": jpeg})
    engine = start(cvars={"fs_extrapaks": "paint"})
    enter_game(engine, "devmap proving")

    warning = re.search(r"JPG image 'textures/proving/paving\.jpg' could not be decoded: (.+)", engine.log)
    assert warning and message in warning[1], engine.log[-3000:]
    picture = screenshot(engine, f"damaged-{damage.replace(' ', '-')}")
    assert sky_is_drawn(picture)
    # The light paving of the floor has become the dark default image.
    assert max(ImageStat.Stat(picture.crop((0, 400, 640, 460))).median) < 60
    engine.quit()


def world_with_visibility(rows, clusters):
    """proving's world with its visibility lump replaced, at the end of the file."""
    proving = next((BIN_DIR / "pkg").glob("map-proving_*.hpk"))
    with zipfile.ZipFile(proving) as package:
        world = bytearray(package.read("maps/proving.bsp"))
    world += bytes(-len(world) % 4)
    row_bytes = len(rows) // clusters
    struct.pack_into("<ii", world, 8 + VISIBILITY_LUMP * 8, len(world), 8 + len(rows))
    return bytes(world + struct.pack("<ii", clusters, row_bytes) + rows)


VISIBILITY_LUMP = 16
CLUSTERS = 16384


def visibility_rows(kind):
    size = CLUSTERS * CLUSTERS // 8
    if kind == "all visible":
        return b"\xff" * size
    if kind == "random":
        return random.Random(1).randbytes(size)
    # Each cluster sees the others of its half: every row differs, and none ever sees everything.
    half = CLUSTERS // 2 // 8
    rows = bytearray()
    for cluster in range(CLUSTERS):
        row = bytearray(bytes(half) + b"\xff" * half if cluster >= CLUSTERS // 2 else b"\xff" * half + bytes(half))
        row[cluster // 8] &= ~(1 << cluster % 8)
        rows += row
    return bytes(rows)


@pytest.mark.parametrize("kind", ["all visible", "random", "two halves"])
def test_a_huge_visibility_lump_loads(start, home, kind):
    world = world_with_visibility(visibility_rows(kind), CLUSTERS)
    write_package(home / "pkg/map-crowded_1.hpk", {"maps/crowded.bsp": world})
    engine = start()
    enter_game(engine, "devmap proving")
    # Each load waits within the harness's deadline, some 40 times the 2.5 s that the largest of these lumps takes:
    # that catches a load that never ends, and asserts no speed.
    enter_game(engine, "devmap crowded")
    enter_game(engine, "devmap proving")
    assert ("too costly to widen" in engine.log) == (kind == "two halves")
    assert sky_is_drawn(screenshot(engine, "proving-again"))


# A higher version of the base package, downloaded into pkg/, that does not load.
BROKEN_DOWNLOADS = {
    "missing dependency": ("Missing dependency", lambda path: write_package(
        path, {"DEPS": "absent\n", "default.cfg": "echo from-99"})),
    "damaged zip": ("Bad zip file", lambda path: path.write_bytes(
        next((BIN_DIR / "pkg").glob("vostrel_*.hpk")).read_bytes()[:20000])),
}


@pytest.mark.parametrize("damage", BROKEN_DOWNLOADS)
def test_a_base_package_that_fails_gives_way_to_the_version_below(start, home, damage):
    error, write = BROKEN_DOWNLOADS[damage]
    engine = start_with_broken_download(start, home, "vostrel_99.hpk", write)

    assert_falls_back_after_failed_load(engine, "vostrel_99.hpk", error, real_package("vostrel").name)
    assert "Could not load default base pak" not in engine.log
    assert "from-99" not in engine.run("exec default.cfg")
    assert re.search(r"/vostrel_[^/]*\.hpk", engine.run("which default.cfg"))
    assert "vostrel_99" not in engine.run("which default.cfg") + engine.run("listPaths")
