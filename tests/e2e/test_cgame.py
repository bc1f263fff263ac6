"""The stand-in client module in the real program: every kind of module, what a run leaves behind, the voice link."""
import os
import struct
import subprocess
from pathlib import Path

import pytest
from PIL import Image, ImageChops, ImageStat

from harness import wait_until


def enter_game(engine, command="devmap proving"):
    engine.send(f'set activeAction "echo game is active"; {command}')
    engine.wait_for("^game is active")


def screenshot(engine, name):
    engine.run(f"delay 2f screenshotPNG {name}", frames=4)
    return Image.open(engine.home / f"screenshots/vostrel-{name}.png").convert("RGB")


@pytest.mark.parametrize("command, kind", [("map", 0), ("devmap", 0), ("devmap", 1), ("devmap", 2), ("devmap", 3)])
def test_every_kind_of_module_shows_the_world(start, command, kind):
    engine = start(cvars={"vm.cgame.type": kind})
    before_game = len(engine.log)
    enter_game(engine, f"{command} proving")
    assert engine.cvar("vm.cgame.type") == str(kind)
    assert engine.cvar("activeAction") == ""

    red, _, blue = screenshot(engine, "spawn").getpixel((320, 10))
    assert blue > 150 and blue >= red, "the sky"
    assert "Warn:" not in engine.log[before_game:]
    engine.quit()


def test_camera_and_frozen_time_repeat_a_picture(start):
    engine = start(cvars={"cg_drawHud": 0})
    enter_game(engine)
    engine.run("camera 60 -140 100 0 0; freezetime 4000")
    first = screenshot(engine, "first")
    engine.run("freezetime 4700")
    assert ImageChops.difference(first, screenshot(engine, "later")).getbbox()
    engine.run("freezetime 4000")
    assert max(ImageStat.Stat(ImageChops.difference(first, screenshot(engine, "again"))).mean) < 0.1


def test_the_menu_disconnects_and_plays_again(start):
    engine = start()
    enter_game(engine)

    def press(*keys):
        for key in keys:
            subprocess.run(["xdotool", "key", key], check=True)
            engine.wait_frames(3)

    subprocess.run(["xdotool", "mousemove", "960", "320"], check=True)
    engine.wait_frames(5)
    press("Escape", "Down", "Return")
    engine.wait_for("Server Shutdown")
    engine.run('set activeAction "echo playing again"', frames=3)
    press("Return")
    engine.wait_for("^playing again")


def children(engine):
    return Path(f"/proc/{engine.process.pid}/task/{engine.process.pid}/children").read_text().split()


def kill_module(engine, name):
    os.kill(next(int(pid) for pid in children(engine) if name in Path(f"/proc/{pid}/cmdline").read_bytes()), 9)
    engine.wait_for("Server Shutdown")


def test_the_menu_says_why_a_game_ended(start):
    def shows_a_reason(name):
        return any(red > blue + 60 for red, _, blue in screenshot(engine, name).getdata())

    engine = start()
    assert not shows_a_reason("start")
    enter_game(engine)
    kill_module(engine, b"sgame-x86")
    assert shows_a_reason("crash")
    enter_game(engine)
    engine.run("disconnect")
    assert not shows_a_reason("disconnect")


def test_nothing_is_left_over(start):
    engine = start()

    def resources():
        engine.run("disconnect", frames=3)
        return len(os.listdir(f"/proc/{engine.process.pid}/fd")), len(children(engine))

    enter_game(engine)
    before = resources()
    for ending in ("disconnect", "vid_restart", "kill", "kill"):
        enter_game(engine)
        if ending == "kill":
            kill_module(engine, b"cgame-x86")
        elif ending == "vid_restart":
            enter_game(engine, ending)
        assert resources() == before and before[1] == 1, ending


def test_voice_link(start):
    link = Path(f"/dev/shm/MumbleLink.{os.getuid()}")
    if link.exists():
        pytest.fail(f"{link} exists; the test will not take it from a running voice application")
    try:
        link.write_bytes(b"\xff" * 10579)
        engine = start(cvars={"cl_useMumble": 1, "cl_mumbleScale": 0.5})
        enter_game(engine)
        engine.wait_frames()
        assert "Linking to Mumble application failed" in engine.log

        link.write_bytes(b"\xff" * 10580)
        enter_game(engine)
        record = wait_until(lambda: (data := link.read_bytes())[:4] == struct.pack("<I", 2) and data, "an update")
        x, height, y, *front = struct.unpack_from("<6f", record, 8)
        spawn_points = {(-200, -48): (0.94, 0, 0.34), (-48, 80): (-0.77, 0, -0.64), (-64, -112): (0.5, 0, 0.87),
                        (-200, 80): (0.98, 0, -0.17)}
        assert front == pytest.approx(spawn_points[x, y], abs=0.01) and height == pytest.approx(12, abs=1)
        assert struct.unpack_from("<3f", record, 32) == pytest.approx((0, 1, 0))
        assert record[44:1068].decode("utf-32-le").rstrip("\0") == "Vostrel"
        assert record[1080:1104] == record[20:44] and not any(record[1104:])
        assert "Unlinking from Mumble application" in engine.run("disconnect", frames=2)
    finally:
        link.unlink()


def test_the_mirror_shows_the_hall(start):
    engine = start(cvars={"cg_drawHud": 0})
    enter_game(engine)
    engine.run("camera 640 200 76 0 90; freezetime 4000; r_clear 1")
    mirrored = screenshot(engine, "mirrored").crop((220, 160, 420, 320))
    engine.run("r_noportals 1")
    blind = screenshot(engine, "blind").crop((220, 160, 420, 320))
    assert max(ImageStat.Stat(blind).stddev) < 5
    assert min(ImageStat.Stat(mirrored).stddev) > 20
    engine.quit()
