"""A newer package that ends, crashes or hangs the start before the game costs it the next start, and only that."""
import re
import signal
import time
import zipfile

import pytest

from harness import wait_until
from test_package_fallback import copy_package, enter_game, real_package

NEWER = "pkg/vostrel_99.hpk"
FALLBACK = (r"Not starting with pak '[^']*/pkg/vostrel_99\.hpk': the last start with it did not reach the game; "
            r"falling back to '[^']*/vostrel_0\.1\.0\.hpk'")
GIVEN_UP_FOR_GOOD = (r"Not starting with pak '[^']*/pkg/vostrel_99\.hpk': a start with it did not reach the game\. "
                     r"To try it again, replace or touch the file, or remove its line from '[^']*/startguard'")


def newer_package(home, appended_configuration="", version=99, extra=None):
    """Puts a copy of the base package in place as a newer version, its default.cfg followed by the lines given, and
    with the extra entries given."""
    source = real_package("vostrel")
    with zipfile.ZipFile(source) as original:
        configuration = original.read("default.cfg").decode()
    changes = {"default.cfg": configuration + "\n" + appended_configuration + "\n", **(extra or {})}
    copy_package(source, home / f"pkg/vostrel_{version}.hpk", changes)


def guard_file(home):
    path = home / "startguard"
    return path.read_text() if path.exists() else None


def records(home, kind):
    return re.findall(rf"^{kind} \d+ -?\d+ [^\n]*/(\S+)$", guard_file(home) or "", re.M)


def assert_in_game_on(engine, version):
    assert f"/vostrel_{version}.hpk" in engine.run("which default.cfg"), engine.log[-3000:]
    enter_game(engine, "devmap proving")
    assert f"vostrel_{version}" in engine.cvar("sv_paks")


def test_a_quit_in_a_packages_configuration_costs_it_the_next_starts_until_the_file_changes(start, home):
    newer_package(home, "quit")
    first = start(wait=False)
    assert first.wait_for_exit() == 0
    assert "The start ends before it reached the game: a 'quit' that the player did not give" in first.log

    second = start()
    assert re.search(FALLBACK, second.log), second.log[-3000:]
    assert_in_game_on(second, "0.1.0")
    second.quit()
    assert records(home, "given-up") == ["vostrel_99.hpk"]

    third = start()
    assert re.search(GIVEN_UP_FOR_GOOD, third.log), third.log[-3000:]
    assert_in_game_on(third, "0.1.0")
    third.quit()

    newer_package(home, "echo the mended download")  # a new download at the same path
    fourth = start()
    assert "Not starting with pak" not in fourth.log
    assert "the mended download" in fourth.log
    assert_in_game_on(fourth, "99")
    fourth.quit()
    assert records(home, "proven") == ["vostrel_99.hpk"] and records(home, "given-up") == []


def kill_once_noted(engine, home):
    wait_until(lambda: records(home, "tried"), "the note of the start")
    engine.process.kill()


def stop_while_hung(engine, home):
    engine.wait_for("^hanging now")
    time.sleep(0.5)
    engine.process.send_signal(signal.SIGTERM)
    time.sleep(2.5)  # the first signal's quit has its time before a second one forces the end
    engine.process.send_signal(signal.SIGTERM)


def wait_for_crash(engine, home):
    engine.wait_for("Crashed with signal")


# Each ends the first start before its first frame: (what default.cfg adds, how the test sees it end).
ENDINGS = {
    "killed": ("", kill_once_noted),
    "stopped by two signals while hung": ("delay 1 echo hanging now; delay 1 freeze 600", stop_while_hung),
    "crashed": ("delay 1 crash", wait_for_crash),
}


@pytest.mark.parametrize("ending", ENDINGS)
def test_a_start_that_never_reached_the_game_costs_the_newer_package_the_next_start(start, home, ending):
    configuration, end = ENDINGS[ending]
    newer_package(home, configuration)
    first = start(wait=False, cvars={"developer": 1})
    end(first, home)
    first.wait_for_exit()
    assert records(home, "tried") == ["vostrel_99.hpk"], guard_file(home)

    second = start(cvars={"developer": 1})
    assert re.search(FALLBACK, second.log), second.log[-3000:]
    assert_in_game_on(second, "0.1.0")
    second.quit()

    third = start(cvars={"developer": 1})
    assert_in_game_on(third, "0.1.0")


@pytest.mark.parametrize("arguments", [("+quit",), ("+echo", "first", "+quit")])
def test_a_quit_that_the_player_gives_before_the_game_costs_nothing(start, home, arguments):
    newer_package(home)
    assert start(*arguments, wait=False).wait_for_exit() == 0
    assert guard_file(home) is None

    engine = start()
    assert "Not starting with pak" not in engine.log
    assert_in_game_on(engine, "99")


def test_a_start_that_only_forwards_leaves_the_running_starts_note_alone(start, home):
    newer_package(home, "delay 1 echo hanging now; delay 1 freeze 600")
    hung = start(wait=False, cvars={"developer": 1})
    hung.wait_for("^hanging now")
    note = guard_file(home)
    assert records(home, "tried") == ["vostrel_99.hpk"]

    assert start("+echo", "forwarded", wait=False).wait_for_exit() == 0
    assert guard_file(home) == note
    hung.kill()

    # The hung start's note is still there to be judged.
    engine = start()
    assert re.search(FALLBACK, engine.log), engine.log[-3000:]


