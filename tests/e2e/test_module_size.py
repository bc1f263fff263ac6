"""A sandboxed module from a package is copied into the home path before it runs. A module that would take the disk
is refused from what its archive records, before a byte of it is written, and the package gives way to the version
below; an ordinary module still starts on a disk with little more than the reserve free."""
import re
import subprocess
import threading
import time
import zipfile

import pytest

from test_disk_reserve import fill, free_bytes, mount_small_disk, private_mounts  # noqa: F401 (a fixture)
from test_package_fallback import copy_package, enter_game, real_package
from test_start_guard import assert_in_game_on

RESERVE = 32 << 20  # what the home path's file system keeps for the settings and the start-up guard
MODULE = "cgame-x86_64.nexe"
INFLATED = 300 << 20  # what the module takes once it is out of its package, of which zeros are nearly all
TOO_LARGE = (rf"VM: Failed to extract VM module {MODULE} from [^ ]*/pkg/vostrel_99\.hpk: it takes \d+ bytes, more than "
             r"the \d+ that a module may take")
FALLBACK = r"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': .*; falling back to '[^']*/vostrel_0\.1\.0\.hpk'"


@pytest.fixture
def small_disk(private_mounts, tmp_path):  # noqa: F811
    """small_disk(size) gives a home path on a file system of that size, of the test's own."""
    mounted = []

    def mount(size):
        path = tmp_path / f"disk{len(mounted)}"
        path.mkdir()
        mount_small_disk(path, size)
        mounted.append(path)
        (path / "config").mkdir()
        return path

    yield mount
    for path in mounted:
        subprocess.run(["umount", "--lazy", str(path)], check=True)


def inflating_package(home):
    """A newer base package whose client module is the real one followed by zeros, which deflate to almost nothing."""
    source = real_package("vostrel")
    path = home / "pkg/vostrel_99.hpk"
    copy_package(source, path, {MODULE: None})
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(path, "a") as copy:
        entry = zipfile.ZipInfo(MODULE)
        entry.compress_type = zipfile.ZIP_DEFLATED
        with copy.open(entry, "w", force_zip64=True) as module:
            module.write(original.read(MODULE))
            block = bytes(1 << 20)
            for _ in range(INFLATED >> 20):
                module.write(block)
    return path


class LowestFreeSpace:
    """Watches the free space of a file system while it lives, often enough to see a copy of some MiB under way."""

    def __init__(self, path):
        self.path, self.lowest, self._done = path, free_bytes(path), threading.Event()
        self._thread = threading.Thread(target=self._watch)

    def _watch(self):
        while not self._done.wait(0.002):
            self.lowest = min(self.lowest, free_bytes(self.path))

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._done.set()
        self._thread.join()


def test_a_module_past_its_bound_is_refused_before_a_byte_is_written_and_the_package_gives_way(start, small_disk):
    home = small_disk(128 << 20)
    package = inflating_package(home)
    assert package.stat().st_size < 4 << 20
    with LowestFreeSpace(home) as watch:
        engine = start(home=home)
    assert re.search(TOO_LARGE, engine.log), engine.log[-3000:]
    assert re.search(FALLBACK, engine.log), engine.log[-3000:]
    assert f"Extracting VM module {MODULE} from {package}" not in engine.log
    # The version below's module went in, and nothing more: the disk never came near its reserve.
    assert watch.lowest > RESERVE + (64 << 20), watch.lowest
    assert (home / MODULE).stat().st_size < 4 << 20
    assert_in_game_on(engine, "0.1.0")
    engine.quit()


def test_an_ordinary_module_starts_on_a_disk_a_little_above_the_reserve_and_again_once_it_is_full(start, small_disk):
    home = small_disk(RESERVE + (8 << 20))
    engine = start(home=home)
    enter_game(engine, "devmap proving")  # copies the server module too
    engine.quit()
    assert "Not writing the module" not in engine.log, engine.log[-3000:]

    # Each copy now replaces a file of its own size, and asks the reserve for nothing.
    fill(home)
    time.sleep(1)  # past the time for which a look at the free space holds
    engine = start(home=home)
    enter_game(engine, "devmap proving")
    engine.quit()
    assert "Not writing the module" not in engine.log, engine.log[-3000:]
    assert "Failed to extract" not in engine.log, engine.log[-3000:]
