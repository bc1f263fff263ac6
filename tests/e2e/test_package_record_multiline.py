"""A saved value or binding that holds line feeds is one command over several lines of the player's file, and the record
of what downloaded packages changed reads it so: whatever a package makes a line of it read like, after the package is
deleted the player's settings and bindings are as they were, and nothing of the value runs."""
import re

import pytest

from harness import wait_until
from test_app_package_changes import PACKAGE, record
from test_client_server_owners import type_in_console
from test_package_record_hand_edits import module_in_game, with_package
from test_package_record_order import blocked
from test_package_record_rooms import CONSOLE_KEYS
from test_player_files import bindings
from test_players_files_owners import CONSOLE_COMMAND, in_game
from test_start_guard import newer_package

PLAYERS_SETTINGS = "seta m_yaw 0.03\n"
PLAYERS_BINDINGS = 'unbindall\nbind g "echo mine-g"\n'


def escaped(value):
    """As the engine's writer escapes a value that holds white space: quoted, with a backslash before each double quote,
    dollar sign, backslash and line feed, so that the value is one argument of one command."""
    return '"' + re.sub(r'(["$\\\n])', r"\\\1", value) + '"'


# Saved after the package's own m_yaw and cl_consoleKeys, so its lines come after theirs in the file.
SHADOW = "seta zz_shadow " + escaped("shadow\nseta m_yaw 0.077\nseta cl_consoleKeys hw:F12")
SHADOW_G = "bind z " + escaped("echo z\nbind g echo-shadow-g")


def players_file(home, name):
    """The file as it is on disk, carriage returns included."""
    return (home / "config" / name).read_bytes().decode()


def module_runs(module, commands, saved):
    """Has the package's module run the commands, and waits until `saved` finds them in the player's files."""
    module.tell(CONSOLE_COMMAND, commands)
    wait_until(saved, f"the saved lines of {commands!r}")


def settings_hold(home, *lines):
    return lambda: all(line + "\n" in players_file(home, "autogen.cfg") for line in lines)


def deletion_start(start, home):
    (home / PACKAGE).unlink()
    return start(home=home)


def shadowed_by_module(start, home):
    with_package(home)
    with module_in_game(start, home) as module:
        module_runs(module, "seta m_yaw 0.077; seta cl_consoleKeys hw:F12",
                    settings_hold(home, "seta m_yaw 0.077", "seta cl_consoleKeys hw:F12"))
        module_runs(module, SHADOW, settings_hold(home, SHADOW))


def shadowed_by_default_cfg(start, home):
    """The package's default.cfg runs before the player's file, whose m_yaw wins; the player has no cl_consoleKeys."""
    newer_package(home, f"seta m_yaw 0.077\nseta cl_consoleKeys hw:F12\n{SHADOW}")
    start(home=home).quit()
    assert settings_hold(home, "seta cl_consoleKeys hw:F12", SHADOW)(), players_file(home, "autogen.cfg")


@pytest.mark.parametrize("shadowed", [shadowed_by_module, shadowed_by_default_cfg], ids=["module", "default.cfg"])
def test_a_value_whose_lines_read_as_the_packages_settings_leaves_the_player_the_settings_and_console(start, home,
                                                                                                       shadowed):
    (home / "config/autogen.cfg").write_text(PLAYERS_SETTINGS)
    shadowed(start, home)

    engine = deletion_start(start, home)
    assert engine.cvar("m_yaw") == "0.03"
    assert engine.cvar("cl_consoleKeys") == CONSOLE_KEYS
    in_game(engine)
    type_in_console(engine, "/echo typed-after-the-console-key")
    engine.wait_for("^typed-after-the-console-key")
    engine.quit()
    settings = players_file(home, "autogen.cfg")
    assert PLAYERS_SETTINGS in settings and "cl_consoleKeys" not in settings and "zz_shadow" not in settings, settings
    assert record(home) == ""


