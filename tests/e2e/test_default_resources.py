"""A default resource that a newer base package lacks, or holds damaged, makes the start give that package up."""
import re
import zipfile

import pytest

from test_package_fallback import copy_package, enter_game, real_package


def header_of_the_real_default_sample():
    """The RIFF and format chunks of the base package's sound/null.wav, without the data chunk."""
    with zipfile.ZipFile(real_package("vostrel")) as package:
        wav = package.read("sound/null.wav")
    return wav[:wav.index(b"data")]


DEFAULT_SAMPLE_DAMAGE = {
    "missing": lambda: {"sound/null.wav": None},
    "without its data": lambda: {"sound/null.wav": header_of_the_real_default_sample()},
}

ERROR = "Couldn't load the default resource for Audio::Sample"
FALLBACK = (rf"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': {re.escape(ERROR)}; "
            r"falling back to '[^']*/vostrel_0\.1\.0\.hpk'")


@pytest.mark.parametrize("damage", DEFAULT_SAMPLE_DAMAGE)
def test_every_start_gives_up_a_base_package_without_a_default_sample(start, home, damage):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", DEFAULT_SAMPLE_DAMAGE[damage]())
    for _ in range(2):
        engine = start()
        assert len(re.findall(FALLBACK, engine.log)) == 1, engine.log[-3000:]
        assert "/vostrel_0.1.0.hpk" in engine.run("which sound/null.wav")
        enter_game(engine, "devmap proving")
        assert "vostrel_99" not in engine.cvar("sv_paks")
        engine.quit()


def test_without_a_lower_version_a_missing_default_sample_stays_fatal(start, home):
    copy_package(real_package("vostrel"), home / "pkg/mybase_1.hpk", DEFAULT_SAMPLE_DAMAGE["missing"]())
    engine = start(wait=False, cvars={"fs_basepak": "mybase"})

    assert engine.wait_for_exit() == 1
    assert f"Error during initialization: {ERROR}" in engine.log, engine.log[-3000:]
    assert "falling back" not in engine.log


# The package arrives during the run, and a map start takes it as the newest; the sound system keeps its default
# sample until it restarts. The restart is then a drop, which leaves the game and gives the package up.
def test_a_sound_restart_on_a_base_package_without_a_default_sample_drops_to_the_version_below(start, home):
    engine = start()
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", DEFAULT_SAMPLE_DAMAGE["missing"]())
    enter_game(engine, "devmap proving")
    assert "vostrel_99" in engine.cvar("sv_paks")

    engine.send("snd_restart")
    engine.wait_for(FALLBACK)
    assert engine.cvar("sv_running") == "0"
    assert "/vostrel_0.1.0.hpk" in engine.run("which sound/null.wav")
    enter_game(engine, "devmap proving")
    assert "vostrel_99" not in engine.cvar("sv_paks")
    engine.run("snd_restart", frames=2)
    assert engine.cvar("sv_running") == "1"
    engine.quit()
