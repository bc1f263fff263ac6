"""A newer package that breaks start-up or a map gives way to the version below it; stale downloads go at start."""
import random
import re
import struct
import zipfile

import pytest

from harness import BIN_DIR


def enter_game(engine, command):
    engine.send(f'set activeAction "echo game is active"; {command}')
    engine.wait_for("^game is active")


def real_package(name):
    return next((BIN_DIR / "pkg").glob(f"{name}_*.hpk"))


def copy_package(source, path, changes):
    """Writes a copy of the package in which each named entry is replaced (None removes it) or added."""
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as copy:
        for entry in original.infolist():
            if entry.filename not in changes:
                copy.writestr(entry, original.read(entry))
        for name, content in changes.items():
            if content is not None:
                copy.writestr(name, content)


def truncated_tga():
    """The header of a 256 by 256 uncompressed true-colour image, followed by a fraction of its pixels."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 256, 256, 32, 8)
    return header + bytes(1000)


WHITE_WITH_FIVE_TCMODS = """
white
{
    cull none
    {
        map $whiteimage
        blendFunc blend
        rgbGen vertex
        tcMod scroll 1 0
        tcMod scroll 0 1
        tcMod scale 2 2
        tcMod rotate 10
        tcMod scroll 1 1
    }
}
"""

# Each breaks start-up of a package that loads: (what replaces what, the error start-up ends with).
BROKEN_CONTENT = {
    "truncated console font": ({"gfx/2d/bigchars.png": None, "gfx/2d/bigchars.tga": truncated_tga()},
                               "TGA image 'gfx/2d/bigchars.tga' is truncated"),
    "truncated light falloff": ({"lights/squarelight1a.png": None, "lights/squarelight1a.tga": truncated_tga()},
                                "TGA image 'lights/squarelight1a.tga' is truncated"),
    "too many tcMods": ({"scripts/engine.shader": WHITE_WITH_FIVE_TCMODS},
                        "too many tcMod stages in shader 'white'"),
    "random client module": ({"cgame-x86_64.nexe": random.Random(99).randbytes(200000)},
                             "IPC: Socket closed by remote end"),
}


@pytest.mark.parametrize("damage", BROKEN_CONTENT)
def test_a_base_package_that_breaks_start_up_gives_way_to_the_version_below(start, home, damage):
    changes, error = BROKEN_CONTENT[damage]
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", changes)
    engine = start()

    assert re.search(rf"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': [^\n]*{re.escape(error)}"
                     rf"[^\n]*; falling back to '[^']*/vostrel_0\.1\.0\.hpk'", engine.log), engine.log[-3000:]
    assert "/vostrel_0.1.0.hpk" in engine.run("which default.cfg")
    # What the failed start left is gone: a game runs, and the version given up stays given up when the map and the
    # way back to the menu load the base package again.
    enter_game(engine, "devmap proving")
    assert "vostrel_99" not in engine.cvar("sv_paks")
    engine.run("disconnect", frames=2)
    assert "vostrel_99" not in engine.run("listPaths")
    engine.quit()


def test_the_players_configuration_runs_once_across_a_fallback(start, home):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", BROKEN_CONTENT["truncated console font"][0])
    (home / "config/autoexec.cfg").write_text("toggle my_switch; echo autoexec has run\n")
    engine = start()

    assert "falling back to" in engine.log
    assert len(re.findall("^autoexec has run", engine.log, re.M)) == 1, engine.log[-3000:]
    assert engine.cvar("my_switch") == "1"


# A download can put a newer base package in place during the run; the base package is loaded again, and the client
# module started from it, at the next drop, at the way back to the menu and at the next map. A connect restarts only
# the module, for the menus, so only a broken module shows there.
@pytest.mark.parametrize("leave, damage", [
    *((leave, damage) for leave in ["disconnect", "devmap proving", "drop"]
      for damage in ["truncated console font", "too many tcMods", "random client module"]),
    ("connect localhost", "random client module"),
])
def test_a_base_package_that_arrives_during_the_run_and_breaks_the_restart_gives_way(start, home, damage, leave):
    changes, error = BROKEN_CONTENT[damage]
    engine = start(cvars={"developer": 1})
    enter_game(engine, "devmap proving")
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", changes)
    # The package list is read again when the packages are cleared, which a download's completion does as well.
    engine.send({"drop": "error drop"}.get(leave, leave))

    engine.wait_for(rf"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': [^\n]*{re.escape(error)}"
                    rf"[^\n]*; falling back to '[^']*/vostrel_0\.1\.0\.hpk'")
    assert "/vostrel_0.1.0.hpk" in engine.run("which default.cfg", frames=2)
    assert "Error during error handling" not in engine.log
    enter_game(engine, "devmap proving")
    assert "vostrel_99" not in engine.cvar("sv_paks")
    engine.quit()


@pytest.mark.parametrize("damage", ["truncated console font", "random client module"])
def test_without_a_lower_version_the_failed_start_stays_fatal(start, home, damage):
    changes, error = BROKEN_CONTENT[damage]
    copy_package(real_package("vostrel"), home / "pkg/mybase_1.hpk", changes)
    engine = start(wait=False, cvars={"fs_basepak": "mybase"})

    assert engine.wait_for_exit() == 1
    assert re.search(rf"Error during initialization: [^\n]*{re.escape(error)}", engine.log), engine.log[-3000:]
    assert "falling back" not in engine.log


def test_an_extra_package_that_breaks_start_up_gives_way_to_the_version_below(start, home):
    changes, error = BROKEN_CONTENT["truncated console font"]
    copy_package(real_package("vostrel"), home / "pkg/mod_2.hpk", {**changes, "mod.cfg": "echo from-mod-2"})
    copy_package(real_package("vostrel"), home / "pkg/mod_1.hpk", {"mod.cfg": "echo from-mod-1"})
    engine = start(cvars={"fs_extrapaks": "mod"})

    assert re.search(rf"Failed to start with pak '[^']*/pkg/mod_2\.hpk': [^\n]*{re.escape(error)}"
                     rf"[^\n]*; falling back to '[^']*/pkg/mod_1\.hpk'", engine.log), engine.log[-3000:]
    assert "/pkg/mod_1.hpk" in engine.run("which mod.cfg")
    # The base package had nothing to do with the failure and stays.
    assert "vostrel_0.1.0" in engine.run("listPaths")


def test_a_map_that_the_configuration_of_a_package_starts_is_refused_and_the_start_goes_on(start, home):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk",
                 {"default.cfg": "map proving\necho after-the-map"})
    engine = start()

    assert "Cannot start map 'proving' before the engine has started" in engine.log
    assert "after-the-map" in engine.log
    enter_game(engine, "devmap proving")


def truncated(data):
    return data[:len(data) // 2]


def without_end_record(data):
    return data[:data.rindex(b"PK\x05\x06")]


def with_absent_dependency(path):
    copy_package(real_package("map-proving"), path, {"DEPS": "absent\n"})


BROKEN_MAPS = {
    "cut short": ("Bad zip file", lambda path: path.write_bytes(truncated(real_package("map-proving").read_bytes()))),
    "no end record": ("Bad zip file", lambda path: path.write_bytes(
        without_end_record(real_package("map-proving").read_bytes()))),
    "absent dependency": ("Missing dependency", with_absent_dependency),
}


def start_with_broken_download(start, home, name, write):
    """Starts the engine after `write` has put a higher version that does not load into pkg/ of the home path."""
    (home / "pkg").mkdir(exist_ok=True)
    write(home / "pkg" / name)
    return start()


def assert_falls_back_after_failed_load(engine, broken, error, lower):
    """The package `broken` in pkg/ failed to load with `error`, and the package file `lower` took its place."""
    assert re.search(rf"Failed to load pak '[^']*/pkg/{re.escape(broken)}': {re.escape(error)}; falling back to "
                     rf"'[^']*/{re.escape(lower)}'", engine.log), engine.log[-3000:]


@pytest.mark.parametrize("damage", BROKEN_MAPS)
def test_a_map_package_that_fails_to_load_gives_way_to_the_version_below(start, home, damage):
    error, write = BROKEN_MAPS[damage]
    engine = start_with_broken_download(start, home, "map-proving_9.hpk", write)
    enter_game(engine, "devmap proving")

    assert_falls_back_after_failed_load(engine, "map-proving_9.hpk", error, "map-proving_0.1.0.hpk")
    assert "Could not load map pak" not in engine.log
    paths = engine.run("listPaths")
    assert "map-proving_0.1.0" in paths and "map-proving_9" not in paths
    assert "map-proving_0.1.0" in engine.cvar("sv_paks")


def test_downloads_left_by_an_earlier_run_are_removed_at_start(start, home):
    # A package whose name holds a '/' is downloaded into a sub-directory of "pkg/".
    (home / "pkg/sub").mkdir(parents=True)
    left = [home / "pkg/foo_1.hpk.tmp", home / "pkg/map-bar_2.hpk.tmp", home / "pkg/sub/foo_1.hpk.tmp"]
    for path in left:
        path.write_bytes(bytes(4096))
    kept = [home / "pkg/notes.txt", home / "pkg/sub/keep_1.hpk"]
    for path in kept:
        path.write_text("mine")
    engine = start()

    for path in left:
        assert not path.exists()
        name = re.escape(str(path.relative_to(home)))
        assert re.search(rf"Removed the unfinished download '[^']*/{name}'", engine.log), engine.log[-3000:]
    for path in kept:
        assert path.exists()

    # A second start only hands its commands to the running engine, and must leave the new download alone.
    path = home / "pkg/baz_1.hpk.tmp"
    path.write_bytes(bytes(16))
    assert start("+echo", "handed over", wait=False).wait_for_exit() == 0
    engine.wait_for("^handed over")
    assert path.exists()
