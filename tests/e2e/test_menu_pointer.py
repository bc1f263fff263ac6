"""The menu takes only what the player chose: where the engine puts the pointer back, after a mouse look in a game,
selects nothing, so Escape and Enter resume the game; a move of the pointer onto an item still selects it."""
import re
import subprocess

from harness import WINDOW_SIZE, wait_until


def xdotool(*words):
    subprocess.run(["xdotool", *map(str, words)], check=True)


def in_game(engine):
    return re.search(r"^state: 8", engine.run("clientinfo"), re.M)


def window_of(engine):
    return subprocess.run(["xdotool", "search", "--sync", "--pid", str(engine.process.pid)], check=True,
                          capture_output=True, text=True).stdout.split()[-1]


def test_the_menu_opened_after_a_mouse_look_resumes_the_game_on_enter(start):
    engine = start("+devmap", "proving")
    wait_until(lambda: in_game(engine), "the game to begin")
    window = window_of(engine)
    xdotool("windowfocus", "--sync", window)
    engine.wait_frames(3)
    for _ in range(3):
        xdotool("mousemove_relative", "--", -150, -100)
        engine.wait_frames(3)
        xdotool("key", "Escape")
        engine.wait_frames(10)
        xdotool("key", "Return")
        engine.wait_frames(10)
        assert in_game(engine), engine.log[-3000:]
        assert engine.cvar("sv_running") == "1"

    # The pointer moved by the player onto the menu's second item, Disconnect, which holds the centre, selects it.
    xdotool("key", "Escape")
    engine.wait_frames(10)
    xdotool("mousemove", "--window", window, WINDOW_SIZE[0] // 2 + 7, WINDOW_SIZE[1] // 2 - 8)
    engine.wait_frames(10)
    xdotool("key", "Return")
    engine.wait_for("^----- Server Shutdown -----$")
    wait_until(lambda: not in_game(engine), "the menu's Disconnect")
    engine.quit()
