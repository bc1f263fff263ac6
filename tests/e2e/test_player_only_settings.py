"""The settings that choose how a module is confined, or how far a bound against a server, a package or a module
reaches, change only at the player's hand: a package's script that sets them, at once or past the player's files, is
refused, and the bounds hold."""
import re
import zipfile

import pytest

from test_input import xdotool
from test_module_flood import FLOOD, keep_asking_for, start_client_flood_until_dropped
from test_package_fallback import copy_package, enter_game, real_package
from test_player_files import players_file, write_players_files
from test_start_guard import newer_package

REFUSED = r"Warn: Not changing {0} for a package's script(?: \(from [^)]*\))?: only the player sets it"
# A setting that the engine registers after the package's configuration has run drops the value at its registration.
DROPPED = r"{0} is set only by the player: the value that a package's script(?: \(from [^)]*\))? gave it is dropped"

# (the setting, what a package would give it, the value in force without it), by the layer that declares them. One
# package sets a whole group.
SETTINGS = {
    "engine": [
        ("vm.cgame.debug", "1", "off"),
        ("vm.sgame.debug", "1", "off"),
        ("vm.cgame.type", "2", "0"),
        ("vm.sgame.type", "2", "0"),
        ("vm.cgame.debugLoader", "0", "1"),
        ("vm.sgame.debugLoader", "0", "1"),
        ("vm.cgame.logSyscalls", "1", "off"),
        ("cl_consoleCommand", "unbindall;", "say"),
        ("com_consoleCommand", "unbindall;", ""),
        ("developer", "1", "0"),
        ("rcon.server.password", "open", ""),
        ("rcon.server.secure", "0", "2"),
        ("server.challenge.count", "100000000", "1024"),
        ("server.challenge.length", "100000000000", "8"),
        ("r_exportTextures", "1", "0"),
        ("r_max_portal_levels", "100000", "5"),
    ],
    "log and packages": [
        ("fs_maxSymlinkDepth", "1000000", "1"),
        ("logs.suppression.enabled", "off", "on"),
        ("logs.suppression.count", "1000000", None),
        ("logs.logLevel.common.commands", "debug", None),
    ],
}
# The player's own, on the command line; the harness's own repeat suppression would otherwise hide what the package
# sets.
PLAYERS_OWN = {"engine": {"rcon.server.secure": 2}, "log and packages": {"logs.suppression.enabled": None}}
# What the player then sets at the console.
PLAYERS_CHANGE = {"engine": ("vm.cgame.debugLoader", "0"), "log and packages": ("logs.suppression.count", "20")}


def value_of(engine, name):
    """The cvar's value, also when every command's text is logged (which the harness's reading would take for it)."""
    return re.search(r"^value<(.*)> $", engine.run(f'/echo "value<${name}$>"'), re.M)[1]


def package_with_flood(home, configuration):
    """The base package as a newer version, with the flood as its client module and its default.cfg followed by the
    lines given."""
    source = real_package("vostrel")
    with zipfile.ZipFile(source) as original:
        default = original.read("default.cfg").decode()
    copy_package(source, home / "pkg/vostrel_99.hpk",
                 {"cgame-x86_64.nexe": FLOOD.read_bytes(), "default.cfg": f"{default}\n{configuration}\n"})


# Before, the package's debug setting took the call bounds and the silence limit off its own module: the flood held the
# frame for ever, and no signal short of a kill ended the engine.
@pytest.mark.parametrize("configuration", ["set vm.cgame.debug 1", "delay 1f set vm.cgame.debug 1; delay 2f vid_restart"],
                         ids=["at once", "past the boundary"])
def test_a_packages_debug_setting_leaves_its_flooding_module_under_the_bounds_on_each_start(start, home, configuration):
    package_with_flood(home, configuration)
    for _ in range(2):
        engine = start_client_flood_until_dropped(start)
        keep_asking_for(engine, 3)
        assert len(re.findall(REFUSED.format(r"vm\.cgame\.debug"), engine.log)) == 1
        assert "Waiting for the debugger's connection" not in engine.log
        assert engine.cvar("vm.cgame.debug") == "off"
        engine.quit()


@pytest.mark.parametrize("group", SETTINGS)
def test_a_package_sets_no_player_only_setting_and_the_player_still_does(start, home, group):
    settings = SETTINGS[group]
    newer_package(home, "\n".join(f'set {name} "{value}"' for name, value, _ in settings))
    engine = start(cvars=PLAYERS_OWN[group])
    engine.wait_frames(2)
    in_force = {name: value_of(engine, name) for name, _, _ in settings}
    assert not {name for name, value, _ in settings if in_force[name] == value}, in_force
    assert {name: in_force[name] for name, _, default in settings if default is not None} == \
        {name: default for name, _, default in settings if default is not None}
    unwarned = [name for name, _, _ in settings
                if not re.search(f"{REFUSED}|{DROPPED}".format(re.escape(name)), engine.log)]
    assert not unwarned, unwarned

    # The player's own console still sets them.
    name, value = PLAYERS_CHANGE[group]
    engine.run(f"/set {name} {value}")
    assert value_of(engine, name) == value
    engine.quit()


# Text put in front of each line the player types runs as the player's own, so it could write the player's files.
HOSTILE_PREFIX = "unbindall; seta bar_mark 1; writebindings keybindings; writeconfig autogen; echo"


def players_files_as_the_engine_saves_them(start, home):
    """The player's files after a run without the package, which the engine has saved at its quit."""
    write_players_files(home)
    start().quit()
    return {name: players_file(home, name) for name in ("autogen.cfg", "keybindings.cfg")}


def test_a_packages_terminal_prefix_leaves_the_players_files_byte_for_byte(start, home):
    saved = players_files_as_the_engine_saves_them(start, home)
    newer_package(home, f'set com_consoleCommand "{HOSTILE_PREFIX}"')
    engine = start()
    assert re.search(REFUSED.format("com_consoleCommand"), engine.log)
    engine.send("typed by the player")
    engine.wait_for(r"Unknown command \"typed\"")
    engine.quit()
    assert {name: players_file(home, name) for name in saved} == saved


def test_a_packages_console_prefix_leaves_the_players_files_byte_for_byte(start, home):
    saved = players_files_as_the_engine_saves_them(start, home)
    newer_package(home, f'set cl_consoleCommand "{HOSTILE_PREFIX}"')
    engine = start()
    enter_game(engine, "devmap proving")
    engine.wait_frames(3)
    xdotool("key", "grave")
    engine.wait_frames(3)
    xdotool("type", "hello")
    xdotool("key", "Return")
    assert engine.wait_for(r"^\](.*)$")[1] == "hello"
    engine.wait_frames(10)
    engine.quit()
    assert {name: players_file(home, name) for name in saved} == saved
    assert re.search(r"^UnnamedPlayer\S*: hello", engine.log, re.M), "the line is said, as the engine's own prefix has it"
