"""A client module's flags on the engine's own settings: read-only and never-saved on the player's settings, user info
on the remote console's password. None of them holds: the player's own "seta" goes on, and autogen.cfg keeps all of the
player's settings."""
import re

from puppet import Puppet, encode, lib_path
from test_player_files import players_file

ADD_CVAR_FLAGS = 4 << 16 | 3
READ_ONLY_AND_NEVER_SAVED = 0x40 | 0x100
USER_INFO = 0x2

PLAYERS_SETTINGS = {"sensitivity": "5.5", "name": "Ada", "m_pitch": "0.03", "r_gamma": "1.1"}


def start_puppet(start, home, tmp_path):
    """The engine with the puppet as its client module, which the player's console chose."""
    (home / "config/autogen.cfg").write_text("".join(f"seta {name} {value}\n" for name, value in PLAYERS_SETTINGS.items()))
    engine = start("-libpath", lib_path(tmp_path / "lib"))
    engine.run("/set vm.cgame.type 2; vid_restart")
    return engine


def test_a_modules_flags_leave_the_players_settings_as_the_player_sets_them(start, home, tmp_path):
    engine = start_puppet(start, home, tmp_path)
    puppet = Puppet(engine)
    for name in PLAYERS_SETTINGS:
        assert puppet.ask(ADD_CVAR_FLAGS, name, READ_ONLY_AND_NEVER_SAVED) == b"\x01", name
    puppet.ask(ADD_CVAR_FLAGS, "rcon.client.password", USER_INFO)
    assert re.search(r"^\s+rcon\.client\.password\s+__[^U]", engine.run("/listCvars rcon.client.password"), re.M)

    log = engine.run("/seta sensitivity 7") + engine.run("/seta m_yaw 0.05") + engine.run("/seta name Bea")
    assert "is read only" not in log
    assert engine.cvar("sensitivity") == "7"
    engine.quit()

    saved = players_file(home, "autogen.cfg")
    expected = {**PLAYERS_SETTINGS, "sensitivity": "7", "name": "Bea", "m_yaw": "0.05"}
    for name, value in expected.items():
        assert f"seta {name} {value}\n" in saved, (name, saved)
    assert "Not adding flags to sensitivity for a module: it is the engine's own" in engine.log
