"""Two engines over UDP, package downloads, demos and videos."""
import contextlib
import functools
import http.server
import re
import signal
import subprocess
import threading
import time
import zipfile
import zlib

import pytest

from harness import WINDOW_SIZE, wait_until
from test_process import archive_write_held, dismiss_error_box

DOWNLOADING = 5
ACTIVE = 8
PACKAGE = "pkg/extra_1.hpk"


def state(engine):
    return int(re.search(r"^state: (\d)", engine.run("clientinfo"), re.M)[1])


def wait_until_active(engine):
    wait_until(lambda: state(engine) == ACTIVE, "the game to begin")


@pytest.fixture
def host(start, tmp_path):
    """host(**cvars) gives a running server that has one package more than its clients."""
    def start_host(**cvars):
        home = tmp_path / "host"
        (home / "pkg").mkdir(parents=True)
        with zipfile.ZipFile(home / PACKAGE, "w") as package:
            package.writestr("extra.bin", bytes(range(256)) * 100)
            package.writestr("extra.cfg", "echo from-the-server")
        engine = start("+devmap", "proving", home=home, cvars={"fs_extrapaks": "extra", **cvars})
        wait_until_active(engine)
        return engine
    return start_host


@pytest.fixture
def web(tmp_path):
    """A web server for the directory `root`."""
    root = tmp_path / "web"
    root.mkdir()
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        server.root = root
        threading.Thread(target=server.serve_forever, daemon=True).start()
        yield server
        server.shutdown()


def join(start, server):
    client = start("+connect", "127.0.0.1:" + server.cvar("net_currentPort"),
                   cvars={"logs.logLevel.client.pakDownload": "debug"})
    wait_until_active(client)
    assert (client.home / PACKAGE).read_bytes() == (server.home / PACKAGE).read_bytes()
    assert [path.name for path in (client.home / "pkg").iterdir()] == ["extra_1.hpk"]
    return client


def test_a_client_stays_through_a_restart_a_map_change_and_loss(start, host):
    server = host()
    client = join(start, server)
    client.run("com_dropsim 0.2")
    server.run("map_restart", frames=30)
    assert state(client) == ACTIVE
    loads = client.log.count("Calling GetRefAPI")
    server.run("devmap proving")
    wait_until(lambda: client.log.count("Calling GetRefAPI") > loads, "the new game state")
    wait_until_active(client)
    client.wait_frames(30)
    assert state(client) == ACTIVE


# A forced shutdown waits this long for a main thread that is quitting to come back and shut down, and 5 s for one
# that is not, as after a map load.
QUIT_GRACE = 1


# The main thread is stuck in a write, which the test lets go of so many seconds after the forced shutdown began, or it
# spins for good. Which of the two shutdowns ran, the log tells.
@pytest.mark.parametrize("ending, lets_go_after, peer_hears", [
    ("server", 0, "Warn: Server disconnected$"),  # it shuts down itself
    ("server", 1.5 * QUIT_GRACE, "Warn: Server disconnected$"),  # past a quit's grace; 3.5 s of its own are left
    ("server", None, "Warn: Server disconnected$"),  # the goodbye is said in its place
    ("client", None, "Debug: Going to CS_ZOMBIE for Ada$"),
])
def test_a_forced_shutdown_says_goodbye_to_the_peer(start, tmp_path, ending, lets_go_after, peer_hears):
    cvars = {"developer": 1, "logs.logLevel.default": "debug", "name": "Ada"}
    server = start("+devmap", "proving", home=tmp_path / "host", cvars=cvars)
    wait_until_active(server)
    client = start("+connect", "127.0.0.1:" + server.cvar("net_currentPort"), cvars=cvars)
    wait_until_active(client)

    engine, peer = (server, client) if ending == "server" else (client, server)
    with contextlib.ExitStack() as stack:
        if lets_go_after is None:
            engine.send("echo hanging; freeze 3600")
        else:
            held = stack.enter_context(archive_write_held(engine))
            engine.send("echo hanging; writeconfig autogen.cfg")
        # The signals' quit waits behind the line's last command, in the same run of the command buffer.
        engine.wait_for("^hanging")
        engine.process.send_signal(signal.SIGINT)
        engine.process.send_signal(signal.SIGTERM)
        engine.wait_for("Forcing shutdown from signal")
        if lets_go_after is not None:
            time.sleep(lets_go_after)
            held.terminate()
        assert dismiss_error_box(engine) == 1
    # The main thread's own shutdown, once it has taken the fatal error over, or none beside the thread that said the
    # goodbye in its place.
    assert ("----- CL_Shutdown -----" in engine.log) == (lets_go_after is not None), engine.log[-3000:]
    peer.wait_for(peer_hears)


def test_a_quit_that_is_stuck_before_its_goodbye_still_says_it(start, tmp_path):
    server = start("+devmap", "proving", home=tmp_path / "host")
    wait_until_active(server)
    client = start("+connect", "127.0.0.1:" + server.cvar("net_currentPort"))
    wait_until_active(client)
    with archive_write_held(server):
        server.send("seta changed 1; quit")  # writing the archive, before the shutdown, is held
        server.process.send_signal(signal.SIGTERM)
        server.process.send_signal(signal.SIGINT)
        server.wait_for("Forcing shutdown from signal")
        assert dismiss_error_box(server) == 1
    client.wait_for("Warn: Server disconnected$")


