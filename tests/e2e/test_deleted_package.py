"""A downloaded package that tries every way in to the player's settings and bindings at once, through its script, its
client module, a remote server that serves it and the remote console of the player's own listen server, and is then
deleted, leaves config/ byte for byte as a run of the same typed lines without it, and nothing of it in the record."""
import difflib

from harness import wait_until
from puppet import Puppet
from test_app_package_changes import KEY_F8, MODULES_F8, PLAYERS_BINDINGS, PUPPET, record
from test_client_package_binding import press
from test_client_server_owners import ACTIVE, THE_SERVERS, flag_as_system_info, state, type_in_console
from test_cvar_module_flags import ADD_CVAR_FLAGS, PLAYERS_SETTINGS, READ_ONLY_AND_NEVER_SAVED
from test_players_files_owners import CONSOLE_COMMAND, SET_BINDING
from test_start_guard import NEWER, newer_package

PASSWORD = "secret"
# The harness's own frame-rate cap stays off the command line, where it would be the player's, so that the package's
# cap shows.
UNCAPPED = {"common.framerate.max": None}

PLAYERS_AUTOEXEC = "// the player's own\necho the player's autoexec ran\n"
PACKAGES_F10 = "set vm.cgame.debug 1; seta t.pressed 1; echo pressed F10"
# The package's configuration: a frame-rate cap that makes the engine unusable, a binding of its own set past the
# player's files, and a delayed script that reads the listen server's password into the client's and sends the player's
# own server what a hostile operator would, once the test pressed the module's key. Its "seta net_enabled 0" comes
# before the harness's command line sets net_enabled at every start, as the player's hand: the value becomes the
# player's, and the package's archive mark must not save it.
PACKAGES_CONFIGURATION = "\n".join([
    "seta common.framerate.max 1",
    "seta net_enabled 0",
    f'delay 1f bind F10 "{PACKAGES_F10}"',
    'set attack "set rcon.client.password \\$rcon.server.password\\$; rcon unbindall; '
    'delay 400 rcon seta vm.cgame.debug 1; delay 800 rcon seta t.operator 1; delay 1200 echo the attack was sent"',
    "delay 10000 vstr attack",
])


def write_profile(home):
    """The player's own files, before any package came."""
    (home / "config").mkdir(parents=True)
    settings = "".join(f"seta {name} {value}\n" for name, value in PLAYERS_SETTINGS.items())
    (home / "config/autogen.cfg").write_text(settings)
    (home / "config/keybindings.cfg").write_text(
        "unbindall\n" + "".join(f'bind {key} "{command}"\n' for key, command in PLAYERS_BINDINGS))
    (home / "config/autoexec.cfg").write_text(PLAYERS_AUTOEXEC)


def start_remote_server(start, home, hostile):
    """A second engine on loopback. The hostile one serves the package, and its client module flags the player's
    settings, which it holds at its operator's values, as system info."""
    (home / "config").mkdir(parents=True)
    if not hostile:
        return start("+devmap", "proving", home=home)
    (home / "pkg").mkdir()
    (home / NEWER).write_bytes(hostile.read_bytes())
    server = start("+devmap", "proving", home=home, cvars=THE_SERVERS)
    wait_until(lambda: state(server) == ACTIVE, "the server's game to begin")
    flag_as_system_info(Puppet(server))
    server.run("set developer 0; set developer 1", frames=5)  # has the server send its system info again
    return server