# Each ends the start with status 1 before the game, and no package can bring it about.
NO_PACKAGE_AT_FAULT = {
    "no display": ({"SDL_VIDEODRIVER": "nowhere"}, "Couldn't load a renderer"),
    "no sound device": ({"ALSOFT_DRIVERS": "nowhere"}, "Couldn't initialize the audio subsystem."),
}


@pytest.mark.parametrize("failures", [1, 2])
@pytest.mark.parametrize("cause", NO_PACKAGE_AT_FAULT)
def test_a_start_that_fails_with_no_package_at_fault_gives_up_nothing_for_good(start, home, cause, failures):
    env, error = NO_PACKAGE_AT_FAULT[cause]
    newer_package(home)
    for _ in range(failures):
        failed = start(wait=False, env=env)
        assert failed.wait_for_exit() == 1
        assert error in failed.log
        assert records(home, "tried") == [] and records(home, "given-up") == []

    engine = start()
    assert "Not starting with pak" not in engine.log, engine.log[-3000:]
    assert_in_game_on(engine, "99")
    engine.quit()
    assert records(home, "proven") == ["vostrel_99.hpk"] and records(home, "given-up") == []


def test_an_ordinary_start_writes_nothing(start, home):
    engine = start()
    assert_in_game_on(engine, "0.1.0")
    engine.quit()
    assert guard_file(home) is None


def fallback(newer, lower):
    return (rf"Not starting with pak '[^']*/pkg/vostrel_{newer}\.hpk': the last start with it did not reach the game; "
            rf"falling back to '[^']*/vostrel_{lower}\.hpk'")


def test_two_broken_versions_cost_a_start_each_and_the_start_after_gets_in(start, home):
    newer_package(home, "quit", version=99)
    newer_package(home, "quit", version=98)
    for failed_on in ("99", "98"):
        failed = start(wait=False)
        assert failed.wait_for_exit() == 0
        assert "/vostrel_%s.hpk" % failed_on in failed.log
        assert "The start ends before it reached the game: a 'quit' that the player did not give" in failed.log
    assert records(home, "suspect") == ["vostrel_99.hpk"] and records(home, "tried") == ["vostrel_98.hpk"]

    third = start()
    assert re.search(fallback(99, 98), third.log) is None, third.log[-3000:]
    assert re.search(fallback(99, "0.1.0"), third.log) and re.search(fallback(98, "0.1.0"), third.log), third.log[-3000:]
    assert_in_game_on(third, "0.1.0")
    third.quit()
    assert sorted(records(home, "given-up")) == ["vostrel_98.hpk", "vostrel_99.hpk"]

    fourth = start()
    assert_in_game_on(fourth, "0.1.0")


LOST_GAME = "The start ends as one that did not reach the game: a 'quit' from a package's script"


# Put off past the first frame, by frames or by milliseconds; what is put off by time may still come within it.
@pytest.mark.parametrize("configuration", ["delay 1f quit", "delay 2000 quit", 'set later "quit"; delay 1f vstr later'])
def test_a_quit_that_a_packages_configuration_puts_off_past_the_first_frame_costs_it_the_next_starts(
        start, home, configuration):
    newer_package(home, configuration)
    first = start(wait=False)
    assert first.wait_for_exit() == 0
    assert LOST_GAME in first.log or "a 'quit' that the player did not give" in first.log, first.log[-3000:]
    assert records(home, "tried") == ["vostrel_99.hpk"] and records(home, "proven") == []

    for later in range(2):
        engine = start()
        assert re.search(FALLBACK if later == 0 else GIVEN_UP_FOR_GOOD, engine.log), engine.log[-3000:]
        assert_in_game_on(engine, "0.1.0")
        engine.run("", frames=3)
        engine.quit()
        assert LOST_GAME not in engine.log
        assert records(home, "given-up") == ["vostrel_99.hpk"]


# The player's own quit after the game is an ordinary one.
@pytest.mark.parametrize("quit_line", ["quit", "+quit"])
def test_a_quit_that_the_player_gives_after_the_game_costs_nothing(start, home, quit_line):
    newer_package(home)
    if quit_line.startswith("+"):
        engine = start("+devmap", "proving", "+delay", "3f", "quit", wait=False)
    else:
        engine = start()
        assert_in_game_on(engine, "99")
        engine.send(quit_line)
    assert engine.wait_for_exit() == 0
    assert LOST_GAME not in engine.log and "did not give" not in engine.log, engine.log[-3000:]
    assert records(home, "proven") == ["vostrel_99.hpk"], guard_file(home)

    again = start()
    assert "Not starting with pak" not in again.log
    assert_in_game_on(again, "99")


# A downloaded package's script is the package's even when the player runs it with preset, so its quit after the game
# counts against the package as its own configuration's would.
def test_a_quit_in_a_downloaded_packages_script_that_the_player_runs_is_the_packages(start, home):
    newer_package(home, extra={"leave.cfg": "quit"})
    engine = start()
    assert_in_game_on(engine, "99")
    engine.send("preset leave.cfg")
    assert engine.wait_for_exit() == 0
    assert LOST_GAME in engine.log, engine.log[-3000:]