@pytest.mark.parametrize("marker, damage, outcome", [
    ("ALLOW_UNRESTRICTED_DOWNLOAD\n", False, "Finished WWW download"),
    ("", False, "failed PAKSERVER check"),
    ("ALLOW_UNRESTRICTED_DOWNLOAD", True, "has wrong checksum"),
])
def test_a_package_comes_by_http_or_else_in_blocks(start, host, web, marker, damage, outcome):
    server = host(sv_wwwDownload=1, sv_wwwBaseURL=f"http://127.0.0.1:{web.server_port}")
    (web.root / "PAKSERVER").write_text(marker)
    content = (server.home / PACKAGE).read_bytes()
    (web.root / "extra_1.hpk").write_bytes(content.replace(b"abc", b"cba") if damage else content)
    client = join(start, server)
    assert outcome in client.log
    assert ("Received EOF" in client.log) == (damage or not marker)


def test_a_package_is_used_only_with_the_checksum_that_the_server_expects(start, host, home):
    server = host()
    with zipfile.ZipFile(server.home / PACKAGE) as package:
        checksum = zlib.crc32(b"".join(entry.CRC.to_bytes(4, "little") for entry in package.infolist()))
    (home / "pkg").mkdir()
    with zipfile.ZipFile(home / PACKAGE, "w") as package:
        package.writestr("extra.cfg", "echo from-the-impostor")
        package.writestr("impostor.cfg", "")
    (home / "config/mine.cfg").write_text("preset extra.cfg")
    client = start(cvars={"fs_extrapaks": "extra"})
    assert "from-the-impostor" in client.run("exec mine.cfg")

    client.run("connect 127.0.0.1:" + server.cvar("net_currentPort"))
    wait_until_active(client)
    assert "from-the-server" in client.run("exec mine.cfg")
    assert f"/extra_1_{checksum:08x}.hpk" in client.run("which extra.cfg")
    assert "File not found" in client.run("which impostor.cfg")


def test_a_demo_plays_to_its_end_and_makes_videos(host):
    engine = host()
    engine.run("demo_record walk", frames=60)
    engine.run("demo_record_stop")
    demo = engine.home / "demos/walk.dm_86"
    assert demo.read_bytes().endswith(b"\xff" * 8)

    for motion_jpeg, codec in (1, "mjpeg"), (0, "rawvideo"):
        engine.send(f"cl_aviMotionJpeg {motion_jpeg}; demo_play walk; demo_video {codec}")
        frames = engine.wait_for(r"Wrote (\d+):0 frames")[1]
        probed = subprocess.check_output(
            ["ffprobe", "-v", "error", "-count_frames", "-of", "csv=p=0", "-show_entries",
             "stream=codec_name,width,height,nb_read_frames", engine.home / f"videos/{codec}.avi"], text=True)
        assert int(frames) > 5 and probed.strip() == "%s,%d,%d,%s" % (codec, *WINDOW_SIZE, frames)
    assert sorted(path.name for path in (engine.home / "videos").iterdir()) == ["mjpeg.avi", "rawvideo.avi"]

    demo.with_stem("cut").write_bytes(demo.read_bytes()[:-10])
    engine.send("demo_play cut; demo.timedemo on")
    engine.wait_for(r"Demo file was truncated.\n\d+ frames, .* fps\nDemo completed")
    assert state(engine) == 1


def positions(log):
    """The player's position in each frame of a game, as the voice link traces it."""
    traced = re.findall(r"^(\S+ \S+ \S+), \S+ \S+ \S+, \S+ \S+ \S+$", log, re.M)
    return [position for position in traced if any(map(float, position.split()))]


def test_a_demo_replays_a_walk_across_a_renderer_restart(host):
    engine = host(cl_useMumble=2)
    engine.run("vid_restart")
    wait_until_active(engine)

    def come_to_rest():
        wait_until(lambda: len(set(positions(engine.run("", frames=20)))) == 1, "the player to stand still")
        return positions(engine.log)[-1]

    origin = come_to_rest()
    engine.run("demo_record walk", frames=20)
    windows = subprocess.check_output(["xwininfo", "-root", "-children"], text=True)
    window = re.search(r"(0x[0-9a-f]+).* %dx%d" % WINDOW_SIZE, windows)[1]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    engine.wait_frames(5)
    subprocess.run(["xdotool", "keydown", "w"], check=True)
    try:
        wait_until(lambda: positions(engine.log)[-1] != origin, "the player to move")
    finally:
        subprocess.run(["xdotool", "keyup", "w"], check=True)
    destination = come_to_rest()
    engine.run("demo_record_stop; disconnect", frames=2)

    for timed in "off", "on":
        start = len(engine.log)
        engine.send(f"demo_play walk; demo.timedemo {timed}")
        engine.wait_for("Demo completed")
        replayed = positions(engine.log[start:])
        assert (replayed[0], replayed[-1]) == (origin, destination)


def test_a_renderer_restart_during_a_download_waits_for_the_packages_before_loading_the_game(start, host, tmp_path):
    release = threading.Event()

    class StalledPackages(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            if self.path.endswith(".hpk"):
                release.wait(timeout=120)
            super().do_GET()

    root = tmp_path / "stalled"
    root.mkdir()
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                         functools.partial(StalledPackages, directory=root)) as web:
        threading.Thread(target=web.serve_forever, daemon=True).start()
        server = host(sv_wwwDownload=1, sv_wwwBaseURL=f"http://127.0.0.1:{web.server_port}")
        (root / "PAKSERVER").write_text("ALLOW_UNRESTRICTED_DOWNLOAD\n")
        (root / "extra_1.hpk").write_bytes((server.home / PACKAGE).read_bytes())
        client = start("+connect", "127.0.0.1:" + server.cvar("net_currentPort"))
        wait_until(lambda: state(client) == DOWNLOADING, "the download to begin")
        assert re.search(r"^state: (\d)", client.run("vid_restart; clientinfo"), re.M)[1] == str(DOWNLOADING)
        release.set()
        wait_until_active(client)
        assert (client.home / PACKAGE).read_bytes() == (server.home / PACKAGE).read_bytes()
        web.shutdown()
