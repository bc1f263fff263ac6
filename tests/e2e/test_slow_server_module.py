"""A server module whose every game step takes seconds, while it asks the engine something within each, keeps neither
the console nor the player's quit waiting for more than the engine frame's budget; one that holds the engine frame
after frame is taken for hung and its game ends."""
import re
import time

import pytest

from harness import BIN_DIR
from test_package_fallback import copy_package, real_package

# The stand-in server module whose steps take "slow.frameMsec"; see tests/cgame/slow_game.cpp.
SLOW = BIN_DIR / "test_modules/slow_sgame-x86_64.nexe"

# The engine's bound on one engine frame's calls into a module, and the stretch of wall time over which one that keeps
# the engine for more than half of it is taken for hung.
FRAME_CALL_LIMIT = 5
HUNG_STRETCH = 60
# The frame budget and a few seconds: the longest a line typed into the console may wait for a step in progress. It
# holds the engine to its own bound rather than timing how fast it answers: the step itself takes most of it, and what
# the engine did before, every step due before it read input again, kept a line waiting from 39 s to six minutes.
ANSWERS_WITHIN = FRAME_CALL_LIMIT + 3
HUNG = rf"VM: sgame from pak '[^']*/pkg/vostrel_99\.hpk' kept the engine for more than 50% of {HUNG_STRETCH} s"


def start_slow_game(start, home, frame_msec, sv_fps):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {"sgame-x86_64.nexe": SLOW.read_bytes()})
    engine = start(cvars={"slow.frameMsec": frame_msec, "slow.askMsec": 1500, "sv_fps": sv_fps})
    engine.send("devmap proving")
    engine.wait_for("^Loaded VM module in .* msec", timeout=60)
    return engine


def answer_time(engine):
    asked = time.monotonic()
    engine.run("echo answered")
    return time.monotonic() - asked


# Before, the engine ran every step due before it read input again: 200 of 1.9 s at sv_fps 1000, 8 of 4.9 s at 40.
@pytest.mark.parametrize("frame_msec, sv_fps", [(1900, 1000), (4900, 40)])
def test_the_console_answers_and_the_quit_ends_the_game_within_the_frame_budget(start, home, frame_msec, sv_fps):
    engine = start_slow_game(start, home, frame_msec, sv_fps)
    assert answer_time(engine) < ANSWERS_WITHIN
    assert engine.cvar("sv_running") == "1"
    assert engine.cvar("sv_fps") == str(sv_fps), "the step rate stays the game's"
    assert answer_time(engine) < ANSWERS_WITHIN
    quitting = time.monotonic()
    engine.quit()
    assert time.monotonic() - quitting < ANSWERS_WITHIN


def test_a_server_module_of_steps_of_seconds_is_taken_for_hung_within_the_stretch_and_its_game_ends(start, home):
    engine = start_slow_game(start, home, 4900, 40)
    started = time.monotonic()
    engine.wait_for(HUNG, timeout=HUNG_STRETCH + 2 * FRAME_CALL_LIMIT)
    assert time.monotonic() - started < HUNG_STRETCH
    assert engine.cvar("sv_running") == "0"
    assert len(re.findall(HUNG, engine.log)) == 1
    engine.run("echo answered")
    engine.quit()
