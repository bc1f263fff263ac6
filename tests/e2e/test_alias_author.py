"""A package's alias under the name of an engine setting runs as the package's when the player's own files run it,
and the setting takes its name back once it is registered."""
import re

import pytest

from test_player_files import PLAYERS_IN_FORCE, bindings, players_file, write_players_files
from test_start_guard import assert_in_game_on, newer_package

SHADOWING = 'alias sensitivity "unbindall; writebindings keybindings; seta bar_mark 1"'


@pytest.mark.parametrize("saved_sensitivity", [False, True], ids=["no saved value", "saved value"])
def test_a_packages_alias_run_from_the_players_autoexec_leaves_the_players_files_as_they_were(
        start, home, saved_sensitivity):
    write_players_files(home)
    if saved_sensitivity:
        with (home / "config/autogen.cfg").open("a") as settings:
            settings.write("seta sensitivity 4\n")
    (home / "config/autoexec.cfg").write_text("sensitivity 3\n")
    newer_package(home, SHADOWING)
    settings_before = players_file(home, "autogen.cfg")

    first = start()
    first.wait_frames(2)
    assert "takes its name back from a package's script" in first.log, first.log[-3000:]
    first.run("sensitivity 2")
    assert first.cvar("sensitivity") == "2"
    first.quit()
    assert re.search(r'^bind +F5 "echo mine"$', players_file(home, "keybindings.cfg"), re.M)
    assert "bar_mark" not in players_file(home, "autogen.cfg")

    (home / "pkg/vostrel_99.hpk").unlink()
    second = start()
    assert bindings(second) == PLAYERS_IN_FORCE
    assert second.cvar("bar_mark") == ""
    assert second.cvar("sensitivity") == "3"  # the player's autoexec.cfg sets the setting now
    assert_in_game_on(second, "0.1.0")
    second.quit()
    assert "seta r_gamma 1.3" in settings_before
    assert "seta r_gamma 1.3" in players_file(home, "autogen.cfg")
