"""Starts that end before the game through no package's fault cost the newest package nothing."""
import re
import zipfile

import pytest

from harness import BIN_DIR

NEWER = "pkg/vostrel_99.hpk"


def newer_package(home):
    """Puts a copy of the real base package in place as version 99, as a download would leave it."""
    source = next((BIN_DIR / "pkg").glob("vostrel_*.hpk"))
    target = home / NEWER
    target.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as copy:
        for entry in original.infolist():
            copy.writestr(entry, original.read(entry))


def records(home, kind):
    path = home / "startguard"
    text = path.read_text() if path.exists() else ""
    return re.findall(rf"^{kind} \d+ -?\d+ [^\n]*/(\S+)$", text, re.M)


@pytest.mark.parametrize("failures", [1, 2])
def test_a_start_without_a_sound_device_costs_the_newer_package_nothing(start, home, failures):
    newer_package(home)
    for _ in range(failures):
        failed = start(wait=False, env={"ALSOFT_DRIVERS": "nowhere"})
        assert failed.wait_for_exit() == 1
        assert "Couldn't initialize the audio subsystem." in failed.log
        assert records(home, "tried") == [] and records(home, "given-up") == []

    engine = start()
    assert "Not starting with pak" not in engine.log, engine.log[-3000:]
    assert "/vostrel_99.hpk" in engine.run("which default.cfg")
    engine.send('set activeAction "echo game is active"; devmap proving')
    engine.wait_for("^game is active")
    assert "vostrel_99" in engine.cvar("sv_paks")
    engine.quit()
    assert records(home, "proven") == ["vostrel_99.hpk"] and records(home, "given-up") == []