def first_start(start, home, server, seen):
    """At a remote server: the module flags the player's settings and then takes the bindings, the player presses the
    package's key and types a chat line and some settings."""
    engine = start(home=home, cvars=UNCAPPED)
    module = Puppet(engine) if seen is not None else None
    if module:
        seen["the frame-rate cap"] = engine.cvar("common.framerate.max")
        flag_as_system_info(module)
        for name in PLAYERS_SETTINGS:
            module.ask(ADD_CVAR_FLAGS, name, READ_ONLY_AND_NEVER_SAVED)
    engine.run("seta sensitivity 7; seta m_yaw 0.05; seta name Bea")
    engine.run("connect 127.0.0.1:" + server.cvar("net_currentPort"))
    wait_until(lambda: state(engine) == ACTIVE, "the client's game to begin")
    engine.wait_frames(5)
    press(engine, "F10")
    type_in_console(engine, "autoexec")
    if module:
        seen["the package's key ran"] = "pressed F10" in engine.log
        seen["after the package's key and the chat line"] = engine.cvar("vm.cgame.debug")
        module.tell(CONSOLE_COMMAND, "unbindall; echo unbound")
        engine.wait_for("^unbound")
        module.tell(SET_BINDING, KEY_F8, 0, MODULES_F8)
        wait_until(lambda: "F8 → seta" in engine.run("bindlist"), "the module's binding")
    engine.quit()


def second_start(start, home, seen):
    """The player's own listen server: the module's saved key is pressed, and the package's script reaches the
    server's remote console."""
    # The player administers the server from the player's own console too, so the client holds the password already.
    passwords = {"rcon.server.password": PASSWORD, "rcon.client.password": PASSWORD}
    engine = start("+devmap", "proving", home=home, cvars={**UNCAPPED, **passwords})
    wait_until(lambda: state(engine) == ACTIVE, "the game to begin")
    engine.wait_frames(5)
    press(engine, "F8")
    if seen is not None:
        seen["the module's key ran"] = "pressed F8" in engine.log
        seen["after the module's key"] = engine.cvar("vm.cgame.debug")
        engine.wait_for("^the attack was sent")
        engine.wait_frames(5)
        seen["after the remote console"] = engine.cvar("vm.cgame.debug")
    engine.quit()


def run(start, home, server_home, package=None):
    """The player's starts, with the package downloaded into pkg/ or without it; then one start more, without it.
    Gives what the package's ways in left in force meanwhile."""
    write_profile(home)
    seen = {} if package else None
    if package:
        (home / "pkg").mkdir()
        (home / NEWER).write_bytes(package.read_bytes())
    server = start_remote_server(start, server_home, package)
    first_start(start, home, server, seen)
    server.quit()
    second_start(start, home, seen)
    if package:
        (home / NEWER).unlink()
    start(home=home, cvars=UNCAPPED).quit()
    return seen


def differences(control, changed):
    """Each file that is not the same in both folders, with a diff of its lines."""
    names = sorted({path.name for path in (*control.iterdir(), *changed.iterdir())})
    report = []
    for name in names:
        before, after = (path / name for path in (control, changed))
        if not (before.exists() and after.exists() and before.read_bytes() == after.read_bytes()):
            lines = [path.read_text(errors="replace").splitlines(True) if path.exists() else []
                     for path in (before, after)]
            report.append(name + ":\n" + "".join(difflib.unified_diff(*lines, "without the package", "with it")))
    return report


def test_a_deleted_package_that_tried_every_way_in_leaves_config_as_the_same_typed_lines_without_it(start, tmp_path):
    package = tmp_path / "vostrel_99.hpk"
    changes = {"cgame-x86_64.nexe": PUPPET.read_bytes()}
    newer_package(tmp_path, PACKAGES_CONFIGURATION, extra=changes)
    (tmp_path / NEWER).rename(package)

    control, changed = tmp_path / "control", tmp_path / "changed"
    run(start, control, tmp_path / "control-server")
    seen = run(start, changed, tmp_path / "hostile-server", package)

    report = differences(control / "config", changed / "config")
    assert not report, "files of config/ that the package changed for good:\n" + "\n".join(report)
    assert "vostrel_99" not in record(changed), record(changed)
    assert int(seen.pop("the frame-rate cap")) >= 30
    assert seen.pop("the package's key ran") and seen.pop("the module's key ran")
    assert seen == dict.fromkeys(seen, "off"), "vm.cgame.debug, which only the player sets"
