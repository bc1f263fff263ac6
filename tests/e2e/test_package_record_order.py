"""The record of what downloaded packages changed and the player's files are written in an order that a kill at any
step leaves agreeing, and while a write of the player's file fails, as on a disk too full for it but not for the small
record, the record written beside it still knows each line that the file holds of a package: at the next start each
line is whose it is, and after the package is deleted nothing of it is left."""
import shutil
import signal

import pytest

import harness
from harness import BIN_DIR
from puppet import Puppet
from test_app_package_changes import PACKAGE, RECORD, record
from test_package_record_hand_edits import module_binds_g, with_package
from test_package_record_writes import PACKAGES, after_deletion_nothing_of_the_package_is_left, recorded_tick
from test_player_files import bindings, players_file
from test_players_files_owners import CONSOLE_COMMAND, in_game


def blocked(home, name):
    """A directory in the place of the file's temporary file, so that each write of it fails."""
    blocker = home / "config" / (name + ".tmp")
    blocker.mkdir()
    return blocker


@pytest.mark.parametrize("ending", ["kill", "quit"])
def test_the_players_change_that_a_failed_write_left_out_leaves_the_line_the_packages(start, home, ending):
    recorded_tick(start, home)
    engine = start(home=home)
    blocker = blocked(home, "autogen.cfg")
    engine.run("seta t.tick 3", frames=5)
    getattr(engine, ending)()
    blocker.rmdir()
    assert PACKAGES in players_file(home, "autogen.cfg")
    assert "t.tick" in record(home), record(home)
    engine = start(home=home)
    assert engine.cvar("t.tick") == "2"
    engine.quit()
    after_deletion_nothing_of_the_package_is_left(start, home)


def test_a_deletion_start_that_cannot_rewrite_the_file_puts_back_again_at_the_next(start, home):
    """A file that only the module's binding brought, whose line the deletion start puts back."""
    with_package(home)
    module_binds_g(start, home)
    (home / PACKAGE).unlink()
    blocker = blocked(home, "keybindings.cfg")
    engine = start(home=home)
    engine.wait_frames(5)
    engine.quit()
    blocker.rmdir()
    assert "echo pkg-g" in players_file(home, "keybindings.cfg")
    assert "hw:g" in record(home) and "only-through-packages binding" in record(home), record(home)

    nothing_of_g_is_left(start, home)


def nothing_of_g_is_left(start, home):
    engine = start(home=home)
    found = bindings(engine)
    assert "hw:g → echo pkg-g" not in found and "F12 → screenshotJPEG" in found, sorted(found)  # defaults under it
    engine.quit()
    assert "pkg-g" not in players_file(home, "keybindings.cfg")
    assert record(home) == ""


# Each write of the record or of a player's file begins by clearing the place of its temporary file, and an empty record
# is removed: a kill at each of these removals comes between each two steps of the writes.
CLEARED = [RECORD + ".tmp", RECORD, "config/autogen.cfg.tmp", "config/keybindings.cfg.tmp"]
# More steps than any of these runs makes: a run that is still killed past them never ends.
MAX_STEPS = 40


def killed_at(tmp_path, step):
    """A directory whose halvane runs the real one under strace, which kills it at its `step`-th removal of one of
    CLEARED, counted from its start."""
    directory = tmp_path / f"bin-{step}"
    directory.mkdir()
    wrapper = directory / "halvane"
    # The shell has the tracer attach to itself before it becomes the engine, so that the engine's pid is its own.
    wrapper.write_text(f"""#!/bin/sh
strace -f -qq -o /dev/null -e trace=unlink -e inject=unlink:signal=KILL:when={step} \\
    $(for path in {" ".join(CLEARED)}; do echo -P "$HOMEPATH/$path"; done) -p $$ &
tries=0
until grep -q "^TracerPid:[[:space:]]*[1-9]" /proc/$$/status; do
    tries=$((tries + 1)); [ $tries -lt 3000 ] || exit 1; sleep 0.01
done
exec {BIN_DIR / "halvane"} "$@"
""")
    wrapper.chmod(0o755)
    return directory


def run_or_killed(engine, act):
    """Runs `act` to the quit; True when the tracer killed the engine on the way."""
    try:
        act(engine)
        engine.quit()
        return False
    except (AssertionError, OSError):
        if engine.process.poll() is None:
            raise
        assert engine.process.returncode == -signal.SIGKILL, engine.log[-3000:]
        return True


def the_module_sets_tick(engine):
    engine.wait_frames(2)
    module = Puppet(engine)
    in_game(engine)
    module.tell(CONSOLE_COMMAND, "seta t.tick 7; echo ticked")
    engine.wait_for("^ticked")


def the_player_sets_tick(engine):
    engine.run("seta t.tick 9", frames=5)


def the_deletion_start(engine):
    engine.wait_frames(5)


def after_the_player_sets_tick(start, home):
    saved = "seta t.tick 9\n" in players_file(home, "autogen.cfg")
    (home / PACKAGE).unlink()
    engine = start(home=home)
    assert engine.cvar("t.tick") == ("9" if saved else "1")
    engine.quit()
    assert record(home) == ""


def deleted_after_binding_g(start, home):
    with_package(home)
    module_binds_g(start, home)
    (home / PACKAGE).unlink()


@pytest.mark.parametrize("profile, act, check", [
    (recorded_tick, the_module_sets_tick, after_deletion_nothing_of_the_package_is_left),
    (recorded_tick, the_player_sets_tick, after_the_player_sets_tick),
    (deleted_after_binding_g, the_deletion_start, nothing_of_g_is_left),
], ids=["the module's change", "the player's change", "the deletion start"])
def test_a_kill_at_any_step_of_the_writes_leaves_each_line_whose_it_is(start, home, tmp_path, monkeypatch, profile, act,
                                                                       check):
    """Each run from a copy of the profile is killed one step later, until one ends by its quit."""
    profile(start, home)
    for step in range(1, MAX_STEPS + 1):
        copy = tmp_path / f"step-{step}"
        shutil.copytree(home, copy)
        if record(home):
            (copy / RECORD).write_text(record(home).replace(str(home), str(copy)))
        with monkeypatch.context() as patched:
            patched.setattr(harness, "BIN_DIR", killed_at(tmp_path, step))
            killed = run_or_killed(start(home=copy, env={"HOMEPATH": copy}, wait=False), act)
        check(start, copy)
        if not killed:
            assert step > 1, "the run was never killed: the tracer saw none of its writes"
            return
    pytest.fail(f"still killed at step {MAX_STEPS}")
