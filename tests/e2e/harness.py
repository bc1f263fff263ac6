"""Starts the real program with a scratch home path, types commands into it and reads its log."""
import contextlib
import hashlib
import itertools
import os
import re
import shutil
import socket
import subprocess
import threading
import time
from pathlib import Path

BIN_DIR = Path(os.environ.get("HALVANE_BIN_DIR", Path(__file__).parents[2] / "build/dev/bin"))

# Generous, for software rendering under a sanitizer on a busy machine. Nothing waits this long unless it fails.
TIMEOUT = int(os.environ.get("HALVANE_TEST_TIMEOUT", 90))

WINDOW_SIZE = (640, 480)
# IPv4 without multicast, on a port of the system's choice, so that engines run side by side and out of reach.
ON_LOOPBACK = {"net_enabled": 9, "net_ip": "127.0.0.1", "net_port": 0}
DEFAULT_CVARS = {
    **ON_LOOPBACK,
    "logs.suppression.enabled": "off",
    "r_fullscreen": 0,
    "r_mode": -1,
    "r_customwidth": WINDOW_SIZE[0],
    "r_customheight": WINDOW_SIZE[1],
    "r_lazyShaders": 2,
    "common.framerate.max": 60,
}

# No test may leave one of these in the log.
FORBIDDEN_LINES = re.compile(r"OpenGL error|Mesa: User error|Sanitizer|runtime error:")
# The server's throttle drops a remote console request that it takes in less than 180 ms after the previous one.
RCON_REQUEST_INTERVAL_SECONDS = 0.25


def wait_until(condition, what, timeout=TIMEOUT):
    """Polls until the condition gives a true value, and returns that."""
    deadline = time.monotonic() + timeout
    while not (value := condition()):
        assert time.monotonic() < deadline, f"timed out waiting for {what}"
        time.sleep(0.02)
    return value


@contextlib.contextmanager
def x_server():
    """Gives the name of a new display."""
    with subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True) as server:
        try:
            yield f":{int(server.stdout.readline())}"
        finally:
            server.terminate()


def engine_environment(**overrides):
    """The environment for an engine; an override of None removes the variable."""
    env = {name: value for name, value in os.environ.items() if not name.lower().endswith("_proxy")}
    env.update(ALSOFT_DRIVERS="null", MESA_DEBUG="1", LP_NUM_THREADS="2", LC_ALL="C.UTF-8", ASAN_OPTIONS="detect_leaks=0")
    env.update(overrides)
    return {name: str(value) for name, value in env.items() if value is not None}


def set_options(cvars):
    return [str(word) for name, value in cvars.items() if value is not None for word in ("-set", name, value)]


def engine_command_line(home, arguments=(), cvars=None):
    options = set_options({**DEFAULT_CVARS, **(cvars or {})})
    return [str(word) for word in (BIN_DIR / "halvane", "-homepath", home, *options, *arguments)]


def rcon_replies(engine, password, commands):
    """Sends the commands to the engine's server from a peer on loopback, as an operator on another machine would, each
    in a request of its own once the server took the previous one, and gives the text of the replies that came before
    the reply to a last one that prints."""
    port = int(engine.cvar("net_currentPort"))
    answers = []
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as peer:
        peer.settimeout(TIMEOUT)
        for command in [*commands, "echo the operator is done"]:
            peer.sendto(b"\xff\xff\xff\xff" + f"rcon {password} {command}".encode(), ("127.0.0.1", port))
            engine.wait_for(f"^Rcon from 127\\.0\\.0\\.1:.*\n{re.escape(command)}$")
            time.sleep(RCON_REQUEST_INTERVAL_SECONDS)
        while b"the operator is done" not in (answer := peer.recv(65536)):
            answers.append(answer.decode(errors="replace"))
    return "".join(answers)


def socket_directory(home):
    return Path("/tmp/.vostrel-" + hashlib.md5(bytes(home.resolve())).hexdigest().upper())


class Engine:
    """One running engine. Commands go to its standard input; `log` is its standard error."""

    def __init__(self, home, *arguments, cvars=None, env=None):
        self.home = Path(home)
        self.log = ""
        self._read_up_to = 0
        self._ended = False
        self._changed = threading.Condition()
        self._markers = itertools.count()
        self.process = subprocess.Popen(
            engine_command_line(home, arguments, cvars), env=engine_environment(**(env or {})),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        threading.Thread(target=self._collect_log, daemon=True).start()

    def _collect_log(self):
        for line in self.process.stdout:
            with self._changed:
                self.log += line.decode(errors="replace")
                self._changed.notify_all()
        with self._changed:
            self._ended = True
            self._changed.notify_all()

    def wait_for(self, pattern, timeout=TIMEOUT):
        """Waits for a match in the part of the log that no earlier wait has passed, and returns it."""
        regex = re.compile(pattern, re.M)
        with self._changed:
            self._changed.wait_for(lambda: self._ended or regex.search(self.log, self._read_up_to), timeout)
            match = regex.search(self.log, self._read_up_to)
        assert match, f"no {pattern!r} in the log, which ends:\n{self.log[-3000:]}"
        self._read_up_to = match.end()
        return match

    def send(self, line):
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()

    def run(self, line, frames=0):
        """Runs a command line, lets some frames pass, and returns what was logged meanwhile."""
        marker = f"marker{next(self._markers)}"
        start = len(self.log)
        self.send(line)
        self.send(f"delay {frames}f echo {marker}" if frames else f"echo {marker}")
        read_up_to = self._read_up_to
        end = self.wait_for(f"^{marker} $").start()
        self._read_up_to = read_up_to
        return self.log[start:end]

    def wait_frames(self, count=1):
        self.run("", frames=count)

    def cvar(self, name):
        return re.search(r"value<(.*)> $", self.run(f'/echo "value<${name}$>"'), re.M | re.S)[1]

    def wait_for_exit(self):
        status = self.process.wait(TIMEOUT)
        with self._changed:
            self._changed.wait_for(lambda: self._ended, TIMEOUT)
        return status

    def quit(self):
        self.send("quit")
        assert self.wait_for_exit() == 0, self.log[-3000:]

    def kill(self):
        self.process.kill()
        self.wait_for_exit()

    def clean_up(self):
        self.kill()
        shutil.rmtree(socket_directory(self.home), ignore_errors=True)
