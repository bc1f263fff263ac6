"""A window or GL context that no driver gives, asked for by a package's configuration or by the player's own, falls
back to the plain one for the run, and the player's own settings stay in the player's files."""
import re
import subprocess

import pytest

from harness import DEFAULT_CVARS
from test_start_guard import assert_in_game_on, newer_package, records

# Each asks for a window or a context that the test's X server and driver refuse.
REFUSED = {
    "too large a window": {"r_mode": "-1", "r_customwidth": "40000", "r_customheight": "40000"},
    "too new an OpenGL": {"r_glMajorVersion": "99"},
}

FALLBACK = r"Setting r_mode -?\d+ failed, falling back on r_mode 3"


def cvars_for(settings):
    """The harness's own window size would hide the size under test."""
    return {name: None for name in settings if name in DEFAULT_CVARS}


def configuration(settings, command):
    return "".join(f"{command} {name} {value}\n" for name, value in settings.items())


def saved_settings(home, settings):
    """The lines of config/autogen.cfg that set the cvars named, by name."""
    text = (home / "config/autogen.cfg").read_text()
    return {name: re.search(rf"^seta {name} (.*)$", text, re.M | re.I) for name in settings}


def assert_fell_back(engine, settings):
    warning = re.search(rf"^\^3Warn: {FALLBACK}[^\n]*$", engine.log, re.M)
    assert warning, engine.log[-3000:]
    for name, value in settings.items():
        assert f"{name} {value}" in warning[0], warning[0]
    assert engine.cvar("r_customwidth") == "640" and engine.cvar("r_customheight") == "480"


# A package's window too large for any driver is larger than the display too, and takes the display's size instead
# (test_window_fits_display.py).
@pytest.mark.parametrize("refused", [name for name in REFUSED if name != "too large a window"])
def test_a_window_that_a_packages_configuration_asks_for_and_cannot_have_falls_back(start, home, refused):
    settings = REFUSED[refused]
    newer_package(home, configuration(settings, "set"))
    for _ in range(2):
        engine = start(cvars=cvars_for(settings))
        assert_fell_back(engine, settings)
        assert_in_game_on(engine, "99")
        engine.quit()
    assert records(home, "proven") == ["vostrel_99.hpk"] and records(home, "given-up") == []

    (home / "pkg/vostrel_99.hpk").unlink()
    engine = start(cvars=cvars_for(settings))
    assert_in_game_on(engine, "0.1.0")
    engine.quit()


@pytest.mark.parametrize("refused", REFUSED)
def test_a_window_that_the_players_own_settings_ask_for_and_cannot_have_falls_back_and_stays_theirs(
        start, home, refused):
    settings = REFUSED[refused]
    (home / "config/autogen.cfg").write_text(configuration(settings, "seta"))
    for _ in range(2):
        engine = start(cvars=cvars_for(settings))
        assert_fell_back(engine, settings)
        assert_in_game_on(engine, "0.1.0")
        engine.quit()
        saved = saved_settings(home, settings)
        assert all(saved[name] and saved[name][1] == value for name, value in settings.items()), saved


def resize_window(engine, size, to):
    windows = subprocess.check_output(["xwininfo", "-root", "-children"], text=True)
    window = re.search(r'(0x[0-9a-f]+) "Vostrel".* %dx%d' % size, windows)[1]
    subprocess.run(["xdotool", "windowsize", "--sync", window, *map(str, to)], check=True)
    engine.wait_frames(5)


@pytest.mark.parametrize("players_size, window, saved", [
    ("40000 40000", (640, 480), "40000 40000"),  # the fallback's window, which is not the player's to resize
    ("1024 768", (1024, 768), "800 600"),
])
def test_a_resize_of_the_window_is_saved_only_as_the_players_own(start, home, players_size, window, saved):
    width, height = players_size.split()
    (home / "config/autogen.cfg").write_text(
        f"seta r_allowResize 1\nseta r_mode -1\nseta r_customwidth {width}\nseta r_customheight {height}\n")
    engine = start(cvars=cvars_for(REFUSED["too large a window"]))
    resize_window(engine, window, (800, 600))
    engine.run("seta r_gamma 1.2", frames=5)
    engine.quit()
    found = saved_settings(home, ["r_customwidth", "r_customheight", "r_mode"])
    assert f"{found['r_customwidth'][1]} {found['r_customheight'][1]}" == saved and found["r_mode"][1] == "-1"


def test_a_fallback_that_fails_too_is_a_start_without_a_display(start, home):
    newer_package(home, configuration(REFUSED["too new an OpenGL"], "set"))
    failed = start(wait=False, env={"SDL_VIDEODRIVER": "nowhere"})
    assert failed.wait_for_exit() == 1
    assert re.search(FALLBACK, failed.log) and "Couldn't load a renderer" in failed.log, failed.log[-3000:]
    assert records(home, "tried") == [] and records(home, "given-up") == []
