"""A module process ends with the engine, however the engine ends."""
import os
import re
import signal
import time
from pathlib import Path

import pytest

from harness import wait_until
from puppet import lib_path
from test_module_silence import SILENCE, TRICKLE, put_trickling_base_package


def children(pid):
    """The processes whose parent is `pid`."""
    found = []
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[1]) == pid:
            found.append(int(stat.parent.name))
    return found


def running(pid):
    """Whether the process exists and has not ended; an ended one that nobody has reaped yet runs no more."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def command_line(pid):
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


def trickle_lib_path(directory):
    path = lib_path(directory)
    (path / "cgame-native-exe").unlink()
    (path / "cgame-native-exe").symlink_to(TRICKLE)
    return path


def start_with_trickling_client_module(start, home, tmp_path, kind):
    """The trickle keeps a processor busy and never reads its socket, so it cannot see the engine go. Sandboxed, it
    waits with no silence limit, as when a debugger is to attach; as a native executable the engine gives it up after
    the limit, so the kill must come before that."""
    if kind == "sandboxed":
        put_trickling_base_package(home)
        return start(wait=False, cvars={"vm.cgame.debug": 1})
    return start("-libpath", trickle_lib_path(tmp_path / "lib"), wait=False, cvars={"vm.cgame.type": 2})


@pytest.mark.parametrize("kind", ["sandboxed", "native"])
def test_a_module_process_ends_when_the_engine_is_killed(start, home, tmp_path, kind):
    engine = start_with_trickling_client_module(start, home, tmp_path, kind)
    engine.wait_for(r"^Loading VM module [^\n]*cgame")
    # Until its exec the child shares the engine's memory, command line included.
    module = wait_until(lambda: [pid for pid in children(engine.process.pid)
                                 if re.search(r"cgame-(x86_64\.nexe|native-exe)", command_line(pid))],
                        "the module's process", timeout=1.5)[0]

    os.kill(engine.process.pid, signal.SIGKILL)
    engine.wait_for_exit()
    assert SILENCE not in engine.log, "the engine gave the module up before it was killed"
    time.sleep(1)
    alive, name = running(module), command_line(module)
    if alive:
        os.kill(module, signal.SIGKILL)
    assert not alive, f"the module {name!r} outlived the engine"
