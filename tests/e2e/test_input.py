"""Real key and mouse events, from the X server to the console line, the bindings and the player on the server."""
import math
import re
import subprocess

import pytest

from harness import wait_until


def xdotool(*words):
    subprocess.run(["xdotool", *map(str, words)], check=True)


def where(engine):
    """The player's position on the ground plane, and yaw, as the server has them."""
    engine.send("where")
    x, y, yaw = map(float, engine.wait_for(r"position (\S+) (\S+) \S+, pitch \S+, yaw ([-\d.]+)").groups())
    return (x, y), yaw


@pytest.fixture
def game(start):
    engine = start("+devmap", "proving")
    wait_until(lambda: re.search(r"^state: 8", engine.run("clientinfo"), re.M), "the game to begin")
    engine.wait_frames(3)
    yield engine
    xdotool("keyup", "w", "shift")


def test_keys_and_mouse_move_the_player_and_no_key_sticks_under_the_console(game):
    origin, yaw = where(game)
    xdotool("keydown", "w")
    wait_until(lambda: math.dist(where(game)[0], origin) > 20, "the player to walk")
    position, _ = where(game)
    heading = math.degrees(math.atan2(position[1] - origin[1], position[0] - origin[0]))
    assert abs(math.remainder(heading - yaw, 360)) < 5

    xdotool("key", "grave")
    game.wait_frames(3)
    xdotool("keyup", "w", "key", "grave")
    game.wait_frames(3)

    # A stuck "w" would cancel this key.
    position, _ = where(game)
    xdotool("keydown", "s")
    wait_until(lambda: math.dist(where(game)[0], origin) < math.dist(position, origin) - 10, "the player to walk back")
    xdotool("keyup", "s")

    def has_turned_right():
        xdotool("mousemove_relative", 20, 0)
        return math.remainder(where(game)[1] - yaw, 360) < -5
    wait_until(has_turned_right, "the player to turn")


def test_team_and_modifier_bindings_run(game):
    game.run('bind MOUSE2 "echo anyone"; teambind aliens MOUSE2 "echo alien"; teambind humans MOUSE2 "echo human"')
    game.run(r'bind F5 "modcase shift \"echo shifted\" \"echo plain\""')
    xdotool("click", 3)
    assert game.wait_for("^(anyone|alien|human) $")[1] == "alien"

    xdotool("key", "F5")
    assert game.wait_for("^(plain|shifted) $")[1] == "plain"
    xdotool("keydown", "shift", "key", "F5")
    assert game.wait_for("^(plain|shifted) $")[1] == "shifted"


def test_the_console_line_is_edited_and_takes_a_paste(start):
    engine = start()
    xdotool("key", "grave")
    engine.wait_frames(3)
    xdotool("type", "cho abx")
    xdotool("key", "BackSpace", "Home", "e", "End")
    with subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                          stderr=subprocess.PIPE) as clipboard:
        try:
            clipboard.stdin.write("ç\nd".encode())
            clipboard.stdin.close()
            clipboard.stderr.readline()  # it owns the selection once it says that it is waiting
            xdotool("key", "ctrl+v", "Return")
            assert engine.wait_for(r"^\](.*)$")[1] == "echo abç d"
        finally:
            clipboard.kill()
    engine.wait_for("^abç d $")


def test_bindings_survive_a_restart_and_removed_defaults_stay_removed(start, home):
    (home / "config/mine.cfg").write_text(
        'unbind w\nbind char:é one\nbind 0x68 two\nteambind 2 JOY3 three\nbind SEMICOLON "four\\\nfive"\n')
    engine = start()
    assert "hw:w → +forward" in engine.run("bindlist")
    engine.send("exec mine.cfg; bindlist; quit")
    assert engine.wait_for_exit() == 0

    bindings = start("+bind", "F1", "six").run("bindlist")
    for line in ("char:é → one", "0x68 → two", "JOY3 [humans] → three", "hw:SEMICOLON → four\nfive", "F1 → six",
                 "hw:s → +back"):
        assert line in bindings
    assert "hw:w" not in bindings
