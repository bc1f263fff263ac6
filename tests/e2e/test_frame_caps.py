"""Others' frame-rate caps: 0, for no cap, stays anyone's, and a cap below a playable rate is refused, with one warning
for each asker, also for the unfocused window's cap."""
from test_app_package_changes import UNCAPPED
from test_start_guard import newer_package

CAPS = ["common.framerate.max", "common.framerate.maxUnfocused", "common.framerate.maxMinimized"]


def test_a_packages_caps_of_zero_stand_and_those_below_the_floor_are_refused(start, home):
    newer_package(home, "seta common.framerate.max 0; reset common.framerate.maxMinimized; "
                        "seta common.framerate.maxUnfocused 1; seta common.framerate.maxUnfocused 2")
    engine = start(home=home, cvars=UNCAPPED)
    assert [engine.cvar(cap) for cap in CAPS] == ["0", "0", "0"], engine.log[-3000:]
    assert engine.log.count("Not capping the frame rate") == 1, engine.log[-3000:]
    engine.run("set common.framerate.maxUnfocused 1")  # the player's own choice stands
    assert engine.cvar("common.framerate.maxUnfocused") == "1"
