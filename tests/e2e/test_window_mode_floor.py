"""A mode of a window smaller than the fallback's is the player's choice alone, as a custom size below it is: what a
package chose opens the fallback's window, with one warning, and the player's own choice still holds."""
import re

from test_start_guard import newer_package


def window_sizes(log):
    return re.findall(r"^ (\d+) (\d+)$", log, re.M)


def test_a_packages_small_mode_opens_the_fallbacks_window_and_the_players_own_holds(start, home):
    newer_package(home, 'set p "seta r_mode 0; vid_restart"; delay 1f vstr p')
    engine = start()
    engine.wait_frames(10)
    assert window_sizes(engine.log)[-1] == ("640", "480"), engine.log[-3000:]
    warnings = re.findall(r"^.*Warn: Raising r_mode 0 to 3 for .*vostrel_99\.hpk.*$", engine.log, re.M)
    assert len(warnings) == 1, engine.log[-3000:]

    engine.run("r_mode 1; vid_restart", frames=10)
    assert window_sizes(engine.log)[-1] == ("400", "300")
    engine.quit()
