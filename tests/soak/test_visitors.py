"""A listen server whose visitor comes and goes again and again, over a link that damages the server's packets."""
import os
import statistics
import time

from flipping_relay import FlippingRelay
from harness import wait_until
from test_connection import ACTIVE, state

DISCONNECTED = 1  # the client's state once damage has ended its attempt to join

VISITS = int(os.environ.get("SOAK_VISITS", 20))
SMALL_WINDOW = {"r_customwidth": 320, "r_customheight": 240}

# Seconds after which the host is taken as stuck: a deadline for a hang, not a speed, which the run's slowest answer is
# reported beside. Answers take some 10 ms, 0.1 s at the slowest, as visitors come and go; the host once took some 3 s
# for a frame, in a software rasterizer's anisotropic filter, which the renderer's tests keep off there.
FROZEN = 15.0
JOIN_LIMIT = 30.0  # seconds for a visitor to enter
STAY = 2.0  # seconds in the game
WATCH_AFTER_LEAVING = 5.0  # seconds; the host once froze about three after its visitor had left
PING_INTERVAL = 0.1


def answer_seconds(engine, number):
    """How long the engine takes to run a command; FROZEN or more when it does not."""
    marker = f"alive{number}"
    sent = time.monotonic()
    engine.send(f"echo {marker}")
    try:
        engine.wait_for(f"^{marker} ?$", timeout=FROZEN)
    except AssertionError:
        return FROZEN
    return time.monotonic() - sent


def test_the_host_answers_its_console_while_visitors_come_and_go(start, tmp_path):
    host = start("+devmap", "proving", home=tmp_path / "host", cvars=SMALL_WINDOW)
    wait_until(lambda: state(host) == ACTIVE, "the host's own game to begin")
    pings = iter(range(1_000_000))
    answers, joined = [], 0

    def watch(seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            answers.append(answer_seconds(host, next(pings)))
            assert answers[-1] < FROZEN, f"the host stopped answering; its log ends:\n{host.log[-3000:]}"
            time.sleep(PING_INTERVAL)

    port = int(host.cvar("net_currentPort"))
    for visit in range(VISITS):
        first = len(answers)
        # A relay of its own gives each visitor a new address, which the server lets in again at once.
        with FlippingRelay(port, seed=visit) as relay:
            visitor = start("+connect", f"127.0.0.1:{relay.port}", home=tmp_path / "visitor", cvars=SMALL_WINDOW)
            deadline = time.monotonic() + JOIN_LIMIT
            while time.monotonic() < deadline and state(visitor) not in (ACTIVE, DISCONNECTED):
                watch(PING_INTERVAL)
            joined += state(visitor) == ACTIVE
            watch(STAY)
            visitor.quit()
        watch(WATCH_AFTER_LEAVING)
        print(f"visit {visit + 1}: {relay.flipped} of {relay.relayed} datagrams damaged, host's slowest answer "
              f"{max(answers[first:]):.3f} s", flush=True)

    print(f"{joined} of {VISITS} visitors entered; {len(answers)} answers, median {statistics.median(answers):.3f} s, "
          f"slowest {max(answers):.3f} s", flush=True)
    assert joined, "no visitor got into the game, so none left it"
