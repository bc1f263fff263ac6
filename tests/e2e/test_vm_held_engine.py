"""A module that keeps the engine for most of its time, by a start that restarts itself or by steps just under a second,
is taken for hung within the stretch over which the engine measures that, after which the console answers and the quit
ends the engine. Those wait within the harness's deadline, which catches an engine that no longer answers; that the
module was given up, and after how many of its slow calls, the log and the game's state tell, not the time that an
answer took."""
import re

from harness import BIN_DIR, TIMEOUT
from test_package_fallback import copy_package, real_package
from test_slow_server_module import (HELD, SLOW as SLOW_SERVER, STRETCH, quit_unless_hung, slow_calls_for_the_verdict,
                                     start_slow_game, steps_begun, wait_unless_hung)

# The stand-in client module whose start takes "slowClient.startMsec" and then queues "slowClient.then", and whose
# frames take "slowClient.frameMsec"; see tests/cgame/slow_client_game.cpp.
SLOW_CLIENT = BIN_DIR / "test_modules/slow_cgame-x86_64.nexe"


def slow_client(what, log):
    return log.count(f"\nSlow {what} begins\n")


def wait_for_verdict(engine, module):
    return wait_unless_hung(engine, HELD.format(module=module), f"{module} was not taken for hung",
                            timeout=STRETCH + TIMEOUT)


def test_a_client_module_whose_slow_start_restarts_it_is_given_up_within_the_stretch(start, home):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk",
                 {"cgame-x86_64.nexe": SLOW_CLIENT.read_bytes()})
    start_msec = 17000
    engine = start(cvars={"slowClient.startMsec": start_msec, "slowClient.then": "delay 2f vid_restart"}, wait=False)
    verdict = wait_for_verdict(engine, "cgame")
    starts, most = slow_client("start", engine.log[:verdict.start()]), slow_calls_for_the_verdict(verdict, start_msec)
    assert starts <= most, f"taken for hung after {starts} starts, past the {most} that keep the engine for the share"
    engine.wait_frames()
    engine.run("echo answered")
    # The drop, and the package's giving way for it.
    assert len(re.findall(HELD.format(module="cgame"), engine.log)) == 2
    assert re.search(r"Failed to start with pak '[^']*/vostrel_99\.hpk': " + HELD.format(module="cgame"), engine.log)
    quit_unless_hung(engine)


def test_a_server_module_of_steps_just_under_a_second_is_given_up_within_the_stretch_and_its_game_ends(start, home):
    step_msec = 950
    engine = start_slow_game(start, home, step_msec, 40)
    verdict = wait_for_verdict(engine, "sgame")
    steps, most = len(steps_begun(engine.log[:verdict.start()])), slow_calls_for_the_verdict(verdict, step_msec)
    assert steps <= most, f"taken for hung after {steps} steps, past the {most} that keep the engine for the share"
    assert engine.cvar("sv_running") == "0"
    assert len(re.findall(HELD.format(module="sgame"), engine.log)) == 1
    quit_unless_hung(engine)


def test_of_two_modules_of_500_ms_a_frame_the_one_that_held_the_engine_longer_is_given_up_within_the_stretch(start, home):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk",
                 {"sgame-x86_64.nexe": SLOW_SERVER.read_bytes(), "cgame-x86_64.nexe": SLOW_CLIENT.read_bytes()})
    call_msec = 500
    engine = start(cvars={"slow.frameMsec": call_msec, "slow.askMsec": 1500, "slowClient.frameMsec": call_msec})
    engine.send("devmap proving")
    loaded = wait_unless_hung(engine, "^Loaded VM module in .* msec", "the level did not start")
    verdict = wait_for_verdict(engine, "(?:cgame|sgame)")
    # What the two kept of the engine adds up: the calls of both count.
    held = engine.log[loaded.end():verdict.start()]
    calls, most = len(steps_begun(held)) + slow_client("frame", held), slow_calls_for_the_verdict(verdict, call_msec)
    assert calls <= most, f"taken for hung after {calls} calls, past the {most} that keep the engine for the share"
    engine.run("echo answered")
    quit_unless_hung(engine)