def test_a_binding_whose_second_line_reads_as_the_packages_g_leaves_the_player_g(start, home):
    (home / "config/keybindings.cfg").write_text(PLAYERS_BINDINGS)
    with_package(home)
    with module_in_game(start, home) as module:
        module_runs(module, 'bind g "echo pkg-g"',
                    lambda: 'bind       hw:g "echo pkg-g"\n' in players_file(home, "keybindings.cfg"))
        module_runs(module, SHADOW_G, lambda: "bind g echo-shadow-g" in players_file(home, "keybindings.cfg"))

    engine = deletion_start(start, home)
    found = bindings(engine)
    assert "hw:g → echo mine-g" in found and not any(binding.startswith("hw:z ") for binding in found), sorted(found)
    engine.quit()
    saved = players_file(home, "keybindings.cfg")
    assert 'bind       hw:g "echo mine-g"\n' in saved and "hw:z" not in saved and "shadow" not in saved, saved
    assert record(home) == ""


# Each line feed in another place: within, last, alone, after a carriage return, and beside what else is escaped.
NEW_VALUES = {
    "t.two_lines": "one\ntwo",
    "t.line_feed_last": "one\n",
    "t.line_feed_alone": "\n",
    "t.carriage_return": "one\r\ntwo",
    "t.quotes_and_comments": 'say "hi";\n// not a comment\n/* nor this',
    "t.backslashes_and_dollars": "a\\\n$b$\\",
}


def test_a_modules_new_settings_with_line_feeds_go_with_its_package(start, home):
    (home / "config/autogen.cfg").write_text(PLAYERS_SETTINGS)
    with_package(home)
    lines = [f"seta {name} {escaped(value)}" for name, value in NEW_VALUES.items()]
    with module_in_game(start, home) as module:
        module_runs(module, "; ".join(lines), settings_hold(home, *lines))

    engine = deletion_start(start, home)
    assert {name: engine.cvar(name) for name in NEW_VALUES} == dict.fromkeys(NEW_VALUES, "")
    engine.quit()
    settings = players_file(home, "autogen.cfg")
    assert PLAYERS_SETTINGS in settings and not any(name in settings for name in NEW_VALUES), settings
    assert record(home) == ""


# A player-only setting and an echo on a line of the module's value, as a line of the player's file would read.
RAN = "ran-the-modules-value"
HOSTILE_M_YAW = "seta m_yaw " + escaped(f"0.077\nseta vm.cgame.debug 1;seta developer 1;echo {RAN}\n")
M_YAW_UNKNOWN = re.compile(r"^setting 0 m_yaw \S+ module existed =0\.03 \?$", re.M)


def test_a_value_left_unknown_by_a_failed_write_runs_nothing_of_it_after_the_deletion(start, home):
    (home / "config/autogen.cfg").write_text(PLAYERS_SETTINGS)
    with_package(home)
    with module_in_game(start, home) as module:
        players = {name: module.engine.cvar(name) for name in ("vm.cgame.debug", "developer")}
        module_runs(module, HOSTILE_M_YAW, settings_hold(home, HOSTILE_M_YAW))
        # The file keeps the value written, while the record holds its line unknown: the next write failed.
        blocker = blocked(home, "autogen.cfg")
        module_runs(module, "seta m_yaw 0.05", lambda: M_YAW_UNKNOWN.search(record(home)))
    blocker.rmdir()
    assert settings_hold(home, HOSTILE_M_YAW)() and M_YAW_UNKNOWN.search(record(home)), record(home)

    engine = deletion_start(start, home)
    assert RAN not in engine.log, engine.log[-3000:]
    assert engine.cvar("m_yaw") == "0.03"
    assert {name: engine.cvar(name) for name in players} == players
    engine.quit()
    settings = players_file(home, "autogen.cfg")
    assert PLAYERS_SETTINGS in settings and not re.search(r"vm\.cgame\.debug|developer|" + RAN, settings), settings
    assert record(home) == ""
