"""Each downloaded package saves its changes only while its room in the record of what it changed holds them: past it,
what it changes holds for the run only, so that after the package is deleted the player's settings and bindings are as
they were, however many runs it took to fill its room."""
from puppet import Puppet
from test_app_package_changes import PACKAGE, PUPPET, record
from test_player_files import bindings, players_file
from test_players_files_owners import CONSOLE_COMMAND, in_game
from test_start_guard import newer_package

# More new settings than a room holds of the settings file, and than the whole record held when it had no rooms.
FILLER = "\n".join(f"seta t.filler_{n} 1" for n in range(8200))
PLAYERS_F5 = "F5 → echo mine"
CONSOLE_KEYS = "hw:`"


def players_profile(home):
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\n")
    (home / "config/keybindings.cfg").write_text('unbindall\nbind F5 "echo mine"\n')


def module_takes_console_key_and_f5(engine):
    """The module's later changes, which a full room must not save."""
    module = Puppet(engine)
    in_game(engine)
    module.tell(CONSOLE_COMMAND, 'seta cl_consoleKeys hw:F12; bind F5 "set vm.cgame.debug 1"; echo taken')
    engine.wait_for("^taken")
    assert engine.cvar("cl_consoleKeys") == "hw:F12"  # for this run


def after_deletion_the_players_own_are_back(start, home):
    (home / PACKAGE).unlink()
    engine = start(home=home)
    assert engine.cvar("cl_consoleKeys") == CONSOLE_KEYS
    assert PLAYERS_F5 in bindings(engine)
    engine.quit()
    assert "cl_consoleKeys" not in players_file(home, "autogen.cfg")
    assert 'bind       F5 "echo mine"\n' in players_file(home, "keybindings.cfg")
    assert record(home) == ""


def test_a_room_filled_within_one_run_saves_none_of_the_packages_later_changes(start, home):
    players_profile(home)
    newer_package(home, FILLER, extra={"cgame-x86_64.nexe": PUPPET.read_bytes()})
    engine = start(home=home)
    module_takes_console_key_and_f5(engine)
    engine.quit()
    assert engine.log.count("has no room left for what") == 1, engine.log[-3000:]
    assert "stays after they are deleted" not in engine.log
    assert "cl_consoleKeys" not in players_file(home, "autogen.cfg")
    assert "t.filler_1000 " in record(home)
    assert "t.filler_1099 " not in record(home) and "seta t.filler_1099 " not in players_file(home, "autogen.cfg")
    after_deletion_the_players_own_are_back(start, home)


def test_a_room_filled_over_three_runs_saves_none_of_the_packages_later_changes(start, home):
    players_profile(home)
    newer_package(home, extra={"cgame-x86_64.nexe": PUPPET.read_bytes()})
    for run in range(3):
        engine = start(home=home)
        module = Puppet(engine)
        in_game(engine)
        # 400 new keys a run, within the keys that a module may bind in one; three runs pass the room.
        keys = ["char:" + chr(0x4E00 + run * 400 + n) for n in range(400)]
        module.tell(CONSOLE_COMMAND, "; ".join(f"bind {key} t.filled" for key in keys) + "; echo bound")
        engine.wait_for("^bound")
        if run == 2:
            module_takes_console_key_and_f5(engine)
        engine.quit()
    assert "binding 0 char:\u4e00 " in record(home)
    assert 'bind       F5 "echo mine"\n' in players_file(home, "keybindings.cfg")
    after_deletion_the_players_own_are_back(start, home)
