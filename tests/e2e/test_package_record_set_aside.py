"""At the start after a package is deleted, the player's bindings file runs with what the package changed put back, and
still counts as the player's file: bindings of it past the room of those that wait for the window set it aside before
a fresh one is written, as at any start, so that nothing of the player's is lost."""
from puppet import Puppet
from test_app_package_changes import PACKAGE, PUPPET, record
from test_player_files import players_file
from test_players_files_owners import CONSOLE_COMMAND, in_game
from test_start_guard import newer_package

PLAYERS = 'unbindall\nbind F5 "echo mine"\n'
# A thousand bindings of 16 KiB, more than the 12 MiB that the player's bindings waiting for the window may hold; each
# expands from the cvar, so that the file has some 50 kB.
LONG_BINDINGS = f"set t.long {'v' * 4096}\n" + "".join(
    f"bind char:{chr(0x5000 + number)} $t.long$$t.long$$t.long$$t.long$\n" for number in range(1000))


def test_the_players_bindings_past_their_room_set_the_file_aside_at_the_start_after_the_deletion(start, home):
    (home / "config/keybindings.cfg").write_text(PLAYERS)
    newer_package(home, extra={"cgame-x86_64.nexe": PUPPET.read_bytes()})
    engine = start()
    in_game(engine)
    Puppet(engine).tell(CONSOLE_COMMAND, 'bind F8 "echo modules"; echo bound')
    engine.wait_for("^bound")
    engine.quit()
    assert 'bind       F8 "echo modules"\n' in players_file(home, "keybindings.cfg")
    assert "binding 0 F8 " in record(home), record(home)

    # The player adds long bindings by hand; the module's line stays as it left it.
    with (home / "config/keybindings.cfg").open("a") as file:
        file.write(LONG_BINDINGS)
    on_disk = players_file(home, "keybindings.cfg")
    (home / PACKAGE).unlink()
    deletion = start()
    assert "Not keeping binding commands of the player" in deletion.log, deletion.log[-3000:]
    assert "echo mine" in deletion.run("bind F5") and "F8 is not bound" in deletion.run("bind F8")
    deletion.quit()
    assert ("The player's keybindings.cfg was too large to run: it is kept aside as keybindings.cfg.too-large, and a "
            "fresh keybindings.cfg is written") in deletion.log
    assert (home / "config/keybindings.cfg.too-large").read_text() == on_disk
    fresh = players_file(home, "keybindings.cfg")
    assert 'bind       F5 "echo mine"\n' in fresh and "F8" not in fresh
    assert record(home) == ""
