"""What the player changes by hand in the files of settings and bindings, or in autoexec.cfg and teamconfig.cfg, is the
player's: a deleted package's lines are put back only where they are still as it left them, before the start runs the
player's files, and a file that only packages brought keeps what the player added to it."""
import contextlib
import re
import zipfile

import pytest

from harness import DEFAULT_CVARS, wait_until
from puppet import Puppet
from test_app_package_changes import KEY_F8, PACKAGE, PUPPET, record
from test_player_files import bindings, players_file
from test_players_files_owners import CONSOLE_COMMAND, SET_BINDING, in_game
from test_package_fallback import copy_package, real_package
from test_start_guard import newer_package

PACKAGES_G = 'bind       hw:g "echo pkg-g"\n'
HANDS_G = 'bind       hw:g "echo hand-g"\n'


def with_package(home, configuration=""):
    newer_package(home, configuration, extra={"cgame-x86_64.nexe": PUPPET.read_bytes()})


@contextlib.contextmanager
def module_in_game(start, home):
    """Gives the package's module of a start that has gone into the game; the run quits at the block's end."""
    engine = start(home=home)
    module = Puppet(engine)
    in_game(engine)
    yield module
    engine.quit()


def module_runs(start, home, commands):
    """A run in which the package's module has the console run the commands."""
    with module_in_game(start, home) as module:
        module.tell(CONSOLE_COMMAND, f"{commands}; echo the module ran its commands")
        module.engine.wait_for("^the module ran its commands")


def module_binds_g(start, home):
    module_runs(start, home, 'bind g "echo pkg-g"')
    assert PACKAGES_G in players_file(home, "keybindings.cfg")
    assert "binding 0 hw:g " in record(home), record(home)


def the_deletion_start_keeps(start, home, m_yaw, g):
    """Deletes the package; the next start has the player's m_yaw and binding of g, saves that m_yaw, and leaves the
    record empty."""
    (home / PACKAGE).unlink()
    engine = start(home=home)
    assert engine.cvar("m_yaw") == m_yaw
    assert f"hw:g → {g}" in bindings(engine)
    engine.quit()
    assert f"seta m_yaw {m_yaw}\n" in players_file(home, "autogen.cfg")
    assert record(home) == ""


def edit(home, name, old, new):
    path = home / "config" / name
    text = path.read_text()
    assert old in text, text
    path.write_text(text.replace(old, new))


def recorded_m_yaw_and_g(start, home):
    """The player's files, and a package whose default.cfg sets m_yaw again at each start, before the player's files
    run, and whose module binds g: both recorded as the package's."""
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\n")
    (home / "config/keybindings.cfg").write_text('unbindall\nbind g "echo players-g"\n')
    with_package(home, "seta m_yaw 0.077")
    module_binds_g(start, home)
    assert "setting 0 m_yaw " in record(home)


@pytest.mark.parametrize("start_between", [False, True])
def test_hand_edits_of_a_recorded_setting_and_binding_stay_the_players(start, home, start_between):
    recorded_m_yaw_and_g(start, home)
    edit(home, "autogen.cfg", "seta m_yaw 0.077\n", "seta m_yaw 0.05\n")
    edit(home, "keybindings.cfg", PACKAGES_G, HANDS_G)
    if start_between:
        engine = start(home=home)
        assert engine.cvar("m_yaw") == "0.05"
        engine.quit()
        assert "m_yaw" not in record(home) and "hw:g" not in record(home), record(home)

    the_deletion_start_keeps(start, home, "0.05", "echo hand-g")
    assert HANDS_G in players_file(home, "keybindings.cfg")


@pytest.mark.parametrize("start_between", [False, True])
def test_the_players_typed_choice_of_the_packages_own_value_and_binding_stays_the_players(start, home, start_between):
    recorded_m_yaw_and_g(start, home)
    # Typed, the same value and binding as the package's leave the saved lines as they are, but are the player's.
    engine = start(home=home)
    engine.run('seta m_yaw 0.077; bind g "echo pkg-g"', frames=2)
    engine.quit()
    assert "m_yaw" not in record(home) and "hw:g" not in record(home), record(home)
    if start_between:
        # The player's saved line, run over the one that default.cfg set again, is the player's too.
        start(home=home).quit()
        assert "m_yaw" not in record(home), record(home)

    the_deletion_start_keeps(start, home, "0.077", "echo pkg-g")


def test_the_deletion_start_runs_the_players_values_and_autoexec_wins(start, home):
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\n")
    (home / "config/keybindings.cfg").write_text('unbindall\nbind g "echo players-g"\n')
    with_package(home, "seta m_yaw 0.077\nseta m_pitch 0.5\nseta cl_run 0\nseta t.packages 1")
    module_binds_g(start, home)
    (home / "config/autoexec.cfg").write_text('seta m_pitch 0.03\nbind g "echo auto-g"\n')

    (home / PACKAGE).unlink()
    engine = start(home=home)
    assert "Putting back the player's settings and bindings that" in engine.log
    assert engine.cvar("m_yaw") == "0.022"  # the default: the player never saved one
    assert engine.cvar("cl_run") == "1"
    assert engine.cvar("t.packages") == ""
    assert engine.cvar("m_pitch") == "0.03"
    assert "hw:g → echo auto-g" in bindings(engine)
    engine.quit()
    assert "m_yaw" not in players_file(home, "autogen.cfg")
    assert record(home) == ""


