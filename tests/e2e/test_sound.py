"""The stand-in game's sounds in the real program."""
import re

from harness import wait_until


def test_the_game_has_its_sounds_again_after_a_restart_and_openal_reports_nothing(start):
    engine = start("+devmap", "proving",
                   cvars={"audio.al.checkAllCalls": 1, "logs.logLevel.audio": "notice"})
    for command in "snd_restart", "quit":
        wait_until(lambda: re.search(r"^state: 8", engine.run("clientinfo"), re.M), "the game to begin")
        engine.run("playSound" + " sound/hum" * 200, frames=10)
        assert "sound/footstep1" in engine.run("listAudioSamples")
        engine.send(command)
    assert engine.wait_for_exit() == 0
    assert engine.log.count("OpenAL System Info:") == 2
    assert not re.findall(r".*(?:OpenAL error|Sound file .* not found|AL lib:|\[ALSOFT\]).*", engine.log)
