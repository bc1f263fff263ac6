"""What a package's script changes past the player's configuration files holds for that run only, and a package can
neither keep the name of an engine command nor pass a quit off as nobody's."""
import re

import pytest

from test_connection import wait_until_active
from test_package_fallback import enter_game
from test_start_guard import FALLBACK, GIVEN_UP_FOR_GOOD, assert_in_game_on, newer_package, records

# The player's own settings, in the player's own file; the harness's own window settings stay off the command line,
# which would otherwise mask what the file holds.
PLAYERS_SETTINGS = {"r_mode": "-1", "r_customwidth": "640", "r_customheight": "480", "r_gamma": "1.3"}
FROM_THE_FILE = {name: None for name in ("r_mode", "r_customwidth", "r_customheight")}

# Each puts off, past the first frame, settings that would end every later start if they were saved: (what the
# package's default.cfg adds, a setting that shows it ran, its value).
PUT_OFF = {
    "a window size": ('set p "seta r_mode -1; seta r_customwidth 40000; seta r_customheight 40000; seta r_gamma 2.5"; '
                      "delay 1f vstr p", "r_customwidth", "40000"),
    "a GL version": ('set p "seta r_glMajorVersion 99; seta r_gamma 2.5"; delay 1f vstr p', "r_glMajorVersion", "99"),
}


def saved_settings(home):
    path = home / "config/autogen.cfg"
    return path.read_text() if path.exists() else ""


def write_players_settings(home):
    lines = [f"seta {name} {value}\n" for name, value in PLAYERS_SETTINGS.items()]
    (home / "config/autogen.cfg").write_text("".join(lines))


def assert_players_settings_kept(home):
    saved = saved_settings(home)
    for name, value in PLAYERS_SETTINGS.items():
        assert f"seta {name} {value}\n" in saved, saved
    assert "40000" not in saved and "r_glMajorVersion" not in saved and "2.5" not in saved, saved


# Also from a package that the run gives up at once: its script has run, but what it put off goes with it.
@pytest.mark.parametrize("given_up", [False, True], ids=["in use", "given up"])
@pytest.mark.parametrize("setting", PUT_OFF)
def test_what_a_package_puts_off_past_the_first_frame_is_not_saved_over_the_players_settings(
        start, home, setting, given_up):
    configuration, shown_by, value = PUT_OFF[setting]
    write_players_settings(home)
    newer_package(home, configuration, extra={"sound/null.wav": None} if given_up else None)
    in_use = "0.1.0" if given_up else "99"

    first = start(cvars=FROM_THE_FILE)
    first.wait_frames(3)
    if given_up:
        assert first.cvar(shown_by) != value and first.cvar("r_gamma") == "1.3", first.log[-3000:]
    else:
        assert first.cvar(shown_by) == value and first.cvar("r_gamma") == "2.5"
    first.quit()
    assert_players_settings_kept(home)

    second = start(cvars=FROM_THE_FILE)
    assert "Not starting with pak" not in second.log, second.log[-3000:]
    assert_in_game_on(second, in_use)
    second.quit()
    assert_players_settings_kept(home)

    (home / "pkg/vostrel_99.hpk").unlink()
    third = start(cvars=FROM_THE_FILE)
    assert_in_game_on(third, "0.1.0")
    third.quit()
    assert_players_settings_kept(home)


# The recommended settings come from a package's preset file, and are saved only when the player asks for them.
def test_the_recommended_settings_are_saved_when_the_player_asks_for_them(start, home):
    newer_package(home, "delay 1f setRecommended")
    first = start()
    first.wait_frames(2)
    assert "Found high quality video" in first.log
    first.quit()
    assert "r_FXAA" not in saved_settings(home)

    second = start()
    second.run("setRecommended", frames=2)
    second.quit()
    assert re.search(r"^seta r_FXAA 0$", saved_settings(home), re.M)


@pytest.fixture
def server(start, tmp_path):
    engine = start("+devmap", "proving", home=tmp_path / "host")
    wait_until_active(engine)
    return "127.0.0.1:" + engine.cvar("net_currentPort")


TAKEN_BACK = (r"Can't override a builtin function with {}: the command connect takes its name back from a package's "
              r"script")


# The name of a command that the engine registers after the package's configuration has run.
@pytest.mark.parametrize("taker, kind", [('alias connect "quit"', "an alias"), ("set connect 1", "a cvar")])
def test_an_engine_command_takes_back_its_name_from_a_packages_script(start, home, server, taker, kind):
    newer_package(home, taker)
    for start_number in range(2):
        client = start("+connect", server)
        wait_until_active(client)
        assert TAKEN_BACK.format(kind) in client.log
        client.run("unalias connect; disconnect")
        client.send("connect " + server)
        wait_until_active(client)
        client.quit()
        assert not re.search(r"^seta connect ", saved_settings(home), re.I | re.M)
        assert records(home, "proven") == ["vostrel_99.hpk"]


# A server's command comes only with the first map, after the archive has been written with the package's default.
def test_a_name_taken_back_at_the_first_map_leaves_the_players_settings_without_it(start, home):
    newer_package(home, "seta map_restart 1")
    first = start()
    first.wait_frames(2)
    assert re.search(r"^seta map_restart 1$", saved_settings(home), re.M)  # the package's default, saved
    enter_game(first, "devmap proving")
    assert TAKEN_BACK.replace("connect", "map_restart").format("a cvar") in first.log
    first.quit()
    assert "map_restart" not in saved_settings(home)

    (home / "pkg/vostrel_99.hpk").unlink()
    second = start()
    enter_game(second, "devmap proving")
    second.run("map_restart 0", frames=2)
    second.quit()
    assert "map_restart" not in saved_settings(home)


LOST_GAME = "The start ends as one that did not reach the game: a 'quit' from a package's script"


def test_a_quit_that_a_package_leaves_in_active_action_counts_against_it(start, home):
    newer_package(home, "set activeAction quit")
    first = start()
    first.send("devmap proving")
    assert first.wait_for_exit() == 0
    assert LOST_GAME in first.log, first.log[-3000:]
    assert records(home, "tried") == ["vostrel_99.hpk"] and records(home, "proven") == []

    for later in range(2):
        engine = start()
        assert re.search(FALLBACK if later == 0 else GIVEN_UP_FOR_GOOD, engine.log), engine.log[-3000:]
        assert_in_game_on(engine, "0.1.0")
        engine.quit()
        assert records(home, "given-up") == ["vostrel_99.hpk"]


# Set outside any command, as a module or the command line's -set does, it stays no one's: an ordinary quit.
def test_a_quit_in_active_action_from_the_command_line_is_no_ones(start, home):
    newer_package(home)
    engine = start(cvars={"activeAction": "quit"})
    engine.send("devmap proving")
    assert engine.wait_for_exit() == 0
    assert LOST_GAME not in engine.log
    assert records(home, "proven") == ["vostrel_99.hpk"]
