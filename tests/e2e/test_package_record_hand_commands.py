"""A package's command in the file of settings that the player's hand changed, as the record of what downloaded
packages changed reads it: one that the hand ended otherwise stays the package's, and is written back whole while the
record cannot be written, so that nothing of it runs into the next command; one that expands a cvar is the player's."""
import re

import pytest

from harness import wait_until
from test_app_package_changes import RECORD, record
from test_package_record_hand_edits import edit, module_in_game, with_package
from test_package_record_multiline import M_YAW_UNKNOWN, deletion_start, module_runs, players_file, settings_hold
from test_package_record_order import blocked

# The player's sensitivity, not its default, comes after m_yaw in the written file, which orders the settings by name.
PLAYERS_SETTINGS = "seta m_yaw 0.03\nseta sensitivity 7\n"
PACKAGES_M_YAW = "seta m_yaw 0.077\n"


def module_saves_m_yaw(module, home):
    module_runs(module, PACKAGES_M_YAW.strip(), settings_hold(home, PACKAGES_M_YAW.strip()))


def m_yaw_left_unknown(module, home):
    """The module's m_yaw saved, then a write of the file that fails, as a kill between the record's write and the
    file's would end it: the file holds the package's line, and the record the line unknown. Gives what fails it."""
    module_saves_m_yaw(module, home)
    blocker = blocked(home, "autogen.cfg")
    module_runs(module, "seta m_yaw 0.05", lambda: M_YAW_UNKNOWN.search(record(home)))
    return blocker


def m_yaw_by_hand(home, command):
    """The hand's command in place of the package's line; moved to the end of the file, when it ends no line."""
    edit(home, "autogen.cfg", PACKAGES_M_YAW, command if command.endswith("\n") else "")
    if not command.endswith("\n"):
        path = home / "config/autogen.cfg"
        path.write_text(path.read_text() + command)


def settings_named(text):
    return re.findall(r"seta (\S+)", text)


def by_hand(cases):
    """Runs the test for each command of a table of those that the player's hand writes for the package's line."""
    return pytest.mark.parametrize("command", cases.values(), ids=cases.keys())


def players_module_in_game(start, home):
    """The player's settings, and the package's module in a game."""
    (home / "config/autogen.cfg").write_text(PLAYERS_SETTINGS)
    with_package(home)
    return module_in_game(start, home)


# Written as the file has it, an unended one would take in the command that the writer puts after it, and one ended
# by ';' would share its line with that command: the file would no longer hold one command a line, as the writer
# writes it.
ENDED_BY_HAND = {
    "unended": "seta m_yaw 0.077",
    "with an open quote": 'seta m_yaw "0.077',
    "by ;": "seta m_yaw 0.077;",
}


@by_hand(ENDED_BY_HAND)
def test_a_packages_command_ended_otherwise_by_hand_is_kept_back_as_a_whole_line(start, home, command):
    with players_module_in_game(start, home) as module:
        engine = module.engine
        settings_blocker = m_yaw_left_unknown(module, home)
        # The file still holds the package's command, which the record no longer knows: the player edits it while the
        # game runs, and the record cannot be written when the file next can.
        m_yaw_by_hand(home, command)
        record_blocker = home / (RECORD + ".tmp")
        record_blocker.mkdir()
        module_runs(module, "seta t.more 1", lambda: "Couldn't write package-changes" in engine.log)
        settings_blocker.rmdir()
        wait_until(lambda: "Wrote autogen.cfg, which could not be written before." in engine.log,
                   "the file written once it could be")
        written = players_file(home, "autogen.cfg")
        # The file keeps the package's command as the record last written leaves it, and the rest as the run has it.
        kept = {name: engine.cvar(name) for name in settings_named(written)} | {"m_yaw": "0.077"}
    record_blocker.rmdir()
    assert kept["sensitivity"] == "7", kept

    engine = start(home=home)
    assert {name: engine.cvar(name) for name in kept} == kept, written
    engine.quit()

    engine = deletion_start(start, home)
    assert (engine.cvar("m_yaw"), engine.cvar("sensitivity")) == ("0.03", "7")
    engine.quit()
    assert PLAYERS_SETTINGS in players_file(home, "autogen.cfg"), players_file(home, "autogen.cfg")
    assert record(home) == ""
    # The command kept back was written as the writer writes one: a line of its own.
    assert PACKAGES_M_YAW in written.splitlines(keepends=True), written


def test_a_hand_edit_that_expands_a_cvar_in_a_line_left_unknown_stays_the_players(start, home):
    # The player's own setting comes before m_yaw in the file, so that the run has it when it expands it.
    (home / "config/autogen.cfg").write_text("seta hand.yaw 0.04\nseta m_yaw 0.03\n")
    with_package(home)
    with module_in_game(start, home) as module:
        blocker = m_yaw_left_unknown(module, home)
    blocker.rmdir()
    assert PACKAGES_M_YAW in players_file(home, "autogen.cfg") and M_YAW_UNKNOWN.search(record(home)), record(home)
    m_yaw_by_hand(home, "seta m_yaw $hand.yaw$\n")

    engine = deletion_start(start, home)
    assert engine.cvar("m_yaw") == "0.04"
    engine.quit()
    settings = players_file(home, "autogen.cfg")
    assert "seta hand.yaw 0.04\n" in settings and "seta m_yaw 0.04\n" in settings, settings
    assert record(home) == ""


# The same command as the package's line, ended otherwise, or written otherwise to the same effect.
REENDED = {
    "by ; before another": "seta m_yaw 0.077; echo by hand\n",
    "unended": "seta m_yaw 0.077",
    "quoted": 'seta  M_YAW "0.077"\n',
}


@by_hand(REENDED)
def test_the_packages_command_ended_otherwise_by_hand_stays_the_packages_past_a_start(start, home, command):
    with players_module_in_game(start, home) as module:
        module_saves_m_yaw(module, home)
    m_yaw_by_hand(home, command)
    start(home=home).quit()
    assert "setting 0 m_yaw " in record(home), record(home)

    engine = deletion_start(start, home)
    assert engine.cvar("m_yaw") == "0.03"
    engine.quit()
