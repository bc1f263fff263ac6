"""A module that sends pieces of a message that never ends is hung, and is given up as a silent one is."""
import re

from harness import BIN_DIR
from test_package_fallback import copy_package, enter_game, real_package

# Sends one empty datagram a second that says more of its first message follows, under any name, and never stops.
TRICKLE = BIN_DIR / "test_modules/trickle-x86_64.nexe"

SILENCE = "IPC: Failed to receive message: Resource temporarily unavailable"


def put_trickling_base_package(home, module="cgame"):
    """Writes pkg/vostrel_99.hpk in the home path: the real base package with the trickle as its client module, or as
    its server module when `module` is "sgame"."""
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {f"{module}-x86_64.nexe": TRICKLE.read_bytes()})


def test_a_client_module_that_never_finishes_its_first_message_gives_way_to_the_version_below(start, home):
    put_trickling_base_package(home)
    for _ in range(2):
        engine = start(wait=False)
        # Before the limit held for a whole message, the start waited for ever.
        engine.wait_for(rf"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': [^\n]*{re.escape(SILENCE)}"
                        rf"[^\n]*; falling back to '[^']*/vostrel_0\.1\.0\.hpk'")
        enter_game(engine, "devmap proving")
        assert "vostrel_99" not in engine.cvar("sv_paks")
        engine.quit()


def test_a_server_module_that_never_finishes_its_first_message_fails_the_map_start_in_time(start, home):
    put_trickling_base_package(home, "sgame")
    engine = start()
    engine.send("devmap proving")
    # Before, the main thread waited for ever at this point, and took no more commands.
    engine.wait_for(re.escape(SILENCE))
    engine.quit()


def test_devmap_with_a_trickling_server_module_falls_back_and_the_player_is_in_the_game(start, home):
    from test_module_lifetime import children, command_line, running

    put_trickling_base_package(home, "sgame")
    for _ in range(2):
        engine = start()
        enter_game(engine, "devmap proving")
        assert re.search(rf"Failed to start with pak '[^']*/pkg/vostrel_99\.hpk': [^\n]*{re.escape(SILENCE)}"
                         rf"[^\n]*; falling back to '[^']*/vostrel_0\.1\.0\.hpk'", engine.log), engine.log[-3000:]
        assert "vostrel_99" not in engine.cvar("sv_paks")
        # The module given up is gone, not left behind to keep a processor busy beside the one that replaced it.
        server_modules = [pid for pid in children(engine.process.pid) if running(pid) and "sgame" in command_line(pid)]
        assert len(server_modules) == 1, [command_line(pid) for pid in children(engine.process.pid)]
        engine.quit()
