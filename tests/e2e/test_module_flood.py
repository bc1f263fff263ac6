"""A module that never answers a call, however many whole requests it makes meanwhile, is given up as a hung one, and
what it piles up within the call is bounded."""
import re
import signal
import time
from pathlib import Path

import pytest

from harness import BIN_DIR, TIMEOUT
from test_package_fallback import copy_package, enter_game, real_package

# Answers its first frames, then floods within one call; see tests/cgame/flood.cpp.
FLOOD = BIN_DIR / "test_modules/flood-x86_64.nexe"

# The engine's bounds on a call of a frame and on one that loads, in seconds. What the tests wait for past them, the
# harness's deadline, only catches an engine that never gives the module up.
FRAME_CALL_LIMIT = 5
LOAD_CALL_LIMIT = 20
MAX_LOG_LINES_PER_CALL = 10000

HUNG = r"VM: {module} from pak '[^']*/pkg/vostrel_99\.hpk' has not answered a call within {limit} s"
FALLBACK = r"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': {error}[^\n]*; falling back to '[^']*/vostrel_0\.1\.0\.hpk'"
DISCONNECTED = 1


def put_flooding_base_package(home, module):
    """Writes pkg/vostrel_99.hpk in the home path: the real base package with the flood as its `module`."""
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {f"{module}-x86_64.nexe": FLOOD.read_bytes()})


def flood_cvars(frame, kind, text="set flood.sink 1"):
    return {"flood.frame": frame, "flood.kind": kind, "flood.text": text}


def peak_megabytes(engine):
    return int(re.search(r"VmHWM:\s*(\d+)", Path(f"/proc/{engine.process.pid}/status").read_text())[1]) / 1024


def connection_state(engine):
    return int(re.search(r"^state: (\d)", engine.run("clientinfo"), re.M)[1])


def keep_asking_for(engine, seconds):
    """Runs line after line for so long, each within the harness's deadline, which catches a console that no longer
    answers. A module that froze the game again meanwhile holds the answer until its verdict, which the log then shows:
    that, and not the time an answer took, tells it."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        engine.run("echo answered")


def start_client_flood_until_dropped(start):
    """Starts an engine whose client module floods from its twentieth frame, and waits until the module is given up
    for its frame's bound and the console answers, soon after."""
    engine = start(wait=False, cvars=flood_cvars(20, "asks"))
    engine.wait_for("^Flooding with asks from frame 20")
    engine.wait_for(FALLBACK.format(error=HUNG.format(module="cgame", limit=FRAME_CALL_LIMIT)),
                    timeout=FRAME_CALL_LIMIT + TIMEOUT)
    engine.run("echo answered")
    return engine


# The start is proven at its first frame, so each start runs the flood again; the drop gives its package up for the run.
# Before, the frame's call served the flood for ever, and nothing else ran.
def test_a_client_module_that_floods_in_a_frame_is_dropped_and_the_player_stays_in_the_menu_on_each_start(start, home):
    put_flooding_base_package(home, "cgame")
    for _ in range(2):
        engine = start_client_flood_until_dropped(start)
        # Before, the menu's module started anew from the same package, and froze the game again 20 frames later.
        keep_asking_for(engine, FRAME_CALL_LIMIT + 3)
        assert len(re.findall("Warn: " + HUNG.format(module="cgame", limit=FRAME_CALL_LIMIT), engine.log)) == 1
        assert "/vostrel_0.1.0.hpk" in engine.run("which cgame-x86_64.nexe")
        assert connection_state(engine) == DISCONNECTED
        assert engine.log.count("Loading VM module cgame-x86_64.nexe") >= 2, "the menu's module is started anew"
        engine.quit()


@pytest.mark.parametrize("kind, text", [("commands", "set flood.sink 1"), ("prints", "flooded")])
def test_a_client_module_that_floods_at_start_up_gives_way_in_the_same_start(start, home, kind, text):
    put_flooding_base_package(home, "cgame")
    engine = start(wait=False, cvars=flood_cvars(0, kind, text))
    engine.wait_for(FALLBACK.format(error=HUNG.format(module="cgame", limit=LOAD_CALL_LIMIT)),
                    timeout=LOAD_CALL_LIMIT + TIMEOUT)
    engine.wait_frames()
    # Before, the commands queued within the call grew the engine by some 25 MB a second, for as long as it ran.
    assert peak_megabytes(engine) < 700
    assert engine.log.count("\nflooded\n") <= MAX_LOG_LINES_PER_CALL
    assert len(re.findall("within one engine frame; the rest are left out", engine.log)) == 1
    enter_game(engine, "devmap proving")
    assert "vostrel_99" not in engine.cvar("sv_paks")
    engine.quit()


def test_a_server_module_that_floods_at_devmap_gives_way_and_the_player_is_in_the_map(start, home):
    put_flooding_base_package(home, "sgame")
    engine = start(cvars=flood_cvars(0, "asks"))
    # Before, the module was not silent, so the map start's fallback never came.
    enter_game(engine, "devmap proving")
    assert re.search(FALLBACK.format(error=HUNG.format(module="sgame", limit=LOAD_CALL_LIMIT)), engine.log), \
        engine.log[-3000:]
    assert "vostrel_99" not in engine.cvar("sv_paks")
    engine.quit()


def test_a_signal_ends_the_engine_during_a_server_modules_flood(start, home):
    put_flooding_base_package(home, "sgame")
    engine = start(cvars=flood_cvars(0, "commands"))
    engine.send("devmap proving")
    engine.wait_for("^Flooding with commands")
    # The signal's quit waits in the command buffer, which the flood kept from running for ever.
    engine.process.send_signal(signal.SIGTERM)
    assert engine.process.wait(LOAD_CALL_LIMIT + TIMEOUT) == 0, engine.log[-3000:]
