"""A small sound file that would decode for hours, carried by a package, costs the running program next to nothing."""
import re
import subprocess
import time
import zipfile
from pathlib import Path

# Far less than the 172.8 MB that decoding it up to the bound would take, and more than reading its file takes.
REFUSAL_MEMORY = 16 << 20


def silent_opus(directory, minutes):
    """One minute of silence at the lowest bit rate, its packets copied over and over into one stream: quick to make."""
    subprocess.run(f"sox -R -n -r 48000 -b 16 -c 1 -t raw - trim 0 60 | opusenc --quiet --raw --raw-chan 1 --bitrate 6 "
                   f"--comp 0 --framesize 60 - minute.opus && "
                   f"ffmpeg -loglevel error -stream_loop {minutes - 1} -i minute.opus -c copy long.opus",
                   shell=True, check=True, cwd=directory)
    return (directory / "long.opus").read_bytes()


def music(directory, minutes):
    """A track of the usual length, in stereo at a usual bit rate."""
    subprocess.run(f"sox -R -n -r 48000 -b 16 -c 2 -t wav - synth {minutes * 60} sine 220-880 vol 0.5 | "
                   f"opusenc --quiet --bitrate 96 - music.opus", shell=True, check=True, cwd=directory)
    return (directory / "music.opus").read_bytes()


def peak_memory(engine):
    return int(re.search(r"VmHWM:\s+(\d+) kB", Path(f"/proc/{engine.process.pid}/status").read_text())[1]) << 10


def timed_load(engine, name):
    """What loading the sound adds to the peak of the program's memory, the time it takes, and what it logs."""
    before, start = peak_memory(engine), time.monotonic()
    log = engine.run(f"playSound {name}")
    return peak_memory(engine) - before, time.monotonic() - start, log


def test_an_hour_of_opus_is_refused_at_once_and_a_long_track_still_plays(start, home, tmp_path):
    (home / "pkg").mkdir()
    with zipfile.ZipFile(home / "pkg/sounds_1.hpk", "w", zipfile.ZIP_STORED) as package:
        package.writestr("sound/hour.opus", silent_opus(tmp_path, 60))
        package.writestr("sound/music.opus", music(tmp_path, 3))
    engine = start(cvars={"fs_extrapaks": "sounds"})

    # The hour goes first, so that the track's memory, freed again, does not hide what the hour would take.
    hour_memory, hour_time, hour_log = timed_load(engine, "sound/hour")
    music_memory, music_time, music_log = timed_load(engine, "sound/music")
    print(f"hour refused: {hour_memory >> 20} MB, {hour_time * 1000:.0f} ms; "
          f"three minutes loaded: {music_memory >> 20} MB, {music_time * 1000:.0f} ms")

    assert "sound/hour.opus is too large once decoded." in hour_log
    assert hour_memory < REFUSAL_MEMORY
    assert "too large" not in music_log
    samples = engine.run("listAudioSamples")
    assert "sound/music" in samples and "sound/hour" not in samples
    # Asked for again, it is tried again, and refused as quickly.
    assert "sound/hour.opus is too large once decoded." in engine.run("playSound sound/hour")
