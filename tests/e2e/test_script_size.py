"""A script's cost follows the bounds: a huge one is refused unread, and one that queues too much is cut short."""
import contextlib
import re
import threading
import time
import zipfile
from pathlib import Path

import pytest

from harness import TIMEOUT
from test_package_fallback import real_package

# What the engine may take while it runs a script, in MiB, a few times what it needs for its first frame.
MEMORY_LIMIT = 1024
# From the start to the console's answer: the harness's deadline, some 150 times the half second that it takes, which
# only catches a start that never answers. What a script costs is told by its refusal and by the memory it takes.
ANSWER_TIME = TIMEOUT

REFUSED = r"refused: scripts may have only \d+ bytes, and it has {size}"
VALUE_BOUND = r"Not changing s: a value may have only 16384 bytes"


def resident_memory(pid, field="VmRSS"):
    """In MiB; None once the process is gone."""
    try:
        status = Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return None
    found = re.search(rf"^{field}:\s+(\d+) kB", status, re.M)
    return int(found[1]) >> 10 if found else None


class MemoryWatch:
    """Ends the engine once it takes more than the limit, so that a script that costs gigabytes fails the test rather
    than the machine."""

    def __init__(self, engine):
        self.engine = engine
        self.exceeded = None
        self._stop = threading.Event()
        threading.Thread(target=self._watch, daemon=True).start()

    def _watch(self):
        while not self._stop.wait(0.02):
            used = resident_memory(self.engine.process.pid)
            if used is None:
                return
            if used > MEMORY_LIMIT:
                self.exceeded = used
                self.engine.process.kill()
                return

    def peak(self):
        self._stop.set()
        return resident_memory(self.engine.process.pid, "VmHWM")


def package_with_default_cfg(path, write_default_cfg):
    """A copy of the base package whose default.cfg is streamed in by write_default_cfg(file), compressed."""
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(real_package("vostrel")) as original, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as copy:
        for entry in original.infolist():
            if entry.filename != "default.cfg":
                copy.writestr(entry, original.read(entry))
        with copy.open("default.cfg", "w") as default_cfg:
            write_default_cfg(default_cfg)


def repeated(piece, size):
    """Writes the piece over and over, up to the size in bytes."""
    block = piece * ((1 << 20) // len(piece))

    def write(file):
        for _ in range(size // len(block)):
            file.write(block)
    return write, size // len(block) * len(block)


def self_copying(file):
    """A few lines that would double a cvar to 16 million commands, then run it; the value's bound stops it first."""
    file.write(b'set s "a"\n' + b'set s "$s$;$s$"\n' * 24 + b"vstr s\necho after the copies\n")


# Each: (what writes default.cfg, the warning that it gives).
SCRIPTS = {
    "900 MB of echo a;": repeated(b"echo a;", 900 << 20),
    "400 MB of short lines": repeated(b"set short_line 1 // a short line of settings\n", 400 << 20),
    "a self-copying vstr": (self_copying, None),
}


@pytest.mark.parametrize("script", SCRIPTS)
def test_a_packages_script_that_costs_too_much_is_stopped_and_the_start_goes_on(start, home, script):
    write, size = SCRIPTS[script]
    package_with_default_cfg(home / "pkg/vostrel_99.hpk", write)
    (home / "config/autoexec.cfg").write_text("set from_autoexec 1\n")

    began = time.monotonic()
    engine = start(wait=False)
    watch = MemoryWatch(engine)
    engine.send("echo the console answers")
    with contextlib.suppress(AssertionError):
        engine.wait_for("^the console answers", timeout=ANSWER_TIME)
    answered = time.monotonic() - began
    peak = watch.peak()

    assert watch.exceeded is None, f"ended at {watch.exceeded} MiB after {answered:.1f} s"
    assert "the console answers" in engine.log, engine.log[-3000:]
    assert answered < ANSWER_TIME and peak < MEMORY_LIMIT, (answered, peak)
    if size:
        assert len(re.findall(r"preset 'default\.cfg' " + REFUSED.format(size=size), engine.log)) == 1, \
            engine.log[-3000:]
    else:
        assert re.search(VALUE_BOUND, engine.log), engine.log[-3000:]
        assert "after the copies" in engine.log
    assert engine.cvar("from_autoexec") == "1"
    engine.quit()


# Each: (the file, a command that changes what the engine would write to it).
PLAYERS_FILES = {
    "keybindings.cfg": 'bind hw:k "echo k"',
    "autogen.cfg": "seta my_setting 2",
}


@pytest.mark.parametrize("name", PLAYERS_FILES)
def test_a_players_file_that_is_refused_is_set_aside_and_written_afresh(start, home, name):
    padding = b"// the player's own notes, kept in the file for years\n"
    content = b"seta my_setting 1\nbind hw:j \"echo j\"\n" + padding * ((5 << 20) // len(padding))
    (home / "config" / name).write_bytes(content)

    engine = start()
    assert re.search(rf"exec '{re.escape(name)}' " + REFUSED.format(size=len(content)), engine.log), \
        engine.log[-3000:]
    engine.run(PLAYERS_FILES[name], frames=3)
    engine.quit()
    assert (home / "config" / f"{name}.too-large").read_bytes() == content
    # The command's arguments, "my_setting 2" or 'hw:k "echo k"', stand in the fresh file as they were given.
    assert PLAYERS_FILES[name].split(maxsplit=1)[1].encode() in (home / "config" / name).read_bytes()
