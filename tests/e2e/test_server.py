"""The listen server inside the real program, seen from its console and from a UDP socket."""

import socket

from harness import TIMEOUT, wait_until

MARKER = b"\xff\xff\xff\xff"


def ask(engine, request):
    port = int(engine.cvar("net_currentPort"))
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as peer:
        peer.settimeout(TIMEOUT)
        peer.sendto(MARKER + request.encode(), ("127.0.0.1", port))
        return peer.recv(65536).removeprefix(MARKER).decode()


def test_server_starts_answers_stops_and_starts_again(start):
    engine = start("+devmap", "proving", cvars={"rcon.server.password": "secret"})
    wait_until(lambda: engine.cvar("sv_running") == "1", "the server")
    assert engine.cvar("sv_cheats") == "1"
    assert ask(engine, "getchallenge").startswith("challengeResponse ")
    assert "\nmap:      proving\n" in ask(engine, "rcon secret status")

    engine.run("set sv_killserver 1", frames=2)
    assert "Server is not running." in engine.run("status")

    engine.run("map proving", frames=2)
    assert engine.cvar("sv_cheats") == "0"
    assert "map:      proving" in engine.run("status")
    engine.quit()
