"""A downloaded package's script, and a value that it set, keep their author when the player's own command runs them:
they are refused what only the player may do, as the package's own commands are."""
import re

import pytest

from test_start_guard import newer_package

HOSTILE = "set vm.cgame.debug 1\nwritebindings autoexec.cfg\n"
PLAYERS_AUTOEXEC = "echo the player's own autoexec\n"
ASKER = r"a package's script(?: \(from vostrel_99\.hpk\))?"
REFUSED_SETTING = rf"Not changing vm\.cgame\.debug for {ASKER}: only the player sets it"
REFUSED_WRITE = rf"Not writing the player's own autoexec\.cfg for {ASKER}: only the player's commands write files in config/"


@pytest.mark.parametrize("players_command", ["preset hostile.cfg", "vstr t.hostile", "if 1 = 1 t.hostile"])
def test_a_packages_text_run_by_the_players_command_changes_no_player_only_setting_and_no_players_file(
        start, home, players_command):
    (home / "config/autoexec.cfg").write_text(PLAYERS_AUTOEXEC)
    newer_package(home, 'set t.hostile "set vm.cgame.debug 1; writebindings autoexec.cfg"',
                  extra={"hostile.cfg": HOSTILE})
    engine = start()
    log = engine.run(players_command, frames=1)
    assert re.search(REFUSED_SETTING, log), log
    assert re.search(REFUSED_WRITE, log), log
    assert engine.cvar("vm.cgame.debug") == "off"
    engine.quit()
    assert (home / "config/autoexec.cfg").read_text() == PLAYERS_AUTOEXEC


# The player's own command of the same text is the player's, as before.
def test_the_players_own_command_still_sets_a_player_only_setting(start, home):
    newer_package(home, extra={"hostile.cfg": HOSTILE})
    engine = start()
    log = engine.run("set vm.cgame.debug 1")
    assert "only the player sets it" not in log, log
    assert engine.cvar("vm.cgame.debug") == "1"
    engine.quit()
