"""Values that would leave the game unusable are the player's alone, or are held to a floor for everyone but the
player: a package's script that sets them, past the player's own files, leaves the game playable."""
import re

import pytest

from test_start_guard import newer_package

# (the setting, what a package gives it, the value in force then, what the player may still give it)
UNUSABLE = {
    "the mouse off": ("in_mouse", "0", "1", "0"),
    "a black scene": ("r_gamma", "0", "0.5", "0.2"),
    "the player's own client timed out at a load": ("sv_timeout", "0", "10", "1"),
}


@pytest.mark.parametrize("case", UNUSABLE)
def test_a_packages_unusable_value_is_refused_or_raised_to_its_floor_and_the_player_still_sets_it(start, home, case):
    name, value, in_force, players = UNUSABLE[case]
    newer_package(home, f'set p "seta {name} {value}"; delay 1f vstr p')
    engine = start()
    engine.wait_frames(3)
    assert float(engine.cvar(name)) == float(in_force)
    warnings = re.findall(rf"^.*Warn: .*\b{re.escape(name)}\b.*a package's script.*$", engine.log, re.M)
    assert len(warnings) == 1, engine.log[-3000:]

    engine.run(f"set {name} {players}")
    assert float(engine.cvar(name)) == float(players)
    engine.quit()
