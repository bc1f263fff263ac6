"""What a module or a package queues runs within its owner's budget of each engine frame: a flood of slow commands,
queued each frame by a module's calls that return at once or by a package's loop of delays, is cut at the budget,
and the console answers line after line. So is a loop of the engine's work that an owner asks for, a level's load or a
restart of the renderer at each frame, and a package that gives way takes what it has put off with it."""
import re
import zipfile

import pytest

from harness import BIN_DIR
from test_connection import wait_until_active
from test_package_fallback import BROKEN_CONTENT, copy_package, real_package

# Queues its cvar "firstWords.text" at its first message; see tests/cgame/first_words.cpp.
FIRST_WORDS = BIN_DIR / "test_modules/first_words-x86_64.nexe"
# Fills the console, then queues "textFlood.count" copies of "textFlood.command" in each frame; see
# tests/vm/text_flood/text_flood.cpp.
TEXT_FLOOD = BIN_DIR / "test_modules/text_flood-x86_64.nexe"

# The stretch over which the engine measures the modules' time.
STRETCH = 60
CONSOLE_LINES = 18000
# Each scans the whole console for a text that no line holds; 9000 of them come to some 260 kB, within what a module
# may queue in a frame.
SEARCH = "search adv_never_found_text"
SEARCHES_PER_FRAME = 9000

PACKAGE = "pkg/vostrel_99.hpk"
BUDGET_PASSED = r"The commands of [^\n]*\(from vostrel_99\.hpk\) took more than \d+ ms of this engine frame"
HELD = r"VM: cgame from pak '[^']*/pkg/vostrel_99\.hpk' kept the engine for more than"
# A package of the player's downloads that comes before the base package, with only what a test puts in it.
EXTRA = "pkg/adv_2.hpk"
EXTRA_BUDGET_PASSED = r"The commands of [^\n]*\(from adv_2\.hpk\) took more than \d+ ms of this engine frame"


def answers_line_after_line(engine):
    """Each line within the harness's deadline, which only a hang passes."""
    for line in range(5):
        assert f"answered {line}" in engine.run(f"echo answered {line}")


# Before, the module's text ran after its calls had returned, outside their time, and the console answered once in
# about 100 s.
def test_a_client_module_that_floods_the_buffer_from_its_frames_is_cut_at_its_budget(start, home):
    copy_package(real_package("vostrel"), home / PACKAGE, {"cgame-x86_64.nexe": TEXT_FLOOD.read_bytes()})
    engine = start(wait=False, cvars={"textFlood.lines": CONSOLE_LINES, "textFlood.count": SEARCHES_PER_FRAME,
                                      "textFlood.command": SEARCH})
    engine.wait_for("^Flooding the buffer from here on")
    engine.wait_for(f"{BUDGET_PASSED}|{HELD}", timeout=STRETCH)
    answers_line_after_line(engine)
    engine.quit()


def real_default_cfg():
    with zipfile.ZipFile(real_package("vostrel")) as package:
        return package.read("default.cfg").decode()


