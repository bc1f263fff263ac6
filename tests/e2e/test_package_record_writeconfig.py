"""The player's writeconfig of autogen.cfg is the engine's own write of it: while the record of what downloaded packages
changed cannot be written, it keeps back what a package changed as every other write does, and a start that ends
before the game writes nothing of what its command line asked."""
from harness import TIMEOUT
from test_app_package_changes import PUPPET, RECORD
from test_package_record_writes import PLAYERS, after_deletion_nothing_of_the_package_is_left, module_sets_tick
from test_player_files import DID_NOT_GIVE, PLAYERS_BINDINGS, PLAYERS_SETTINGS, players_file, write_players_files
from test_start_guard import newer_package


def test_the_players_writeconfig_while_the_record_cannot_be_written_keeps_the_packages_change_back(start, home):
    (home / "config/autogen.cfg").write_text(PLAYERS)
    newer_package(home, extra={"cgame-x86_64.nexe": PUPPET.read_bytes()})
    blocker = home / (RECORD + ".tmp")  # in the place of the record's temporary file
    blocker.mkdir()
    engine = start(home=home, cvars={"developer": 1})  # for "freeze"
    module_sets_tick(engine)
    # The player's change on the same line shows that the command wrote the file at once; the freeze keeps the next
    # frame's writes from coming before the kill.
    engine.send(f"seta sensitivity 7; writeconfig autogen.cfg; echo asked; freeze {TIMEOUT}")
    engine.wait_for("^asked")
    engine.kill()
    settings = players_file(home, "autogen.cfg")
    assert "Writing autogen.cfg." in engine.log
    assert PLAYERS in settings and "seta sensitivity 7\n" in settings, settings

    blocker.rmdir()
    after_deletion_nothing_of_the_package_is_left(start, home)


def test_the_players_writes_before_the_first_frame_leave_the_files_to_a_start_that_ends_before_the_game(start, home):
    write_players_files(home)  # by hand, so that any rewrite shows
    newer_package(home, "delay 1 quit")  # due within the first frame, after the commands of the command line
    first = start("+writeconfig", "autogen.cfg", "+writebindings", "keybindings", wait=False)
    assert first.wait_for_exit() == 0
    assert "Writing autogen.cfg." in first.log and "Writing keybindings.cfg." in first.log, first.log[-3000:]
    assert DID_NOT_GIVE in first.log, first.log[-3000:]
    assert players_file(home, "autogen.cfg") == PLAYERS_SETTINGS
    assert players_file(home, "keybindings.cfg") == PLAYERS_BINDINGS
