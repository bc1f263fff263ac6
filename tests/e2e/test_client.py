"""The client without a game: the graphical console, and the remote console against a scripted server."""
import hashlib
import shlex
import socket
import subprocess

import pytest
from PIL import Image

from harness import TIMEOUT, WINDOW_SIZE

OOB = b"\xff\xff\xff\xff"


@pytest.fixture
def peer():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        udp.bind(("127.0.0.1", 0))
        udp.settimeout(TIMEOUT)
        yield udp


def test_the_console_wraps_between_words_and_dumps_without_colours(start, home):
    engine = start(cvars={"cl_consoleFont": "fonts/none.ttf"})
    engine.run("toggleConsole", frames=2)
    engine.run("clear; echo ^1" + "abcdefghi " * 20, frames=2)
    engine.run("condump out.txt")
    lines = [line for line in (home / "condump/out.txt").read_text().splitlines() if "abc" in line]
    assert [line.split() for line in lines] == [["abcdefghi"] * count for count in (7, 7, 6)]


def test_openssl_decrypts_a_command_at_the_level_that_only_the_server_can_set(start, peer):
    engine = start(cvars={"rcon.client.password": "secret", "rcon.client.destination": "%s:%d" % peer.getsockname()})
    engine.send("rconDiscover")
    request, client = peer.recvfrom(2048)
    assert request == OOB + b"rconinfo"
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as stranger:
        stranger.sendto(OOB + b"rconInfoResponse\n\\secure\\1\n", client)
    for level in b"2", b"0":
        peer.sendto(OOB + b"rconInfoResponse\n\\secure\\" + level + b"\n", client)
    engine.wait_frames(2)
    assert engine.cvar("rcon.client.secure") == "2"

    engine.send("rcon status now")
    assert peer.recv(2048) == OOB + b"getchallenge"
    peer.sendto(OOB + b"challengeResponse c0ffee", client)
    word, method, ciphertext = shlex.split(peer.recv(2048).removeprefix(OOB).decode())
    plaintext = subprocess.check_output(
        ["openssl", "enc", "-d", "-aes-256-ecb", "-a", "-A", "-K", hashlib.sha256(b"secret").hexdigest()],
        input=ciphertext.replace("\\", ""), text=True)
    assert (word, method, plaintext) == ("srcon", "CHALLENGE", "c0ffee status now")


def test_only_the_server_being_joined_is_echoed(start, peer):
    engine = start()
    engine.send("connect 127.0.0.1:%d" % peer.getsockname()[1])
    request, client = peer.recvfrom(2048)
    assert request.startswith(OOB + b"getchallenge")
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as stranger:
        stranger.bind(("127.0.0.1", 0))
        stranger.sendto(OOB + b"echo forged", client)
        peer.sendto(OOB + b"echo genuine", client)
        while (reply := peer.recv(2048)).startswith(OOB + b"getchallenge"):
            pass
        assert reply == OOB + b"genuine"
        stranger.setblocking(False)
        with pytest.raises(BlockingIOError):
            stranger.recv(2048)


def test_the_console_font_stays_readable_on_a_small_screen(start):
    engine = start()
    engine.run("toggleConsole", frames=5)
    engine.run("clear; echo IIIIIIII", frames=30)
    engine.run("screenshotPNG console", frames=3)
    shot = Image.open(engine.home / "screenshots/vostrel-console.png").convert("RGB")
    assert shot.size == WINDOW_SIZE
    # The white capitals, left of the cursor; the prompt and the clock are yellow.
    rows = {y for x in range(58) for y in range(shot.height) if min(shot.getpixel((x, y))) > 120}
    assert max(rows) - min(rows) + 1 >= 7, "a capital letter is fewer than 7 pixels high"
