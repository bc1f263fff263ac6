"""The bindings that wait for the window keep room for the player's: a package that fills what packages and modules may
put aside leaves the player's bindings in force, in the file after a quit, and after the package is deleted."""
import re

from test_client_held_bindings import key_names
from test_player_files import bindings
from test_start_guard import newer_package

# More bindings as long as a binding may be than all the bindings that wait may hold, then ever shorter ones that fill
# what is left of their bytes to within a few dozen, less than one of the player's takes.
LONG = "v" * 4096
BINDING_LENGTHS = [4 * len(LONG)] * 1020 + [2**power for power in range(13, -1, -1)]
PLAYERS = {f"F{number} → echo mine {number}" for number in range(1, 16)}
PLAYERS_FILE = "unbindall\n" + "".join(f'bind F{number} "echo mine {number}"\n' for number in range(1, 16))


def packages_configuration():
    """Each long binding expands from the cvar, which keeps the file within what a script may hold."""
    lines = (f"bind {name} " + ("$v$$v$$v$$v$" if length == 4 * len(LONG) else LONG[:length])
             for name, length in zip(key_names(same_key=False), BINDING_LENGTHS))
    return f"set v {LONG}\n" + "\n".join(lines) + "\n"


def saved_players_bindings(home):
    text = (home / "config/keybindings.cfg").read_text()
    return {f"{key} → {command}" for key, command in re.findall(r'^bind +(F\d+) "(echo mine \d+)"$', text, re.M)}


def test_a_package_that_fills_the_held_bindings_leaves_room_for_the_players(start, home):
    (home / "config/keybindings.cfg").write_text(PLAYERS_FILE)
    # The package's default.cfg is only its bindings, which take up all their room.
    newer_package(home, extra={"default.cfg": packages_configuration()})
    first = start()
    assert PLAYERS <= bindings(first), first.log[-3000:]
    assert re.search(r"Not keeping binding commands of a package's script \(from \S*vostrel_99\.hpk\)", first.log)
    assert "Not keeping binding commands of the player" not in first.log
    first.quit()
    assert saved_players_bindings(home) == PLAYERS

    (home / "pkg/vostrel_99.hpk").unlink()
    second = start()
    assert PLAYERS <= bindings(second)
    assert not any(binding.startswith("char:") for binding in bindings(second))
    second.quit()
    assert saved_players_bindings(home) == PLAYERS
