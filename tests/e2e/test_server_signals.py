"""The player's signals end the engine as the player's, and a first signal before the game still counts against the
packages that the start tried, since the engine cannot tell it from the player stopping a start that hung."""
import re
import signal

from test_start_guard import FALLBACK, newer_package, records


def test_a_first_signal_before_the_game_costs_the_newer_package_the_next_start(start, home):
    newer_package(home, "delay 1 echo hanging now; delay 1 freeze 3")
    first = start(wait=False, cvars={"developer": 1})
    first.wait_for("^hanging now")
    first.process.send_signal(signal.SIGTERM)
    assert first.wait_for_exit() == 0
    assert "The start ends before it reached the game" in first.log, first.log[-3000:]
    assert records(home, "tried") == ["vostrel_99.hpk"]

    second = start(cvars={"developer": 1})
    assert re.search(FALLBACK, second.log), second.log[-3000:]
