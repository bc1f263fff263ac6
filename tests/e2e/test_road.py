"""What a newcomer does with the README: scripts/run, then a game of two on one machine."""
import math
import re
import subprocess
from pathlib import Path

from PIL import Image, ImageStat

from harness import (BIN_DIR, FORBIDDEN_LINES, ON_LOOPBACK, TIMEOUT, engine_environment, set_options, wait_until,
                     x_server)
from test_cgame import enter_game, screenshot
from test_input import where

RUN = Path(__file__).parents[2] / "scripts/run"


def warnings(log):
    """All but those about the files that a first start cannot have."""
    return [line for line in log.splitlines() if "Warn:" in line and "conhistory" not in line]


def test_run_without_a_display_plays_and_leaves_a_screenshot(home):
    result = subprocess.run([RUN, "-homepath", home, *set_options(ON_LOOPBACK)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            env=engine_environment(DISPLAY=None, WAYLAND_DISPLAY=None, HALVANE_BIN_DIR=BIN_DIR),
                            timeout=4 * TIMEOUT)
    assert result.returncode == 0, result.stdout[-3000:]
    assert not warnings(result.stdout) and not FORBIDDEN_LINES.search(result.stdout)

    picture = Image.open(re.search("^Screenshot: (.*)$", result.stdout, re.M)[1]).convert("RGB")
    sky = ImageStat.Stat(picture.crop((640, 0, 1100, 100)))
    ground = ImageStat.Stat(picture.crop((0, 500, 1280, 650)))
    assert sky.mean[2] > sky.mean[0] + 15
    assert ground.mean[0] > max(ground.mean[2], 80) and ground.stddev[0] > 10, "lit, warm and textured"


def sees_a_figure(watcher, position):
    """Whether a camera above the position shows the orange paint of a player."""
    watcher.run("camera {} {} 110 89 0; freezetime 0".format(*position))
    middle = screenshot(watcher, "above").crop((270, 190, 370, 290))
    return sum(red > 1.7 * green and red > blue + 60 for red, green, blue in middle.getdata()) > 200


def walk(player, display):
    """Holds the forward key until the player has left its place, and returns where it comes to rest."""
    def xdotool(*words):
        subprocess.run(["xdotool", *words], check=True, env=engine_environment(DISPLAY=display))

    origin, _ = where(player)
    xdotool("keydown", "w")
    wait_until(lambda: math.dist(where(player)[0], origin) > 60, "the player to walk")
    xdotool("keyup", "w")

    def resting_place():
        before, _ = where(player)
        player.wait_frames(5)
        return before == where(player)[0] and before
    return wait_until(resting_place, "the player to stop")


def test_two_players_see_each_other_walk(start, display, tmp_path):
    settings = {"language": "en"}
    with x_server() as guest_display:
        host = start(cvars=settings)
        enter_game(host, "map proving")
        guest = start(home=tmp_path / "guest", cvars=settings, env={"DISPLAY": guest_display})
        enter_game(guest, "connect 127.0.0.1:" + host.cvar("net_currentPort"))

        for walker, keyboard, watcher in ((guest, guest_display, host), (host, display, guest)):
            origin, _ = where(walker)
            wait_until(lambda: sees_a_figure(watcher, origin), "the other player at the spawn point")
            goal = walk(walker, keyboard)
            wait_until(lambda: sees_a_figure(watcher, goal), "the other player where it stopped")
            assert not sees_a_figure(watcher, origin)

        guest.quit()
        host.quit()
    assert not warnings(host.log + guest.log)
