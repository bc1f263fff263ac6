"""Downloads from a web server that misbehaves end by themselves, and the package then comes in blocks."""
import functools
import http.server
import threading
import time

import pytest

from harness import TIMEOUT
from test_connection import PACKAGE, host, join  # noqa: F401 (host is a fixture)

PIECE = 64 * 1024
# Far more than any test package, yet a bound on what a client that never stops could write during a failing run.
BUDGET = 256 * 1024 * 1024
# The slow server gives up after this many bytes, one a second; the client must have hung up long before.
SLOW_BYTES = 60


class Misbehaving(http.server.SimpleHTTPRequestHandler):
    """Serves the stage that `mode` names ("package" or the "marker" PAKSERVER) in the way that it names, and the
    other stage as it is."""

    def do_GET(self):
        stage = "package" if self.path.endswith(".hpk") else "marker"
        if stage not in self.mode:
            super().do_GET()
            return
        content = (self.directory_path / self.path.lstrip("/")).read_bytes()
        self.send_response(200)
        how = self.mode.split()[0]
        if how == "larger":
            self.send_header("Content-Length", str(len(content) + BUDGET))
        if how == "slow":
            self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        try:
            getattr(self, "send_" + how)(content)
        except (BrokenPipeError, ConnectionResetError):
            self.hung_up.set()

    def send_endless(self, content):
        self.wfile.write(content)
        for _ in range(BUDGET // PIECE):
            self.wfile.write(bytes(PIECE))

    send_larger = send_endless

    def send_slow(self, content):
        for byte in content[:SLOW_BYTES]:
            self.wfile.write(bytes([byte]))
            self.wfile.flush()
            time.sleep(1)


@pytest.fixture
def web(tmp_path, request):
    root = tmp_path / "web"
    root.mkdir()
    handler = type("Handler", (Misbehaving,), {"mode": request.param, "directory_path": root,
                                               "hung_up": threading.Event()})
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=root)) as server:
        server.root, server.mode, server.hung_up = root, request.param, handler.hung_up
        threading.Thread(target=server.serve_forever, daemon=True).start()
        yield server
        server.shutdown()


def largest_temporary_file(directory, stop):
    """Samples the size of the unfinished downloads in `directory` until `stop` is set, and gives the largest."""
    largest = [0]

    def sample():
        while not stop.is_set():
            sizes = [path.stat().st_size for path in directory.glob("*.tmp") if path.exists()]
            largest[0] = max([largest[0], *sizes])
            time.sleep(0.005)
    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    return lambda: (stop.set(), sampler.join(), largest[0])[-1]


@pytest.mark.parametrize("web, reason", [
    ("endless package", "the server sent more than the {size} bytes it announced"),
    ("larger package", "Maximum file size exceeded"),
    ("slow package", "Operation too slow"),
    ("slow marker", "Operation too slow"),
], indirect=["web"])
def test_a_web_server_cannot_fill_the_disk_or_stall_the_client(start, host, home, web, reason):
    server = host(sv_wwwDownload=1, sv_wwwBaseURL=f"http://127.0.0.1:{web.server_port}")
    (web.root / "PAKSERVER").write_text("ALLOW_UNRESTRICTED_DOWNLOAD\n")
    content = (server.home / PACKAGE).read_bytes()
    (web.root / "extra_1.hpk").write_bytes(content)
    (home / "pkg").mkdir()
    largest = largest_temporary_file(home / "pkg", threading.Event())

    client = join(start, server)
    assert largest() <= len(content)
    assert web.hung_up.wait(TIMEOUT), "the client kept the transfer open"
    base = f"http://127.0.0.1:{web.server_port}/"
    stopped = base + ("PAKSERVER" if "marker" in web.mode else "extra_1.hpk")
    assert f"Download of '{stopped}' stopped: {reason.format(size=len(content))}" in client.log
    assert f"Download failure while getting '{base}extra_1.hpk'" in client.log
    assert "Received EOF" in client.log
