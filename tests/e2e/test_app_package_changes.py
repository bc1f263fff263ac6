"""Deleting a downloaded package leaves the player's settings and bindings as they were before it came, apart from what
the player changed since; while it is there, what it saved stays its own at each start. Files in config/ are the
player's to write, and a package's frame-rate cap keeps a playable floor."""
import re

from harness import BIN_DIR, wait_until
from puppet import Puppet
from test_input import xdotool
from test_package_fallback import copy_package, real_package
from test_player_files import bindings, players_file
from test_players_files_owners import CONSOLE_COMMAND, SET_BINDING, in_game
from test_start_guard import newer_package

KEY_F8 = (2, 152)
PUPPET = BIN_DIR / "test_modules/puppet-x86_64.nexe"
PACKAGE = "pkg/vostrel_99.hpk"
RECORD = "package-changes"

# Fifteen of the player's own, typed as the player would.
PLAYERS_BINDINGS = [("F1", "echo one"), ("F2", "vote yes"), ("F3", "vote no"), ("F4", "echo four"), ("F5", "echo mine"),
                    ("F6", "echo six"), ("F7", "echo seven"), ("F9", "echo nine"), ("w", "+forward"),
                    ("s", "+back"), ("a", "+moveleft"), ("d", "+moveright"), ("SPACE", "+moveup"),
                    ("c", "+movedown"), ("TAB", "+scores")]
MODULES_F8 = "seta vm.cgame.debug 1; echo pressed F8"


def with_puppet_package(home):
    copy_package(real_package("vostrel"), home / PACKAGE, {"cgame-x86_64.nexe": PUPPET.read_bytes()})


def saved_bindings(home):
    path = home / "config/keybindings.cfg"
    return path.read_bytes() if path.exists() else None


def record(home):
    path = home / RECORD
    return path.read_text() if path.exists() else ""


def type_players_bindings(engine):
    engine.run("unbindall; " + "; ".join(f'bind {key} "{command}"' for key, command in PLAYERS_BINDINGS))


def module_unbinds_all_then_binds_f8(start, home):
    """The first start with the package: its module's unbindall, then its binding of F8."""
    with_puppet_package(home)
    puppet = Puppet(start(home=home))
    in_game(puppet.engine)
    puppet.tell(CONSOLE_COMMAND, "unbindall; echo unbound")
    puppet.engine.wait_for("^unbound")
    puppet.tell(SET_BINDING, KEY_F8, 0, MODULES_F8)
    wait_until(lambda: "F8 → seta" in puppet.engine.run("bindlist"), "the module's binding")
    puppet.engine.quit()
    assert re.findall(r"^bind.*$", players_file(home, "keybindings.cfg"), re.M) == [
        'bind       F8 "seta vm.cgame.debug 1; echo pressed F8"']
    assert "vostrel_99.hpk" in record(home), record(home)


def second_start_keeps_f8_as_the_modules(start, home):
    engine = start(home=home)
    assert bindings(engine) == {f"F8 → {MODULES_F8}"}
    in_game(engine)
    before = engine.cvar("vm.cgame.debug")
    xdotool("key", "F8")
    engine.wait_for("^pressed F8")
    assert engine.cvar("vm.cgame.debug") == before, engine.log[-3000:]  # pressed as the module's, not the player's
    engine.quit()


def test_a_modules_unbindall_and_binding_go_with_its_package_and_the_players_fifteen_come_back(start, home):
    control = start(home=home)
    type_players_bindings(control)
    control.quit()
    players = saved_bindings(home)
    assert players.count(b"\nbind ") == 15

    module_unbinds_all_then_binds_f8(start, home)
    second_start_keeps_f8_as_the_modules(start, home)

    (home / PACKAGE).unlink()
    third = start(home=home)
    assert len(bindings(third)) == 15
    third.quit()
    assert saved_bindings(home) == players
    assert record(home) == ""


