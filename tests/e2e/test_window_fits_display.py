"""A window larger than the display is the player's choice alone: what a package saved opens at the display's size
(the test's X server has 1920 by 1080), with one warning, and the size in use is saved as the package's, so that
deleting the package takes it away; the player's own size still holds. Only the player makes the window resizable, so a
window manager's resize of the package's window is never saved as the player's."""
import re

from test_app_package_changes import PACKAGE, record
from test_cgame import enter_game
from test_start_guard import newer_package

# The harness's window size stays off the command line, where it would be the player's, so that the package's shows.
PACKAGES_SIZE = {"r_mode": None, "r_customwidth": None, "r_customheight": None}
HUGE_WINDOW = "seta r_mode -1\nseta r_customwidth 8192\nseta r_customheight 8192\nseta r_allowResize 1"


def window_sizes(log):
    return re.findall(r"^ (\d+) (\d+)$", log, re.M)


def saved(home, name):
    line = re.search(rf"^seta {name} (.*)$", (home / "config/autogen.cfg").read_text(), re.M | re.I)
    return line and line[1]


def test_a_packages_huge_window_fits_the_display_and_leaves_with_the_package(start, home):
    newer_package(home, HUGE_WINDOW)
    # At the next start the package's saved size is the fitted one.
    for warned in [1, 0]:
        engine = start(cvars=PACKAGES_SIZE)
        enter_game(engine)
        assert window_sizes(engine.log) == [("1920", "1080")], engine.log[-3000:]
        warnings = re.findall(r"^.*Warn: Fitting the window of 8192x8192 to 1920x1080 for .*vostrel_99\.hpk.*$",
                              engine.log, re.M)
        assert len(warnings) == warned, engine.log[-3000:]
        assert engine.cvar("r_allowResize") == "0"
        engine.wait_frames(2)
        engine.quit()
        for name, value in [("r_customwidth", "1920"), ("r_customheight", "1080")]:
            assert saved(home, name) == value, (home / "config/autogen.cfg").read_text()
            assert re.search(rf"^.*\b{name}\b.*$", record(home), re.M | re.I), record(home)

    (home / PACKAGE).unlink()
    engine = start(cvars=PACKAGES_SIZE)
    engine.wait_frames(2)
    engine.quit()
    # What is left is what a profile that never had the package saves: the engine records the size of the mode it
    # opened, the display's, as its own, and the package's mode and resizing are gone.
    (home.parent / "fresh/config").mkdir(parents=True)
    fresh = start(cvars=PACKAGES_SIZE, home=home.parent / "fresh")
    fresh.wait_frames(2)
    fresh.quit()
    for name in ["r_mode", "r_customwidth", "r_customheight", "r_allowResize"]:
        assert saved(home, name) == saved(home.parent / "fresh", name), (home / "config/autogen.cfg").read_text()
    assert not re.search(r"\br_(mode|custom|allowResize)", record(home), re.I), record(home)


def test_the_players_own_large_window_stays_the_players(start, home):
    (home / "config/autogen.cfg").write_text("seta r_mode -1\nseta r_customwidth 2400\nseta r_customheight 1200\n")
    newer_package(home, "seta r_customheight 8192")
    engine = start(cvars=PACKAGES_SIZE)
    engine.wait_frames(2)
    assert window_sizes(engine.log) == [("2400", "1200")], engine.log[-3000:]
    assert "Fitting the window" not in engine.log
    engine.quit()
    assert saved(home, "r_customwidth") == "2400" and saved(home, "r_customheight") == "1200"
