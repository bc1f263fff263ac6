"""Whether and where the network opens is the player's to choose: a package that turns it off is refused, and nothing
of it is saved to keep the player off the network after the package is gone."""
import re

import pytest

from test_player_files import players_file
from test_start_guard import newer_package

# A downloaded package is named with its file.
PACKAGE = r"a package's script(?: \(from [^)]*\))?"
REFUSED = rf"Warn: Not changing net_enabled for {PACKAGE}: only the player sets it"
# The network registers its settings after the package's configuration has run, which drops the value then.
DROPPED = rf"net_enabled is set only by the player: the value that {PACKAGE} gave it is dropped"
# With the network at its default, both families; IPv6 stays on loopback as IPv4 does.
OWN_NETWORK = {"net_enabled": None, "net_ip6": "::1"}


@pytest.mark.parametrize("when", ["", "delay 1f "], ids=["at once", "past the player's files"])
def test_a_packages_seta_net_enabled_0_is_refused_once_and_never_saved(start, home, when):
    newer_package(home, f"{when}seta net_enabled 0")
    engine = start(cvars=OWN_NETWORK)
    engine.wait_frames(3)
    assert engine.cvar("net_enabled") == "3"
    assert int(engine.cvar("net_currentPort")) > 0 and int(engine.cvar("net_currentPort6")) > 0
    assert len(re.findall(f"{REFUSED}|{DROPPED}", engine.log)) == 1, engine.log[-3000:]
    engine.quit()
    assert not re.search(r"^seta net_enabled", players_file(home, "autogen.cfg"), re.M)

    # The player's own choice still holds, and is saved.
    engine = start(cvars=OWN_NETWORK)
    engine.run("seta net_enabled 1")
    engine.quit()
    assert re.search(r"^seta net_enabled 1$", players_file(home, "autogen.cfg"), re.M)