def only_through_packages_with_hand_added_f7(start, home):
    """A profile without bindings, whose file the module's binding brought, and the player's F7 added to it."""
    with_package(home)
    with module_in_game(start, home) as module:
        module.tell(SET_BINDING, KEY_F8, 0, "echo pkg-f8")
        wait_until(lambda: "F8 → echo pkg-f8" in module.engine.run("bindlist"), "the module's binding")
    assert "only-through-packages binding" in record(home), record(home)
    path = home / "config/keybindings.cfg"
    path.write_text(path.read_text() + 'bind F7 "echo hand-f7"\n')


@pytest.mark.parametrize("before_deletion", ["nothing", "a start", "a start killed after it read the record"])
def test_a_binding_added_by_hand_to_a_file_that_only_packages_brought_stays(start, home, before_deletion):
    only_through_packages_with_hand_added_f7(start, home)
    if before_deletion == "a start":
        start(home=home).quit()
    (home / PACKAGE).unlink()
    if before_deletion == "a start killed after it read the record":
        engine = start(home=home)
        engine.kill()
        assert re.search(r'^bind +F7 "echo hand-f7"$', players_file(home, "keybindings.cfg"), re.M)
    engine = start(home=home)
    found = bindings(engine)
    assert "F7 → echo hand-f7" in found and "F8 → echo pkg-f8" not in found, found
    assert "F12 → screenshotJPEG" in found  # the program's defaults apply under it
    engine.quit()
    assert 'bind       F7 "echo hand-f7"\n' in players_file(home, "keybindings.cfg")
    assert record(home) == ""


@pytest.mark.parametrize("players_run", ["teamconfig.cfg", "a delay of autoexec.cfg"])
def test_a_later_run_of_the_players_files_takes_a_recorded_key_out(start, home, players_run):
    (home / "config/keybindings.cfg").write_text('unbindall\nbind g "echo players-g"\n')
    with_package(home)
    module_binds_g(start, home)
    if players_run == "teamconfig.cfg":
        (home / "config/teamconfig.cfg").write_text('bind g "echo team-g"\necho team ran\n')
    else:
        (home / "config/autoexec.cfg").write_text('delay 1f bind g "echo team-g"\n')
    engine = start(home=home)
    if players_run == "teamconfig.cfg":
        in_game(engine)
        engine.send("disconnect")  # runs teamconfig.cfg, as a change of team does
        engine.wait_for("^team ran")
    engine.wait_frames(3)
    assert "hw:g → echo team-g" in bindings(engine)
    engine.quit()
    assert "hw:g" not in record(home), record(home)

    (home / PACKAGE).unlink()
    engine = start(home=home)
    assert "hw:g → echo team-g" in bindings(engine)
    engine.quit()


# The harness's settings stay off the command line, where they are the player's and saved: autoexec.cfg gives them
# for the run only.
NOTHING_SAVED = {name: None for name in DEFAULT_CVARS}
HARNESS_FOR_THE_RUN = "".join(f"set {name} {value}\n" for name, value in DEFAULT_CVARS.items())


@pytest.mark.parametrize("players_settings", ["seta sensitivity 5\n", None])
def test_after_the_deletion_start_the_files_on_disk_hold_nothing_of_the_package(start, home, players_settings):
    if players_settings:
        (home / "config/autogen.cfg").write_text(players_settings)
    with_package(home)
    module_runs(start, home, "seta m_yaw 0.077")
    assert "seta m_yaw 0.077\n" in players_file(home, "autogen.cfg")
    assert "setting 0 m_yaw " in record(home), record(home)

    (home / PACKAGE).unlink()
    # A start that changes nothing the player saves, not even from the command line: the text it ran had the package's
    # line put back, and so does the file.
    (home / "config/autoexec.cfg").write_text(HARNESS_FOR_THE_RUN)
    engine = start(home=home, cvars=NOTHING_SAVED)
    assert engine.cvar("m_yaw") == "0.022"
    engine.quit()
    assert "m_yaw" not in players_file(home, "autogen.cfg")
    assert record(home) == ""
    engine = start(home=home)
    assert engine.cvar("m_yaw") == "0.022"
    engine.quit()


def test_the_players_files_deleted_by_hand_put_nothing_back_over_autoexec(start, home):
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\n")
    (home / "config/keybindings.cfg").write_text('unbindall\nbind g "echo players-g"\n')
    with_package(home, "seta m_yaw 0.077")
    module_binds_g(start, home)
    (home / "config/autogen.cfg").unlink()
    (home / "config/keybindings.cfg").unlink()
    (home / "config/autoexec.cfg").write_text('seta m_yaw 0.06\nbind g "echo auto-g"\n')

    the_deletion_start_keeps(start, home, "0.06", "echo auto-g")


def test_a_file_left_out_is_rewritten_without_the_packages_lines_when_nothing_else_changes_it(start, home):
    """A profile whose bindings file only the module's binding brought, and a deletion start whose base package binds
    nothing, so that no other change marks the file for writing."""
    with_package(home)
    module_binds_g(start, home)
    assert "only-through-packages binding" in record(home), record(home)
    (home / PACKAGE).unlink()
    source = real_package("vostrel")
    with zipfile.ZipFile(source) as original:
        defaults = original.read("default.cfg").decode()
    unbound = "".join(line for line in defaults.splitlines(True) if not re.match(r"\s*(bind|unbindall)\b", line))
    copy_package(source, home / "pkg/vostrel_98.hpk", {"default.cfg": unbound})
    engine = start(home=home)
    assert "echo pkg-g" not in bindings(engine)
    engine.wait_frames(2)
    engine.quit()
    assert record(home) == ""
    path = home / "config/keybindings.cfg"
    assert not path.exists() or "pkg-g" not in path.read_text(), path.read_text()
