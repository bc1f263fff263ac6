"""A package that writes without end leaves the home path's disk its reserve, in which the start-up guard and the
player's settings still fit, so the next start reaches the game; and a disk that is full already still lets it start."""
import ctypes
import os
import re
import subprocess
import time

import pytest

from test_package_fallback import enter_game
from test_start_guard import FALLBACK, assert_in_game_on, newer_package, records

DISK_SIZE = 64 << 20  # the reserve and a few dozen screenshots of the test's window
CLONE_NEWNS = 0x00020000
CLONE_NEWUSER = 0x10000000
REFUSED = r"Not writing the {} '[^']+': the home path's file system has [\d.]+ MiB free and keeps (\d+) MiB"
SCREENSHOT_REFUSED = REFUSED.format("screenshot")


def as_script(name, commands):
    """Sets `name` to a script of the commands."""
    return f'set {name} "{"; ".join(commands)}"'


# Each frame writes a screenshot of the window, or a hundred copies of the key bindings under new names.
SCREENSHOTS = 'set s "screenshot; delay 1f vstr s"; delay 1f vstr s'
SETTINGS_COPIES = "; ".join([
    "set n 0",
    as_script("w", ["math n ++", "writebindings copy\\$n\\$"]),
    as_script("h", ["vstr w"] * 10),
    as_script("s", ["vstr h"] * 10 + ["delay 1f vstr s"]),
    "delay 1f vstr s",
])


def unshare(flags):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(flags) != 0:
        raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))


def enter_private_mounts():
    """Moves this test process into a mount namespace of its own, so that the small disks it mounts vanish with it.
    Without root, a user namespace grants the right to mount. Returns why that is impossible here, or None."""
    try:
        if os.geteuid() == 0:
            unshare(CLONE_NEWNS)
        else:
            uid, gid = os.geteuid(), os.getegid()
            unshare(CLONE_NEWUSER | CLONE_NEWNS)
            for name, text in (("setgroups", "deny"), ("uid_map", f"0 {uid} 1"), ("gid_map", f"0 {gid} 1")):
                with open(f"/proc/self/{name}", "w") as file:
                    file.write(text)
        subprocess.run(["mount", "--make-rprivate", "/"], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as error:
        return f"this machine gives the test no mount namespace of its own: {error}"
    return None


@pytest.fixture(scope="module")
def private_mounts():
    # The fuzz targets need the same namespaces, so a machine that runs the tests has them.
    reason = enter_private_mounts()
    assert reason is None, reason


def mount_small_disk(path, size):
    """Mounts a file system of `size` at the existing directory `path`, within the test's own mount namespace."""
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(path)],
                             capture_output=True, text=True)
    assert mounted.returncode == 0, f"no small file system could be mounted: {mounted.stderr.strip()}"


@pytest.fixture
def home(private_mounts, tmp_path):
    """A home path on a small file system of the test's own."""
    path = tmp_path / "home"
    path.mkdir()
    mount_small_disk(path, DISK_SIZE)
    (path / "config").mkdir()
    yield path
    subprocess.run(["umount", "--lazy", str(path)], check=True)


def free_bytes(home):
    status = os.statvfs(home)
    return status.f_bavail * status.f_frsize


def fill(home):
    """Writes a file of the size of all the free space, as another program could."""
    with open(home / "filler", "wb") as filler:
        block = bytes(1 << 20)
        try:
            while True:
                filler.write(block)
                filler.flush()
        except OSError:
            pass
    return home / "filler"


@pytest.mark.parametrize("script, refused", [(SCREENSHOTS, "screenshot")])
def test_a_package_that_fills_the_disk_leaves_it_the_reserve_and_the_next_start_stays_in_the_game(
        start, home, script, refused):
    newer_package(home, f"{script}; delay 150f quit")
    first = start(wait=False)
    assert first.wait_for_exit() == 0, first.log[-3000:]

    refusals = re.findall(REFUSED.format(refused), first.log)
    assert len(refusals) == 1, first.log[-3000:]
    reserve = int(refusals[0]) << 20
    # Only the small files that are not held to the reserve went into it: the settings and the guard's note.
    assert free_bytes(home) > reserve - (1 << 20)
    assert records(home, "tried") == ["vostrel_99.hpk"], (home / "startguard").read_text()
    assert "Could not write" not in first.log, first.log[-3000:]

    second = start()
    assert re.search(FALLBACK, second.log), second.log[-3000:]
    assert_in_game_on(second, "0.1.0")
    second.run("", frames=200)  # past the frame at which the newer package quit
    second.quit()


# A package writes no copy of the settings at all: only the player's commands write files in config/.
def test_a_packages_copies_of_the_settings_are_refused_before_they_reach_the_disk(start, home):
    newer_package(home, f"{SETTINGS_COPIES}; delay 150f quit")
    first = start(wait=False)
    assert first.wait_for_exit() == 0, first.log[-3000:]
    assert len(re.findall(r"Not writing copy\S* for a package's script", first.log)) == 1, first.log[-3000:]
    assert not list((home / "config").glob("copy*"))
    assert not re.findall(REFUSED.format("copy of the settings"), first.log)


def test_a_start_on_a_disk_that_another_program_filled_reaches_the_game(start, home):
    start().quit()  # the player's first start, which writes the keys and the settings
    filler = fill(home)
    engine = start()  # no map: a server module is copied out of its package into the home path before it runs
    engine.run("screenshot", frames=2)
    assert len(re.findall(SCREENSHOT_REFUSED, engine.log)) == 1, engine.log[-3000:]
    # The log file's own warning goes only where it can be read.
    assert "Not writing the log file 'halvane.log'" in engine.log
    assert "Not writing" not in (home / "halvane.log").read_text()

    filler.unlink()
    time.sleep(1)  # past the time for which a look at the free space holds
    engine.run("echo the disk has room again", frames=2)
    engine.quit()
    log_file = (home / "halvane.log").read_text()
    assert re.search(r"lines of the log were left out here", log_file), log_file[-3000:]
    assert "the disk has room again" in log_file


def test_a_first_start_on_a_full_disk_reaches_the_game_with_a_key_pair_for_this_run_only(start, home):
    fill(home)
    # Modules from the lib path: one from the packages must first be copied into the home path, which has no room.
    engine = start(cvars={"vm.cgame.type": 1, "vm.sgame.type": 1})
    assert "Could not write the RSA keypair to pubkey: No space left on device" in engine.log, engine.log[-3000:]
    enter_game(engine, "devmap proving")
    engine.quit()
    assert not (home / "pubkey").exists() and not (home / "pubkey.tmp").exists()