def flooding_default_cfg():
    """The real package's default.cfg, and a loop that runs the searches once a frame, as the package's own."""
    original = real_default_cfg()
    per_alias = 500
    searches = "; ".join([SEARCH] * per_alias)
    loop = "; ".join(["adv_searches"] * (SEARCHES_PER_FRAME // per_alias) + ["delay 1f adv_flood"])
    return f'{original}\nalias adv_searches "{searches}"\nalias adv_flood "{loop}"\ndelay 2f adv_flood\n'


# Before, the package's loop ran 9000 searches in each frame for as long as it was installed.
def test_a_packages_loop_of_delays_is_cut_at_its_budget_and_ends_there(start, home):
    copy_package(real_package("vostrel"), home / PACKAGE, {"default.cfg": flooding_default_cfg()})
    fill = "\n".join(f"echo line {line} of the console's fill" for line in range(CONSOLE_LINES))
    (home / "config/autoexec.cfg").write_text(fill + "\n")
    engine = start(wait=False)
    engine.wait_for(BUDGET_PASSED, timeout=STRETCH)
    answers_line_after_line(engine)
    # What the package had waiting went with the budget, its next step among it: the loop ran no further.
    assert len(re.findall(BUDGET_PASSED, engine.log)) == 1
    engine.quit()


# Before, one restart a frame was the engine's work at every frame, which no budget and no module's time counted: the
# game ran at two frames a second for as long as the package was installed.
def test_a_client_module_that_restarts_the_renderer_at_each_frame_is_taken_for_hung(start, home):
    copy_package(real_package("vostrel"), home / PACKAGE, {"cgame-x86_64.nexe": TEXT_FLOOD.read_bytes()})
    engine = start(wait=False, cvars={"textFlood.lines": 0, "textFlood.count": 1, "textFlood.command": "vid_restart"})
    engine.wait_for(HELD, timeout=STRETCH + 30)
    answers_line_after_line(engine)
    engine.quit()


def write_extra_package(home, files):
    (home / EXTRA).parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(home / EXTRA, "w") as package:
        for name, content in files.items():
            package.writestr(name, content)


def loop_of_a_packages_script(home):
    """The package's default.cfg starts the level once a frame; the modules are the program's own."""
    loop = 'alias adv_load "map proving; delay 1f adv_load"\ndelay 2f adv_load\n'
    write_extra_package(home, {"default.cfg": f"{real_default_cfg()}\n{loop}"})
    return {}


def loop_of_a_server_modules_start(home):
    """The package's server module starts the level again, a frame after each of its starts."""
    write_extra_package(home, {"sgame-x86_64.nexe": FIRST_WORDS.read_bytes()})
    return {"firstWords.text": "delay 1f map proving"}


# Before, the package's script started the level at every frame, and the program's own client module was taken for hung
# for the levels' loads, after which the run ended with an error; the server module's loop started nine levels a
# second, for ever. A level's load is the engine's work, in no budget, once: the next, a frame later, counts.
@pytest.mark.parametrize("loop", [loop_of_a_packages_script, loop_of_a_server_modules_start])
def test_a_loop_of_level_loads_ends_at_the_budget_of_the_package_that_asks(start, home, loop):
    engine = start(cvars={"fs_extrapaks": "adv", **loop(home)})
    engine.send("map proving")
    engine.wait_for(EXTRA_BUDGET_PASSED)
    engine.wait_frames(30)
    loads = engine.log.count("Server Initialization")
    engine.wait_frames(30)
    assert engine.log.count("Server Initialization") == loads
    answers_line_after_line(engine)
    assert "taken for hung" not in engine.log
    engine.quit()


# Before, the delays of the package that gave way ran in the start that went on without it.
def test_a_package_given_up_at_a_failed_start_takes_what_it_put_off_with_it(start, home):
    changes, _ = BROKEN_CONTENT["truncated console font"]
    put_off = "delay 20f echo put off by the package"
    copy_package(real_package("vostrel"), home / PACKAGE,
                 {**changes, "default.cfg": f"{real_default_cfg()}\n{put_off}\n"})
    (home / "config/autoexec.cfg").write_text("delay 20f echo put off by the player\n")
    engine = start()
    assert re.search(r"Failed to start with pak '[^']*/vostrel_99\.hpk'", engine.log)
    engine.wait_frames(40)
    assert re.search("^put off by the player", engine.log, re.M)
    assert not re.search("^put off by the package", engine.log, re.M)
    engine.quit()


# Before, a package's start of a demo, which leaves the game and starts the client module in the demo's level within
# the command, counted in its budget: a menu's single demo took the package past it, and its next command was dropped.
def test_a_packages_single_demo_counts_in_no_budget(start, home):
    watch = 'alias adv_watch "demo_play walk; echo adv_after_the_demo"\n'
    write_extra_package(home, {"default.cfg": f"{real_default_cfg()}\n{watch}"})
    engine = start("+devmap", "proving", cvars={"fs_extrapaks": "adv"})
    wait_until_active(engine)
    engine.run("demo_record walk", frames=30)
    engine.run("demo_record_stop")
    engine.send("adv_watch")
    engine.wait_for("^adv_after_the_demo $")
    assert not re.search(EXTRA_BUDGET_PASSED, engine.log)
    answers_line_after_line(engine)
    engine.quit()
