"""The player's own files, config/autogen.cfg and config/keybindings.cfg, keep what the player set, whatever a package's
script does to the running game, and a start that fails before the game leaves them as they were."""
import re

from test_start_guard import FALLBACK, assert_in_game_on, newer_package

# Written by hand, unlike the engine's own, so that any rewrite shows.
PLAYERS_SETTINGS = "// mine\nseta r_gamma 1.3\nseta mine.setting   7\n"
PLAYERS_BINDINGS = 'unbindall\nbind F5 "echo mine"\nteambind 2 F6 "echo human"\n'


def write_players_files(home):
    (home / "config/autogen.cfg").write_text(PLAYERS_SETTINGS)
    (home / "config/keybindings.cfg").write_text(PLAYERS_BINDINGS)


def players_file(home, name):
    return (home / "config" / name).read_text()


def bindings(engine):
    return set(re.findall(r"^(\S+ (?:\[\w+\] )?→ .*)$", engine.run("bindlist"), re.M))


PLAYERS_IN_FORCE = {"F5 → echo mine", "F6 [humans] → echo human"}


def test_a_packages_unbindall_put_off_past_the_first_frame_leaves_the_players_bindings_in_the_file(start, home):
    write_players_files(home)
    newer_package(home, "delay 1f unbindall")
    first = start()
    first.wait_frames(2)
    assert bindings(first) == set()  # the running game is the package's to change
    assert_in_game_on(first, "99")
    first.quit()

    # The player's own changes are still saved beside it.
    second = start()
    second.wait_frames(2)
    second.run('bind F7 "echo later"')
    second.quit()

    (home / "pkg/vostrel_99.hpk").unlink()
    third = start()
    assert bindings(third) == PLAYERS_IN_FORCE | {"F7 → echo later"}
    assert_in_game_on(third, "0.1.0")


def test_the_players_gamma_and_bindings_stay_in_the_files_after_a_package_put_off_seta_and_unbindall(start, home):
    write_players_files(home)
    newer_package(home, 'set later "seta r_gamma 2.5; unbindall"; delay 1f vstr later')
    first = start()
    first.wait_frames(2)
    assert first.cvar("r_gamma") == "2.5" and bindings(first) == set()
    first.quit()
    assert re.search(r"^seta r_gamma 1\.3$", players_file(home, "autogen.cfg"), re.M)
    assert re.search(r'^bind +F5 "echo mine"$', players_file(home, "keybindings.cfg"), re.M)

    (home / "pkg/vostrel_99.hpk").unlink()
    second = start()
    assert second.cvar("r_gamma") == "1.3" and bindings(second) == PLAYERS_IN_FORCE


DID_NOT_GIVE = "The start ends before it reached the game: a 'quit' that the player did not give"


def test_a_start_that_a_package_ends_before_the_game_writes_neither_file(start, home):
    write_players_files(home)
    newer_package(home, "seta x 1; bind F8 x; delay 1 quit")  # due within the first frame
    first = start(wait=False)
    assert first.wait_for_exit() == 0
    assert DID_NOT_GIVE in first.log, first.log[-3000:]
    assert players_file(home, "autogen.cfg") == PLAYERS_SETTINGS
    assert players_file(home, "keybindings.cfg") == PLAYERS_BINDINGS

    for later in ("on the version below", "once more", "without the package"):
        if later == "without the package":
            (home / "pkg/vostrel_99.hpk").unlink()
        engine = start()
        assert (re.search(FALLBACK, engine.log) is not None) == (later == "on the version below"), engine.log[-3000:]
        assert engine.cvar("x") == "" and bindings(engine) == PLAYERS_IN_FORCE, later
        assert_in_game_on(engine, "0.1.0")
        engine.quit()


def test_the_players_quit_before_the_game_still_saves(start, home):
    write_players_files(home)
    newer_package(home)
    assert start("+seta", "x", "1", "+bind", "F8", "x", "+quit", wait=False).wait_for_exit() == 0
    assert re.search(r"^seta x 1$", players_file(home, "autogen.cfg"), re.M)
    assert re.search(r"^bind +F8 x$", players_file(home, "keybindings.cfg"), re.M)


def test_a_packages_script_cannot_write_the_players_own_files(start, home):
    write_players_files(home)
    newer_package(home, "delay 1 writeconfig autoexec; delay 1f writebindings KEYBINDINGS.cfg; "
                        "delay 1f writeconfig autogen; delay 1f writebindings the-packages")
    engine = start()
    engine.wait_frames(2)
    for name in ("autoexec.cfg", "KEYBINDINGS.cfg", "autogen.cfg"):
        assert f"Not writing the player's own {name} for a package's script" in engine.log
    assert not (home / "config/autoexec.cfg").exists()
    # Nor any other file in config/, which the player's autoexec.cfg may run.
    assert "Not writing the-packages.cfg for a package's script" in engine.log
    assert not (home / "config/the-packages.cfg").exists()

    engine.run("writeconfig autoexec")  # the player may
    assert "seta r_gamma 1.3" in players_file(home, "autoexec.cfg")
