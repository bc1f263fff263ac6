"""A newer base package whose server module fails to start gives way, at the local map start, to the version below."""
import random
import re
import struct

import pytest

from test_package_fallback import copy_package, enter_game, real_package


def static_program(code):
    """A static x86-64 Linux executable of one loaded segment, which runs `code` from its first byte."""
    base = 0x400000
    headers = 64 + 56
    size = headers + len(code)
    elf = struct.pack("<4s5B7xHHIQQQIHHHHHH", b"\x7fELF", 2, 1, 1, 0, 0,  # 64-bit, little-endian, System V
                      2, 0x3e, 1, base + headers, 64, 0, 0, 64, 56, 1, 0, 0, 0)  # executable for x86-64
    segment = struct.pack("<IIQQQQQQ", 1, 5, 0, base, base, size, size, 0x1000)  # loaded, readable and executable
    return elf + segment + code


EXIT = bytes.fromhex("b8e7000000" "31ff" "0f05")  # exit_group(0)
# A read of one byte from the module's socket, on which the engine sends nothing until the module greets it.
READ_SOCKET = bytes.fromhex("bf64000000" "4889e6" "ba01000000" "31c0" "0f05")

BROKEN_MODULES = {
    "random bytes": random.Random(99).randbytes(200000),
    "ends at once": static_program(EXIT),
    "falls silent": static_program(READ_SOCKET + EXIT),
}

FALLBACK = r"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': [^\n]+; falling back to '[^']*/vostrel_0\.1\.0\.hpk'"


@pytest.mark.parametrize("command", ["devmap proving", "map proving"])
@pytest.mark.parametrize("module", BROKEN_MODULES)
def test_a_base_package_whose_server_module_fails_gives_way_at_the_map_start(start, home, module, command):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {"sgame-x86_64.nexe": BROKEN_MODULES[module]})
    engine = start()
    assert "falling back" not in engine.log  # the client's start does not run the server module
    assert "/pkg/vostrel_99.hpk" in engine.run("which default.cfg")

    enter_game(engine, command)
    assert re.search(FALLBACK, engine.log), engine.log[-3000:]
    paks = engine.cvar("sv_paks")
    assert "vostrel_0.1.0" in paks and "vostrel_99" not in paks
    # The local client runs on the server's list: the client module that it started comes from the same package.
    assert "/vostrel_0.1.0.hpk" in engine.run("which cgame-x86_64.nexe")

    engine.run("disconnect", frames=2)
    assert "/vostrel_0.1.0.hpk" in engine.run("which default.cfg")
    enter_game(engine, "devmap proving")
    assert len(re.findall(FALLBACK, engine.log)) == 1
    assert "vostrel_99" not in engine.cvar("sv_paks")
    engine.quit()


def copy_base_versions(home, versions, broken_from):
    """Writes mybase_<version>.hpk for each version; those from `broken_from` up have a server module that ends."""
    for version in versions:
        broken = {"sgame-x86_64.nexe": BROKEN_MODULES["ends at once"]} if version >= broken_from else {}
        copy_package(real_package("vostrel"), home / f"pkg/mybase_{version}.hpk", broken)


def test_the_map_start_falls_back_past_each_broken_version(start, home):
    copy_base_versions(home, [1, 2, 3], broken_from=2)
    engine = start(cvars={"fs_basepak": "mybase"})

    enter_game(engine, "devmap proving")
    for given_up, replacement in [(3, 2), (2, 1)]:
        assert re.search(rf"Failed to start with pak '[^']*/pkg/mybase_{given_up}\.hpk': [^\n]+; falling back to "
                         rf"'[^']*/pkg/mybase_{replacement}\.hpk'", engine.log), engine.log[-3000:]
    assert "mybase_1_" in engine.cvar("sv_paks")
    engine.quit()


# Each failure is a drop, and a run of drops in quick succession would otherwise be taken for a loop and end the process.
def test_a_chain_of_fallbacks_is_not_taken_for_a_loop_of_drops(start, home):
    copy_base_versions(home, [1, 2, 3, 4, 5, 6], broken_from=2)
    engine = start(cvars={"fs_basepak": "mybase"})

    enter_game(engine, "devmap proving")
    assert len(re.findall(r"Failed to start with pak '[^']*/pkg/mybase_\d\.hpk'", engine.log)) == 5, engine.log[-3000:]
    assert "mybase_1_" in engine.cvar("sv_paks")
    engine.quit()


def test_a_map_start_that_fails_on_the_lowest_version_too_gives_the_others_back(start, home):
    copy_base_versions(home, [2, 3], broken_from=2)
    engine = start(cvars={"fs_basepak": "mybase"})

    engine.send("devmap proving")
    engine.wait_for("Server Shutdown")
    engine.wait_frames(2)
    assert engine.cvar("sv_running") == "0"
    assert re.search(r"Failed to start with pak '[^']*/pkg/mybase_3\.hpk'", engine.log), engine.log[-3000:]
    # Without it the start failed too, so it was not known to be the cause.
    assert re.search(r"Giving back pak '[^']*/pkg/mybase_3\.hpk': the start failed without it too", engine.log)
    assert "/pkg/mybase_3.hpk" in engine.run("which default.cfg")
    engine.quit()


def test_without_a_lower_version_the_map_start_fails_and_the_engine_stays(start, home):
    copy_package(real_package("vostrel"), home / "pkg/mybase_1.hpk",
                 {"sgame-x86_64.nexe": BROKEN_MODULES["ends at once"]})
    engine = start(cvars={"fs_basepak": "mybase"})

    engine.send("devmap proving")
    engine.wait_for("Server Shutdown")
    engine.wait_frames(2)
    assert engine.cvar("sv_running") == "0"
    assert "falling back" not in engine.log
    assert "/pkg/mybase_1.hpk" in engine.run("which default.cfg")
    engine.quit()
