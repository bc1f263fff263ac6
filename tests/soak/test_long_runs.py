"""What many restarts leave behind, and what a sudden death does to the player's files."""
import os
import random
import re
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from harness import TIMEOUT, engine_command_line, engine_environment, socket_directory
from memory_growth import growth
from test_cgame import children, enter_game

ROUNDS = int(os.environ.get("SOAK_ROUNDS", 50))
ALLOWED_GROWTH = 1.02


def resident_kilobytes(process):
    return int(re.search(r"VmRSS:\s*(\d+)", (process / "status").read_text())[1])


def test_rounds_of_restarts_leave_nothing_behind(start):
    engine = start(cvars={"r_customwidth": 320, "r_customheight": 240})
    process = Path(f"/proc/{engine.process.pid}")
    counts, kilobytes = [], []
    for number in range(1, ROUNDS + 1):
        for command in ("devmap proving", "vid_restart", "snd_restart"):
            enter_game(engine, command)
            engine.wait_frames(3)
        engine.run("disconnect", frames=3)
        counts.append((len(os.listdir(process / "fd")), len(children(engine)), len(os.listdir(process / "task"))))
        kilobytes.append(resident_kilobytes(process))
        print(f"round {number}: descriptors, children and threads {counts[-1]}, {kilobytes[-1]} kB", flush=True)
        assert counts[-1] == counts[0]
    # A shorter run has no settled rounds apart from late ones to compare with, and checks the counts only.
    if (measured := growth(kilobytes)) is not None:
        assert measured <= ALLOWED_GROWTH, f"late rounds {100 * (measured - 1):+.2f}% against early ones"


def test_a_kill_leaves_the_configuration_and_the_bindings_whole(start, home):
    def files():
        return {name: (home / "config" / name).read_text() for name in ("autogen.cfg", "keybindings.cfg")}

    settings = [f'seta soak {word}; bind F9 "echo {word}"' for word in ("old", "new")]
    engine = start()
    whole = []
    for line in settings:
        engine.run(line, frames=3)
        whole.append(files())
    engine.clean_up()

    for _ in range(20):
        engine = start()
        engine.send("; ".join(f"delay {frame}f {settings[frame % 2]}".replace("; ", f"; delay {frame}f ")
                              for frame in range(1, 13)))
        time.sleep(random.uniform(0, 0.2))
        engine.clean_up()
        for name, text in files().items():
            assert text in (whole[0][name], whole[1][name])


# The calls by which the key is written: the temporary file is made, filled, closed and given the key's name.
@pytest.mark.parametrize("call", ["openat", "write", "close", "rename"])
def test_a_kill_while_the_key_is_written_leaves_no_part_of_it(display, home, call):
    """The moment is too short to hit by chance, so strace sends the signal as the call is entered."""
    result = subprocess.run(["strace", "-o", os.devnull, "-P", home / "pubkey", "-P", home / "pubkey.tmp",
                             "-e", f"inject={call}:signal=KILL", *engine_command_line(home, ["+quit"])],
                            env=engine_environment(), stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
    shutil.rmtree(socket_directory(home), ignore_errors=True)
    assert result.returncode == -9
    assert not (home / "pubkey").exists()
