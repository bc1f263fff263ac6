"""A downloaded package's binding, pressed by the player in the same run, runs as the package's: what only the player
may change stays refused, with a warning that names the package."""
import re
import subprocess

import pytest

from harness import wait_until
from test_start_guard import newer_package

REFUSED = r"Warn: Not changing vm\.cgame\.debug for a package's script \(from \S*vostrel_99\.hpk\)"
BINDING = 'bind F9 "set vm.cgame.debug 1; set t.pressed 1"'


def press(engine, key):
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(engine.process.pid)], check=True,
                            capture_output=True, text=True).stdout.split()[-1]
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", key], check=True)
    engine.wait_frames(5)


@pytest.mark.parametrize("configuration", [BINDING, f"delay 1f {BINDING}"], ids=["saved", "past the boundary"])
def test_a_downloaded_packages_binding_runs_as_the_packages(start, home, configuration):
    newer_package(home, configuration)
    engine = start("+devmap", "proving")
    wait_until(lambda: re.search(r"^state: 8", engine.run("clientinfo"), re.M), "the game to begin")
    press(engine, "F9")
    assert engine.cvar("t.pressed") == "1"
    assert engine.cvar("vm.cgame.debug") == "off"
    assert re.search(REFUSED, engine.log)
