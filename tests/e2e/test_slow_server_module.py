"""A server module whose every game step takes seconds, while it asks the engine something within each, keeps neither
the console nor the player's quit waiting past the step in progress; one that holds the engine frame after frame is
taken for hung and its game ends. The module logs the start and end of each step, so the log's order tells what the
engine ran between steps, and the count of steps how long the module held it, on any machine; the waits only catch a
hang."""
import re
import subprocess

import pytest

from harness import BIN_DIR, TIMEOUT
from test_package_fallback import copy_package, real_package

# The stand-in server module whose steps take "slow.frameMsec"; see tests/cgame/slow_game.cpp.
SLOW = BIN_DIR / "test_modules/slow_sgame-x86_64.nexe"
STEP_BEGINS = r"^Slow step (\d+) begins$"
# Logs "tick" at every engine frame from the second on, among the frame's delayed commands: a delay of one frame fires
# at the second frame after the one it was made in, so two loops of it, a frame apart, tick at every frame between them.
FRAME_TICKS = 'alias tick "echo tick; delay 1f tick"; delay 1f tick; delay 2f tick'

# The engine's bound on one engine frame's calls into a module is 5 s: the steps of 4.5 s leave room for the rest of
# the game's step and the frame's other calls, on a loaded machine.
LONG_STEP_MSEC = 4500
# The stretch of wall time over which the engine measures how long the modules keep it; a deadline for the verdict
# waits for it and the harness's own.
STRETCH = 60
# The verdict of the hung rule names its share of the stretch and the floor of each frame that it leaves out.
HELD = (r"VM: {module} from pak '[^']*/pkg/vostrel_99\.hpk' kept the engine for more than (\d+)% of (\d+) s, beyond "
        r"(\d+) ms of each engine frame, more than any other module")


def wait_unless_hung(engine, pattern, what, timeout=TIMEOUT):
    """engine.wait_for, within a deadline that only catches a hang."""
    try:
        return engine.wait_for(pattern, timeout=timeout)
    except AssertionError as failure:
        raise AssertionError(f"hung: {what} within {timeout} s") from failure


def quit_unless_hung(engine):
    engine.send("quit")
    wait_for_exit_unless_hung(engine)


def wait_for_exit_unless_hung(engine):
    try:
        assert engine.wait_for_exit() == 0, engine.log[-3000:]
    except subprocess.TimeoutExpired:
        pytest.fail(f"hung: the quit did not end the engine within {TIMEOUT} s")


def steps_begun(log):
    return [int(step) for step in re.findall(STEP_BEGINS, log, re.M)]


def slow_calls_for_the_verdict(verdict, call_msec):
    """The most calls of `call_msec` that a module makes before the verdict that the match `verdict` of HELD gives: each
    keeps the engine for its length beyond the frame's floor at least, and the verdict comes at the end of the call
    that takes what the modules kept past the share of the stretch."""
    share, stretch, floor = map(int, verdict.groups())
    return share * stretch * 10 // (call_msec - floor) + 1


def start_slow_game(start, home, frame_msec, sv_fps):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {"sgame-x86_64.nexe": SLOW.read_bytes()})
    engine = start(cvars={"slow.frameMsec": frame_msec, "slow.askMsec": 1500, "sv_fps": sv_fps})
    engine.send("devmap proving")
    wait_unless_hung(engine, "^Loaded VM module in .* msec", "the level did not start")
    return engine


def send_during_a_step(engine, line):
    """Sends the line once a step has begun, and gives the last step that the log shows after it was sent: the step in
    progress when the engine got the line, or a later one, however long the test took to send it."""
    began = wait_unless_hung(engine, f"{STEP_BEGINS}|^.*VM: sgame .* it is taken for hung", "no step began")
    assert began[1], f"the module was given up: {began[0]}"
    engine.send(line)
    return steps_begun(engine.log)[-1]


def assert_waited_for_the_step_in_progress_at_most(log, in_progress, what):
    """That no step after the next one began before the end of `log`. The line that came during step `in_progress`
    waits for the rest of it; the next step is allowed for a line that comes between steps, or for a log that the test
    had not yet read to the step's beginning."""
    ran = steps_begun(log)
    assert ran[-1] <= in_progress + 1, f"{what} waited from step {in_progress} to step {ran[-1]}"


def steps_in_the_frame_of_the_one_before(log):
    """The steps that began in the same engine frame as the step before them, from the first tick of FRAME_TICKS."""
    began = re.findall(rf"{STEP_BEGINS}|^tick $", log[log.index("\ntick \n"):], re.M)
    return [int(step) for before, step in zip(began, began[1:]) if before and step]


# Before, the engine ran every step due before it read input again: 200 of 1.9 s at sv_fps 1000, 8 of 4.9 s at 40.
@pytest.mark.parametrize("frame_msec, sv_fps", [(1900, 1000), (LONG_STEP_MSEC, 40)])
def test_the_console_answers_and_the_quit_ends_the_game_after_the_step_in_progress(start, home, frame_msec, sv_fps):
    engine = start_slow_game(start, home, frame_msec, sv_fps)
    engine.send(FRAME_TICKS)
    for _ in range(2):
        in_progress = send_during_a_step(engine, "echo answered")
        answered = wait_unless_hung(engine, "^answered $", "the console did not answer")
        assert_waited_for_the_step_in_progress_at_most(engine.log[:answered.start()], in_progress, "the console")
    assert engine.cvar("sv_running") == "1"
    assert engine.cvar("sv_fps") == str(sv_fps), "the step rate stays the game's"

    in_progress = send_during_a_step(engine, "quit")
    wait_for_exit_unless_hung(engine)
    assert_waited_for_the_step_in_progress_at_most(engine.log, in_progress, "the quit")
    # Each frame reads the console: with no more than one step of seconds in each, a line waits for one at most.
    assert not (crowded := steps_in_the_frame_of_the_one_before(engine.log)), f"steps {crowded} ran in the frame before"


def test_a_server_module_of_steps_of_seconds_is_taken_for_hung_within_the_stretch_and_its_game_ends(start, home):
    engine = start_slow_game(start, home, LONG_STEP_MSEC, 40)
    hung = HELD.format(module="sgame")
    verdict = wait_unless_hung(engine, hung, "the module was not taken for hung", timeout=STRETCH + TIMEOUT)
    ran, most = len(steps_begun(engine.log[:verdict.start()])), slow_calls_for_the_verdict(verdict, LONG_STEP_MSEC)
    assert ran <= most, f"taken for hung after {ran} steps, past the {most} that keep the engine for the share"
    assert engine.cvar("sv_running") == "0"
    assert len(re.findall(hung, engine.log)) == 1
    engine.run("echo answered")
    quit_unless_hung(engine)
