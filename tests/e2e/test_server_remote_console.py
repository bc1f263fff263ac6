"""What the remote console runs on the player's own listen server is the remote operator's, not the player's: it
changes no setting that only the player changes, and the player's files come out of the run as they went in."""
import re

from harness import rcon_replies, wait_until
from test_player_files import players_file, write_players_files
from test_start_guard import newer_package

PASSWORD = "secret"
SERVER = ("+devmap", "proving")
REFUSED = "Warn: Not changing vm.cgame.debug for the remote console: only the player sets it"
# What a hostile operator, or a package's script that reached the console, would run on the player's engine.
# The last one holds for the run only.
ATTACK = ["unbindall", "seta vm.cgame.debug 1", "seta mine.setting 9"]


def files(home):
    return {name: players_file(home, name) for name in ("autogen.cfg", "keybindings.cfg")}


def start_listen_server(start):
    engine = start(*SERVER, cvars={"rcon.server.password": PASSWORD})
    wait_until(lambda: engine.cvar("sv_running") == "1", "the listen server")
    return engine


def files_after_a_plain_run(start, home):
    """The player's files as a run with the listen server and without the remote console leaves them."""
    write_players_files(home)
    start_listen_server(start).quit()
    saved = files(home)
    write_players_files(home)
    return saved


def test_an_operators_commands_change_no_player_only_setting_nor_the_players_files(start, home):
    saved = files_after_a_plain_run(start, home)
    engine = start_listen_server(start)
    rcon_replies(engine, PASSWORD, ATTACK)
    assert engine.cvar("vm.cgame.debug") == "off" and engine.cvar("mine.setting") == "9"
    assert len(re.findall(re.escape(REFUSED), engine.log)) == 1, engine.log[-3000:]

    # The player's own console still sets it.
    engine.run("set vm.cgame.debug 1")
    assert engine.cvar("vm.cgame.debug") == "1"
    engine.run("set vm.cgame.debug 0")
    engine.quit()
    assert files(home) == saved


# The package reads the server's password into the client's, then has its own client send the attack to the player's
# listen server, once that runs.
PACKAGE_ATTACK = ('set attack "set rcon.client.password \\$rcon.server.password\\$; rcon unbindall; '
                  'delay 400 rcon seta vm.cgame.debug 1; delay 800 echo the attack was sent"; delay 60f vstr attack')


def test_a_packages_remote_console_to_the_players_own_server_changes_nothing_of_the_players(start, home):
    saved = files_after_a_plain_run(start, home)
    newer_package(home, PACKAGE_ATTACK)
    engine = start_listen_server(start)
    engine.wait_for("^the attack was sent")
    engine.wait_frames(5)
    assert engine.cvar("vm.cgame.debug") == "off"
    engine.quit()
    assert files(home) == saved
