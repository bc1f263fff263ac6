"""Bindings that the start's files give before the window exists wait for it within a bound: a file of 20,000 binds of
long values, for one key or for as many keys, starts and takes little more memory than an ordinary start. How fast it
reads them is measured by scripts/bench ("reading 100 long commands"), not here: the start's own deadline, the
harness's, only catches a hang."""
import pytest

LINES = 20_000
# Four of these make a binding of 16,000 bytes, just within what a binding may hold.
VALUE = "v" * 4000
FIRST_KEY = 0x4E00  # characters, each a key of its own


def peak_megabytes(engine):
    """The most the process has held in memory so far."""
    with open(f"/proc/{engine.process.pid}/status") as status:
        return int(status.read().split("VmHWM:")[1].split()[0]) / 1024


def key_names(same_key):
    return ("F7" for _ in range(LINES)) if same_key else (f"char:{chr(FIRST_KEY + i)}" for i in range(LINES))


@pytest.mark.parametrize("same_key", [True, False], ids=["one key", "distinct keys"])
def test_bindings_held_back_for_the_window_are_bounded(start, tmp_path, same_key):
    ordinary_home = tmp_path / "ordinary"
    (ordinary_home / "config").mkdir(parents=True)
    ordinary = start(home=ordinary_home)
    ordinary.wait_frames(3)
    ordinary_megabytes = peak_megabytes(ordinary)
    ordinary.quit()

    held_home = tmp_path / "held"
    (held_home / "config").mkdir(parents=True)
    lines = [f"set v {VALUE}"] + [f"bind {name} $v$$v$$v$$v$" for name in key_names(same_key)]
    (held_home / "config/autoexec.cfg").write_text("\n".join(lines) + "\n")
    # Expanding and reading 320 MB of commands takes about a second.
    held = start(home=held_home)
    held.wait_frames(3)
    assert peak_megabytes(held) < ordinary_megabytes + 200
    # What was kept is in force.
    first = next(key_names(same_key))
    assert "v" * 100 in held.run(f"bind {first}")
