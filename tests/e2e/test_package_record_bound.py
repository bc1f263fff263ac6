"""The settings that a package creates without end cannot fill the record of what it changed so far that its binding
goes unrecorded, and is pressed as the player's at the next start."""
from test_app_package_changes import PACKAGE, record
from test_input import xdotool
from test_player_files import players_file
from test_players_files_owners import in_game
from test_start_guard import newer_package

# More new settings than the package's room holds of the settings file, then a binding.
FILLER = "\n".join(f"seta t.filler_{n} 1" for n in range(1100))
F8 = "set vm.cgame.debug 1; echo pressed F8"


def test_a_packages_binding_stays_its_own_after_it_filled_the_record_with_settings(start, home):
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\n")
    newer_package(home, FILLER + f'\nbind F8 "{F8}"')
    first = start(home=home)
    first.quit()
    assert "has no room left for what" in first.log, first.log[-3000:]
    assert "F8" in players_file(home, "keybindings.cfg")
    assert "binding 0 F8 " in record(home)

    second = start(home=home)
    in_game(second)
    before = second.cvar("vm.cgame.debug")
    xdotool("key", "F8")
    second.wait_for("^pressed F8")
    assert second.cvar("vm.cgame.debug") == before, second.log[-3000:]  # pressed as the package's
    second.quit()

    (home / PACKAGE).unlink()
    start(home=home).quit()
    assert "F8" not in players_file(home, "keybindings.cfg")
    assert record(home) == ""
