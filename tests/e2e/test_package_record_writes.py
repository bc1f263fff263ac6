"""The record of what downloaded packages changed and the player's files agree whichever of their writes a kill cuts
short, and while the record cannot be written: at the next start each line that a package left is known as the
package's, a line that is what the player had before is the player's, and after the package is deleted nothing of it
is left."""
import os
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from harness import wait_until
from puppet import Puppet
from test_app_package_changes import PACKAGE, PUPPET, RECORD, record
from test_player_files import players_file
from test_players_files_owners import CONSOLE_COMMAND, in_game
from test_start_guard import newer_package

PLAYERS = "seta t.tick 1\n"
PACKAGES = "seta t.tick 2\n"


def calls_while_traced(engine, calls, frames):
    """Lets frames pass while a tracer watches the engine's system calls on some paths; gives how many it saw of each
    (name, path) of `calls`, and the seconds from before the tracer's start to after its end, which hold all of them."""
    seen = tempfile.NamedTemporaryFile()
    paths = [word for _, path in calls for word in ("-P", path)]
    began = time.monotonic()
    tracer = subprocess.Popen(["strace", "-f", "-qq", "-o", seen.name, "-p", str(engine.process.pid), *paths, "-e",
                               "trace=" + ",".join({name for name, _ in calls})])
    try:
        wait_until(lambda: f"TracerPid:\t{tracer.pid}\n" in Path(f"/proc/{engine.process.pid}/status").read_text(),
                   "the tracer")
        engine.wait_frames(frames)
    finally:
        tracer.terminate()  # unlike a kill, lets it write out what it saw
        tracer.wait()
    traced = time.monotonic() - began
    lines = Path(seen.name).read_text().splitlines()
    return [sum(re.search(rf'\b{name}\((AT_FDCWD, )?"{re.escape(path)}"', line) is not None for line in lines)
            for name, path in calls], traced


def wait_until_written(engine, written, what):
    """Lets frames pass until the files are written, within the harness's wait, which only catches a write that never
    comes."""
    wait_until(lambda: engine.wait_frames(5) or written(), what)


def module_sets_tick(engine):
    module = Puppet(engine)
    in_game(engine)
    module.tell(CONSOLE_COMMAND, "seta t.tick 2; echo ticked")
    engine.wait_for("^ticked")


def recorded_tick(start, home):
    """A profile whose record holds the module's t.tick, with the line it left."""
    (home / "config/autogen.cfg").write_text(PLAYERS)
    newer_package(home, extra={"cgame-x86_64.nexe": PUPPET.read_bytes()})
    engine = start(home=home)
    module_sets_tick(engine)
    engine.quit()
    assert PACKAGES in players_file(home, "autogen.cfg")
    assert re.search(r"^setting 0 t\.tick .* =1 =seta%20t\.tick%202%0a$", record(home), re.M), record(home)


def after_deletion_nothing_of_the_package_is_left(start, home):
    (home / PACKAGE).unlink()
    engine = start(home=home)
    assert engine.cvar("t.tick") == "1"
    engine.quit()
    assert PLAYERS in players_file(home, "autogen.cfg")
    assert record(home) == ""


def test_the_states_that_a_kill_leaves_give_each_line_to_whose_it_is(start, home, tmp_path):
    recorded_tick(start, home)
    # Killed after the record was written with the line unknown: before the settings' write, or after it.
    for name, line, the_packages in (("before the file", PLAYERS, False), ("after the file", PACKAGES, True)):
        copy = tmp_path / name.replace(" ", "-")
        shutil.copytree(home, copy)
        text = record(copy).replace(str(home), str(copy))
        (copy / RECORD).write_text(re.sub(r"(^setting 0 t\.tick .* =1) \S+$", r"\1 ?", text, flags=re.M))
        (copy / "config/autogen.cfg").write_text(line)
        engine = start(home=copy)
        assert engine.cvar("t.tick") == line.split()[-1]
        engine.quit()
        assert ("t.tick" in record(copy)) == the_packages, (name, record(copy))
        after_deletion_nothing_of_the_package_is_left(start, copy)


