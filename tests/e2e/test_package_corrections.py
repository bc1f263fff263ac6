"""The engine's corrections of a downloaded package's values are the package's: saved corrected while the package is
there and put back when it is deleted, as its own lines are; a value that held for this run only is corrected for this
run only, and the player's saved line stays."""
import re

from test_app_package_changes import PACKAGE, record
from test_cgame import enter_game
from test_start_guard import newer_package

# Out of range for the renderer (cg_shadows, r_lightScissors, r_swapInterval at the first frame), for the server
# (sv_maxclients at the map's start), for the client (cl_packetdup at each packet) and for the input (in_joystickNo,
# where the test's display has no joystick); the harness's command line sets none of them.
CORRECTED = {"cg_shadows": ("99", 6), "r_lightScissors": ("7", 2), "r_swapInterval": ("5", 1),
             "sv_maxclients": ("999", 64), "cl_packetdup": ("99", 5), "in_joystickNo": ("9", 0)}
# What the package sets besides, for a correction to be made at all.
MAKING_CORRECTIONS = "seta in_joystick 1\n"


def saved(home, name):
    line = re.search(rf"^seta {name} (.*)$", (home / "config/autogen.cfg").read_text(), re.M | re.I)
    return line and line[1]


def test_corrections_of_a_packages_saved_values_are_saved_as_the_packages_and_leave_with_it(start, home):
    lines = "".join(f"seta {name} {value}\n" for name, (value, _) in CORRECTED.items())
    newer_package(home, MAKING_CORRECTIONS + lines)
    for _ in range(2):
        engine = start()
        enter_game(engine)
        for name, (_, corrected) in CORRECTED.items():
            assert float(engine.cvar(name)) == corrected, name
        engine.quit()
        for name, (_, corrected) in CORRECTED.items():
            assert float(saved(home, name)) == corrected, (home / "config/autogen.cfg").read_text()
            assert re.search(rf"\b{name}\b", record(home), re.I), record(home)

    (home / PACKAGE).unlink()
    engine = start()
    engine.wait_frames(2)
    engine.quit()
    for name in CORRECTED:
        assert saved(home, name) is None, (home / "config/autogen.cfg").read_text()


def test_a_correction_of_a_value_for_this_run_only_leaves_the_players_saved_line(start, home):
    (home / "config/autogen.cfg").write_text("seta r_swapInterval 0\n")
    # Past the player's files a package's change holds for this run only.
    newer_package(home, "delay 1f set r_swapInterval 7")
    engine = start()
    engine.wait_frames(5)
    assert engine.cvar("r_swapInterval") in ("1", "1.000000")
    engine.quit()
    assert saved(home, "r_swapInterval") == "0"
    assert "r_swapInterval" not in record(home)
