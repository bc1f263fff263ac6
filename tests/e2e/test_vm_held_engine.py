"""A module that keeps the engine for most of its time, by a start that restarts itself or by steps just under a second,
is taken for hung within the stretch over which the engine measures that, after which the console answers and the quit
ends the engine. Those wait within the harness's deadline, which catches an engine that no longer answers; that the
module was given up, the log and the game's state tell, not the time that an answer took."""
import re
import time

from harness import BIN_DIR
from test_package_fallback import copy_package, real_package
from test_slow_server_module import SLOW as SLOW_SERVER, start_slow_game

# The stand-in client module whose start takes "slowClient.startMsec" and then queues "slowClient.then", and whose
# frames take "slowClient.frameMsec"; see tests/cgame/slow_client_game.cpp.
SLOW_CLIENT = BIN_DIR / "test_modules/slow_cgame-x86_64.nexe"

# The stretch of wall time over which the engine measures the modules' time.
STRETCH = 60


def held(module):
    return (rf"VM: {module} from pak '[^']*/pkg/vostrel_99\.hpk' kept the engine for more than 50% of {STRETCH} s, "
            r"beyond 25 ms of each engine frame, more than any other module")


def test_a_client_module_whose_slow_start_restarts_it_is_given_up_within_the_stretch(start, home):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk",
                 {"cgame-x86_64.nexe": SLOW_CLIENT.read_bytes()})
    started = time.monotonic()
    engine = start(cvars={"slowClient.startMsec": 17000, "slowClient.then": "delay 2f vid_restart"}, wait=False)
    engine.wait_for(held("cgame"), timeout=STRETCH + 30)
    assert time.monotonic() - started < STRETCH
    engine.wait_frames()
    engine.run("echo answered")
    # The drop, and the package's giving way for it.
    assert len(re.findall(held("cgame"), engine.log)) == 2
    assert re.search(r"Failed to start with pak '[^']*/vostrel_99\.hpk': " + held("cgame"), engine.log)
    engine.quit()


def test_a_server_module_of_steps_just_under_a_second_is_given_up_within_the_stretch_and_its_game_ends(start, home):
    engine = start_slow_game(start, home, 950, 40)
    started = time.monotonic()
    engine.wait_for(held("sgame"), timeout=STRETCH + 30)
    assert time.monotonic() - started < STRETCH
    assert engine.cvar("sv_running") == "0"
    assert len(re.findall(held("sgame"), engine.log)) == 1
    engine.quit()


def test_of_two_modules_of_500_ms_a_frame_the_one_that_held_the_engine_longer_is_given_up_within_the_stretch(start, home):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk",
                 {"sgame-x86_64.nexe": SLOW_SERVER.read_bytes(), "cgame-x86_64.nexe": SLOW_CLIENT.read_bytes()})
    engine = start(cvars={"slow.frameMsec": 500, "slow.askMsec": 1500, "slowClient.frameMsec": 500})
    engine.send("devmap proving")
    engine.wait_for("^Loaded VM module in .* msec", timeout=60)
    started = time.monotonic()
    engine.wait_for(held("(?:cgame|sgame)"), timeout=STRETCH + 30)
    assert time.monotonic() - started < STRETCH
    engine.run("echo answered")
    engine.quit()