def test_while_the_record_cannot_be_written_the_file_keeps_the_packages_line_as_the_record_holds_it(start, home):
    (home / "config/autogen.cfg").write_text(PLAYERS)
    newer_package(home, extra={"cgame-x86_64.nexe": PUPPET.read_bytes()})
    blocker = home / (RECORD + ".tmp")  # in the place of the record's temporary file
    blocker.mkdir()
    engine = start(home=home)
    module_sets_tick(engine)
    engine.run("seta sensitivity 7", frames=5)
    assert engine.log.count("Couldn't write package-changes") == 1, engine.log[-3000:]
    settings = players_file(home, "autogen.cfg")
    assert PLAYERS in settings and "seta sensitivity 7\n" in settings, settings  # the player's own are saved
    assert engine.cvar("t.tick") == "2"
    # Tried again once a second of the engine's clock, not at every frame: each write of the file opens its temporary
    # file anew, and each attempt at the record first clears its temporary file's place, which the directory keeps.
    # The record and the file it keeps back are tried at one time, the record first, and never the record alone in
    # between: the counts differ by the one attempt that the trace's start or end may cut in two. Each attempt comes
    # more than 0.999 s after the one before, since the clock counts whole milliseconds; a slower machine only
    # lengthens the trace, and so the count it allows. The frames take 5 s at least at the frame-rate cap: a retry at
    # every frame would make 300 of each, against some 6 allowed at the cap, and the record's own schedule beside the
    # file's some 10 attempts at the record.
    temporary = os.path.realpath(home / "config") + "/autogen.cfg.tmp"
    (writes, tried), traced = calls_while_traced(engine, [("openat", temporary), ("unlink", os.path.realpath(blocker))],
                                                 300)
    once_a_second = traced / 0.999 + 1
    assert 1 <= writes <= once_a_second and 1 <= tried <= once_a_second and abs(writes - tried) <= 1, \
        (writes, tried, traced)
    assert engine.log.count("Couldn't write package-changes") == 1, engine.log[-3000:]

    blocker.rmdir()
    wait_until_written(engine, lambda: "t.tick" in record(home) and PACKAGES in players_file(home, "autogen.cfg"),
                       "the record and the file were not written once they could be")
    engine.quit()
    after_deletion_nothing_of_the_package_is_left(start, home)


def test_after_a_kill_the_players_autoexec_still_makes_a_line_the_players(start, home):
    recorded_tick(start, home)
    # Killed after the settings' write, with the record's line unknown; the player's autoexec.cfg sets it.
    (home / RECORD).write_text(re.sub(r"(^setting 0 t\.tick .* =1) \S+$", r"\1 ?", record(home), flags=re.M))
    (home / "config/autoexec.cfg").write_text("seta t.tick 3\n")
    engine = start(home=home)
    assert engine.cvar("t.tick") == "3"
    engine.quit()
    assert "t.tick" not in record(home), record(home)


def test_a_failed_write_of_the_players_file_is_tried_again_and_at_the_quit(start, home):
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\n")
    blocker = home / "config/autogen.cfg.tmp"  # in the place of the file's temporary file
    engine = start(home=home)
    for stretch, (value, quit_at_once) in enumerate((("7", False), ("8", True)), 1):
        blocker.mkdir()
        engine.run(f"seta sensitivity {value}", frames=5)
        assert f"seta sensitivity {value}\n" not in players_file(home, "autogen.cfg")
        # One notice for each stretch of failed writes, however often they are tried again: the frames take 2 s at
        # least at the frame-rate cap, which holds a retry a second after the failure.
        engine.wait_frames(120)
        assert engine.log.count("Couldn't write autogen.cfg.") == stretch, engine.log[-3000:]
        blocker.rmdir()
        if quit_at_once:
            engine.quit()
            assert f"seta sensitivity {value}\n" in players_file(home, "autogen.cfg"), \
                "the quit did not write the player's change that a failed write left out"
        else:
            wait_until_written(engine, lambda: f"seta sensitivity {value}\n" in players_file(home, "autogen.cfg"),
                               "the player's change was not written once it could be")
        assert engine.log.count("Wrote autogen.cfg, which could not be written before.") == stretch, \
            engine.log[-3000:]


def test_a_failed_write_of_one_file_waits_its_second_while_the_other_is_written_at_every_change(start, home):
    (home / "config/autogen.cfg").write_text("seta sensitivity 5\n")
    blocker = home / "config/keybindings.cfg.tmp"  # in the place of the bindings' temporary file
    engine = start(home=home)
    blocker.mkdir()
    engine.run('bind F6 "echo six"', frames=5)
    assert engine.log.count("Couldn't write keybindings.cfg.") == 1, engine.log[-3000:]
    # The player's own setting changes at every other frame or so, and its file is written each time.
    engine.run('seta t.flip 0; alias t.loop "toggle t.flip; delay 1f t.loop"; t.loop', frames=5)
    # Each attempt at the bindings first clears the place of their temporary file, which the directory keeps. Counted
    # as in the record's test above: a retry after each write of the settings would make some 60 in the frames, which
    # take 2 s at least at the frame-rate cap, against some 3 allowed there.
    settings_temporary = os.path.realpath(home / "config") + "/autogen.cfg.tmp"
    (settings, tried), traced = calls_while_traced(engine, [("openat", settings_temporary),
                                                            ("unlink", os.path.realpath(blocker))], 120)
    assert settings >= 10 and 1 <= tried <= traced / 0.999 + 1, (settings, tried, traced)

    blocker.rmdir()
    wait_until_written(engine, lambda: 'bind       F6 "echo six"\n' in players_file(home, "keybindings.cfg"),
                       "the binding was not written once it could be")
    assert engine.log.count("Wrote keybindings.cfg, which could not be written before.") == 1, engine.log[-3000:]
    engine.quit()
