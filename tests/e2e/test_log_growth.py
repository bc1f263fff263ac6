"""A client module that logs at every frame, within what one call may log, for a minute, grows neither the engine nor
the log file without end: the console's scrollback and the log file keep to their bounds and say what they left out."""
import re
import time
from pathlib import Path

import pytest

from harness import BIN_DIR
from test_package_fallback import copy_package, real_package

# Logs at each frame; see tests/cgame/chatter.cpp.
CHATTER = BIN_DIR / "test_modules/chatter-x86_64.nexe"

# The bound on the bytes that a run writes to its log file.
MAX_LOG_FILE_BYTES = 64 << 20
# What the engine may grow by while the module logs.
MAX_GROWTH_MB = 64
FOR_A_MINUTE = 60
# What the module has to log for the test to tell: twice what the log file may take. At 60 frames a second it logs that
# in some 2 s, and some 3 GB in the minute; with software rendering on a busy machine, a tenth of that.
MIN_LOGGED = 2 * MAX_LOG_FILE_BYTES
# The watch goes on past the minute until the module has logged that much, up to this deadline, which only catches a
# module or an engine that stopped: over a hundred times what it takes at 60 frames a second.
LONGEST_WATCH = 240


def megabytes(engine, field):
    return int(re.search(rf"{field}:\s*(\d+)", Path(f"/proc/{engine.process.pid}/status").read_text())[1]) / 1024


def last_frame(engine):
    """The last frame at which the module said that it logs."""
    last = max(0, engine.log.rfind("\nChattering at frame "))
    return int(re.findall(r"^Chattering at frame (\d+):", engine.log[last:], re.M)[-1])


# Each case logs about as much at each frame as a module may log in one call (1 MiB), in long or in short lines.
@pytest.mark.parametrize("lines, size, colored", [(10, 100_000, 0), (10, 100_000, 1), (2000, 400, 1)],
                         ids=["long plain lines", "long coloured lines", "short coloured lines"])
def test_a_module_that_logs_at_every_frame_keeps_the_engine_and_the_log_within_their_bounds(start, home, lines, size,
                                                                                             colored):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {"cgame-x86_64.nexe": CHATTER.read_bytes()})
    engine = start(wait=False, cvars={"chatter.lines": lines, "chatter.bytes": size, "chatter.colored": colored})
    engine.wait_for(r"^Chattering at frame 1:")
    engine.wait_frames()
    before = megabytes(engine, "VmRSS")
    log_file = home / "halvane.log"

    # Before, the scrollback kept every line and the log file took every byte: some 20 MB a second each. The test
    # stops at the first sign of that, rather than let it take the machine's memory.
    began = time.monotonic()
    while (watched := time.monotonic() - began) < FOR_A_MINUTE or last_frame(engine) * lines * size < MIN_LOGGED:
        assert watched < LONGEST_WATCH, f"the module logged at {last_frame(engine)} frames only, too few to tell"
        time.sleep(1)
        assert megabytes(engine, "VmHWM") - before < MAX_GROWTH_MB, engine.log[-3000:]
        assert log_file.stat().st_size <= MAX_LOG_FILE_BYTES
    assert "answered" in engine.run("echo answered")
    engine.quit()

    logged = log_file.read_bytes()
    assert len(logged) <= MAX_LOG_FILE_BYTES
    assert b"^3Warn: The log file has reached its bound of 67108864 bytes for a run" in logged
    assert re.search(rb"\^3Warn: \d+ lines of the log \(\d+ bytes\) were left out here, past the log file's bound of "
                     rb"67108864 bytes for a run\n\Z", logged), logged[-1000:]
