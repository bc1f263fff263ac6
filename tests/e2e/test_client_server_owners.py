"""What a remote server sends is the server's: its system info sets only the engine's shared settings and those that
servers and modules created, never the player's own, whatever flags a client module gave them."""
import re
import subprocess

from harness import wait_until
from puppet import Puppet, lib_path

ACTIVE = 8
REGISTER = 4 << 16 | 0
SYSTEMINFO = 0x8

# The player's settings that the server's operator would have, through the client module's flags, and what the client
# has without them.
THE_SERVERS = {
    "cl_consoleCommand": "writebindings",  # info strings hold no ';', so the chat line that follows names the file
    "developer": "1",
    "r_exportTextures": "1",
    "r_max_portal_levels": "100000",
}
THE_CLIENTS = {"cl_consoleCommand": "say", "developer": "0", "r_exportTextures": "0", "r_max_portal_levels": "5"}


def state(engine):
    return int(re.search(r"^state: (\d)", engine.run("clientinfo"), re.M)[1])


def flag_as_system_info(puppet):
    """As a client module that registers each of them with the system-info flag."""
    for name in THE_SERVERS:
        puppet.ask(REGISTER, name, "", SYSTEMINFO, "")


def type_in_console(engine, text):
    """Types a line in the engine's own console, as the player would, and runs it."""
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(engine.process.pid)], check=True,
                            capture_output=True, text=True).stdout.split()[-1]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "grave"], check=True)
    engine.wait_frames(3)
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    subprocess.run(["xdotool", "key", "Return", "key", "grave"], check=True)
    engine.wait_frames(5)


def test_a_servers_system_info_sets_none_of_the_players_settings(start, home, tmp_path):
    lib = lib_path(tmp_path / "lib")
    server_home = tmp_path / "server"
    (server_home / "config").mkdir(parents=True)
    server = Puppet(start("-libpath", lib, "+devmap", "proving", home=server_home,
                          cvars={"vm.cgame.type": 2, **THE_SERVERS}))
    wait_until(lambda: state(server.engine) == ACTIVE, "the server's game to begin")
    flag_as_system_info(server)
    # A change of a setting with the flag has the server send its system info again.
    server.engine.run("set developer 0; set developer 1", frames=5)
    (home / "config/autoexec.cfg").write_text("// the player's own\n")

    client = Puppet(start("-libpath", lib, cvars={"vm.cgame.type": 2}))
    flag_as_system_info(client)
    client.engine.run("connect 127.0.0.1:" + server.engine.cvar("net_currentPort"))
    wait_until(lambda: state(client.engine) == ACTIVE, "the client's game to begin")
    # The server's module may not flag the engine's settings, so the server serves none of them. What the client does
    # with a server that sends them all the same is left to the unit tests, which write the server's messages
    # themselves; here the chat line typed after the game began must find the player's own settings.
    system_info = re.search(r"^ *1: (.*)$", client.engine.run("configstrings"), re.M)[1]
    assert not [name for name in THE_SERVERS if f"\\{name}\\" in system_info], system_info

    type_in_console(client.engine, "autoexec")
    assert (home / "config/autoexec.cfg").read_text() == "// the player's own\n"
    for name, value in THE_CLIENTS.items():
        assert client.engine.cvar(name) == value, name
    assert client.engine.cvar("vm.cgame.debug") == "off"
    assert not (home / "texexp").exists()