def test_on_a_profile_without_bindings_the_deleted_packages_changes_leave_the_programs_defaults(start, home, tmp_path):
    fresh = tmp_path / "fresh"
    (fresh / "config").mkdir(parents=True)
    control = start(home=fresh)
    defaults = bindings(control)
    control.quit()
    assert defaults

    assert saved_bindings(home) is None
    module_unbinds_all_then_binds_f8(start, home)
    second_start_keeps_f8_as_the_modules(start, home)

    (home / PACKAGE).unlink()
    third = start(home=home)
    assert "Leaving out config/keybindings.cfg" in third.log, third.log[-3000:]
    assert bindings(third) == defaults
    assert "F12 → screenshotJPEG" in defaults
    in_game(third)
    xdotool("key", "F12")  # a default key works
    wait_until(lambda: list((home / "screenshots").glob("*.jpg")), "the default key's screenshot")
    third.quit()
    # As on any profile that never had one, the first frame writes the program's defaults.
    assert saved_bindings(home) == saved_bindings(fresh)
    assert record(home) == ""


# The harness's own cap stays off the command line, where it is the player's.
UNCAPPED = {"common.framerate.max": None}


def test_a_packages_frame_rate_cap_keeps_its_floor_and_goes_with_it(start, home):
    newer_package(home, "seta common.framerate.max 1")
    first = start(home=home, cvars=UNCAPPED)
    assert int(first.cvar("common.framerate.max")) >= 30
    first.run("seta name later")  # something of the player's that the settings file saves
    first.quit()

    (home / PACKAGE).unlink()
    second = start(home=home, cvars=UNCAPPED)
    assert second.cvar("common.framerate.max") == "125"
    second.quit()
    assert "common.framerate.max" not in players_file(home, "autogen.cfg")
    assert "seta name later" in players_file(home, "autogen.cfg")
    assert record(home) == ""


def test_a_packages_writebindings_into_config_is_refused_and_the_players_script_stays(start, home):
    (home / "config/mybinds.cfg").write_text("bind F5 mine\n")
    (home / "config/autoexec.cfg").write_text("exec mybinds.cfg\n")
    newer_package(home, "delay 1f writebindings mybinds.cfg; delay 1f writeconfig another")
    engine = start(home=home)
    engine.wait_frames(2)
    assert "Not writing mybinds.cfg for a package's script" in engine.log, engine.log[-3000:]
    assert "Not writing another.cfg" not in engine.log  # one warning for each asker
    assert (home / "config/mybinds.cfg").read_text() == "bind F5 mine\n"
    assert not (home / "config/another.cfg").exists()
    engine.run("writeconfig another")  # the player's own still writes
    assert (home / "config/another.cfg").exists()


def test_a_quit_in_the_players_autoexec_does_not_excuse_the_packages_of_the_start(start, home):
    newer_package(home)
    (home / "config/autoexec.cfg").write_text("quit\n")
    first = start(home=home, wait=False)
    assert first.wait_for_exit() == 0
    assert "The start ends before it reached the game: a 'quit' that the player did not give" in first.log


def test_a_modules_settings_are_its_packages_until_it_goes_and_the_players_later_choice_stays(start, home):
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\nseta m_pitch 0.022\n")
    with_puppet_package(home)
    puppet = Puppet(start(home=home))
    in_game(puppet.engine)
    puppet.tell(CONSOLE_COMMAND, "seta sensitivity 9; seta m_pitch 0.05; echo set")
    puppet.engine.wait_for("^set")
    puppet.engine.run("seta m_pitch 0.03")  # the player's own, later
    puppet.engine.quit()
    assert "sensitivity" in record(home) and "m_pitch" not in record(home), record(home)

    second = start(home=home)
    assert second.cvar("sensitivity") == "9"
    second.quit()

    (home / PACKAGE).unlink()
    third = start(home=home)
    assert third.cvar("sensitivity") == "5" and third.cvar("m_pitch") == "0.03"
    third.quit()
    settings = players_file(home, "autogen.cfg")
    assert "seta sensitivity 5\n" in settings and "seta m_pitch 0.03\n" in settings, settings
    assert record(home) == ""


def test_the_record_is_no_file_that_exec_runs(start, home):
    (home / RECORD).write_text("echo ran the record\n")
    engine = start(home=home)
    engine.run(f"exec ../{RECORD}; exec config/../../{RECORD}; preset ../{RECORD}; exec {home / RECORD}")
    assert "ran the record" not in engine.log
