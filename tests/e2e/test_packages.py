"""Packages in the running program: dependencies, the order in which they override each other, and checksums."""
import re
import struct
import zipfile
import zlib

import pytest

from harness import BIN_DIR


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
    (home / "pkg").mkdir()
    write(home / "pkg/vostrel_99.hpk")
    engine = start()

    assert re.search(rf"Failed to load pak '[^']*/pkg/vostrel_99\.hpk': {error}; falling back to '[^']*/vostrel_",
                     engine.log), engine.log[-3000:]
    assert "Could not load default base pak" not in engine.log
    assert "from-99" not in engine.run("exec default.cfg")
    assert re.search(r"/vostrel_[^/]*\.hpk", engine.run("which default.cfg"))
    assert "vostrel_99" not in engine.run("which default.cfg") + engine.run("listPaths")
