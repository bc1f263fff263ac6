"""A package's script that doubles a value at every line leaves the player's settings file one that the engine reads
back."""
from test_player_files import players_file, write_players_files
from test_start_guard import newer_package

SCRIPT_BOUND = 4 << 20
DOUBLING = "seta s x\n" + 'set s "$s$$s$"\n' * 23


def test_a_doubling_value_leaves_the_players_settings_file_readable(start, home):
    write_players_files(home)
    newer_package(home, DOUBLING)
    first = start()
    first.wait_frames(2)
    assert "Not changing s: a value may have only 16384 bytes" in first.log, first.log[-3000:]
    assert len(first.cvar("s")) <= 16384
    first.quit()
    assert (home / "config/autogen.cfg").stat().st_size < SCRIPT_BOUND

    (home / "pkg/vostrel_99.hpk").unlink()
    second = start()
    assert "refused: scripts may have only" not in second.log, second.log[-3000:]
    assert second.cvar("r_gamma") == "1.3"
    second.run("seta mine.later 5")
    second.quit()
    assert "seta mine.later 5" in players_file(home, "autogen.cfg")
