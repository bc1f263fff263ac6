"""The player's own files stay the player's: a module's text, its requests and the bindings it sets write none of them, a
package's binding that the player presses changes only this run's bindings, and what a package grows never makes
autogen.cfg one that exec refuses."""
import re

import pytest

from harness import BIN_DIR, wait_until
from puppet import Puppet, encode, lib_path
from test_input import xdotool
from test_package_fallback import copy_package, real_package
from test_player_files import PLAYERS_IN_FORCE, PLAYERS_SETTINGS, bindings, players_file, write_players_files
from test_start_guard import newer_package

CONSOLE_COMMAND, EXECUTE_AFTER, SET_BINDING = 1 << 16 | 1, 3 << 16 | 3, 76
KEY_F9 = (2, 153)
PLAYERS_AUTOEXEC = '// my own\nbind F5 "echo mine"\n'
PLAYERS_FILES = ("autogen.cfg", "keybindings.cfg", "autoexec.cfg")


def refused(name):
    return f"Not writing the player's own {name} for"


def contents(home):
    return {name: (home / "config" / name).read_bytes() for name in PLAYERS_FILES}


@pytest.fixture
def puppet_home(home):
    write_players_files(home)
    (home / "config/autoexec.cfg").write_text(PLAYERS_AUTOEXEC)
    return home


@pytest.fixture
def start_puppet(start, tmp_path):
    lib = lib_path(tmp_path / "lib")
    return lambda **options: Puppet(start("-libpath", lib, cvars={"vm.cgame.type": 2}, **options))


def in_game(engine):
    engine.send("devmap proving")
    wait_until(lambda: re.search(r"^state: 8", engine.run("clientinfo"), re.M), "the game to begin")
    engine.wait_frames(3)


# Queues its cvar's commands at its first message; see tests/cgame/first_words.cpp.
FIRST_WORDS = BIN_DIR / "test_modules/first_words-x86_64.nexe"


def test_a_modules_writes_and_quit_at_its_first_call_leave_the_files(start, puppet_home):
    copy_package(real_package("vostrel"), puppet_home / "pkg/vostrel_99.hpk",
                 {"cgame-x86_64.nexe": FIRST_WORDS.read_bytes()})
    before = contents(puppet_home)
    text = "writeconfig autogen; writebindings keybindings; writeconfig autoexec.cfg; quit"
    engine = start(wait=False, cvars={"firstWords.text": text})
    assert engine.wait_for_exit() == 0
    for name in PLAYERS_FILES:  # who asked is named as the module's host tells it
        assert refused(name) in engine.log, engine.log[-3000:]
    assert "The start ends before it reached the game" in engine.log
    assert contents(puppet_home) == before


def test_a_modules_writebindings_autoexec_in_a_game_is_refused_by_request_by_text_and_by_its_binding(start_puppet,
                                                                                                     puppet_home):
    before = contents(puppet_home)["autoexec.cfg"]
    puppet = start_puppet()
    in_game(puppet.engine)
    puppet.tell(CONSOLE_COMMAND, "bind F8 quit; writebindings autoexec.cfg; echo by request")
    puppet.engine.wait_for("^by request")
    puppet.tell(EXECUTE_AFTER, "writeconfig autoexec.cfg; echo by text", False)
    puppet.engine.wait_for("^by text")
    puppet.tell(SET_BINDING, KEY_F9, 0, "writebindings autoexec.cfg; echo by its binding")
    wait_until(lambda: "F9 → writebindings" in puppet.engine.run("bindlist"), "the module's binding")
    xdotool("key", "F9")
    puppet.engine.wait_for("^by its binding")
    assert refused("autoexec.cfg") in puppet.engine.log
    assert contents(puppet_home)["autoexec.cfg"] == before

    # The player still writes it.
    puppet.engine.run("writebindings autoexec.cfg")
    assert "bind       F9" in players_file(puppet_home, "autoexec.cfg")


def test_a_packages_unbindall_that_the_player_presses_leaves_the_players_bindings(start, home):
    write_players_files(home)
    newer_package(home, 'delay 1f bind F9 "unbindall; echo pressed"')
    engine = start()
    in_game(engine)
    xdotool("key", "F9")
    engine.wait_for("^pressed")
    assert bindings(engine) == set()  # the running game is the package's to change
    engine.quit()

    (home / "pkg/vostrel_99.hpk").unlink()
    assert bindings(start()) == PLAYERS_IN_FORCE


MAX_SCRIPT_SIZE = 4 << 20


def test_after_a_package_doubles_a_setting_the_players_file_still_runs_and_saves_the_players_next_seta(start, home):
    write_players_files(home)
    newer_package(home, "seta s x\n" + 'set s "$s$$s$"\n' * 23)
    first = start()
    first.run("seta mine.first 1")
    first.quit()
    assert (home / "config/autogen.cfg").stat().st_size < MAX_SCRIPT_SIZE

    (home / "pkg/vostrel_99.hpk").unlink()
    second = start()
    assert "refused" not in second.log and second.cvar("r_gamma") == "1.3" and second.cvar("mine.first") == "1"
    second.run("seta mine.next 2")
    second.quit()
    autogen = players_file(home, "autogen.cfg")
    assert re.search(r"^seta mine\.next 2$", autogen, re.M) and re.search(r"^seta r_gamma 1\.3$", autogen, re.M)


def test_a_settings_file_too_large_to_run_is_set_aside_and_a_fresh_one_written(start, home):
    too_large = PLAYERS_SETTINGS + "// " + "x" * MAX_SCRIPT_SIZE + "\n"
    (home / "config/autogen.cfg").write_text(too_large)
    engine = start()
    assert "exec 'autogen.cfg' refused" in engine.log
    engine.run("seta mine.next 3")
    engine.quit()
    assert ("The player's autogen.cfg was too large to run: it is kept aside as autogen.cfg.too-large, and a fresh "
            "autogen.cfg is written") in engine.log
    assert (home / "config/autogen.cfg.too-large").read_text() == too_large
    assert re.search(r"^seta mine\.next 3$", players_file(home, "autogen.cfg"), re.M)
    assert start().cvar("mine.next") == "3"
