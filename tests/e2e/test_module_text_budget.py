"""What a module or a package queues runs within its owner's budget of each engine frame: a flood of slow commands,
queued each frame by a module's calls that return at once or by a package's loop of delays, is cut at the budget,
and the console answers line after line."""
import re
import zipfile

from harness import BIN_DIR
from test_package_fallback import copy_package, real_package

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


def flooding_default_cfg():
    """The real package's default.cfg, and a loop that runs the searches once a frame, as the package's own."""
    with zipfile.ZipFile(real_package("vostrel")) as package:
        original = package.read("default.cfg").decode()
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
