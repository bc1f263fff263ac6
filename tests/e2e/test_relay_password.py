"""The relay's password, a secret of the older cvars, is shown by no listing, print or description: not to the remote
console's operator, not in the log, and not to a client module in the console lines it is given, even where the raw
listing doubles the carets of a value."""
import itertools

from harness import rcon_replies, wait_until
from puppet import Puppet, encode, lib_path
from test_secret_console_lines import CONSOLE_LINE, EXECUTE_AFTER

PASSWORD = "pa^1ss"
SHOWN = ("pa^1ss", "pa^^1ss")
RCON_PASSWORD = "operator"
LISTINGS = ["listCvars net_socksPassword", "listCvars -raw net_socks", "net_socksPassword"]


def test_the_remote_console_and_the_log_show_no_relay_password(start):
    engine = start("+devmap", "proving", cvars={"rcon.server.password": RCON_PASSWORD, "net_socksPassword": PASSWORD})
    wait_until(lambda: engine.cvar("sv_running") == "1", "the listen server")
    answered = rcon_replies(engine, RCON_PASSWORD, LISTINGS)
    assert "net_socksPassword" in answered and "(secret)" in answered, answered
    for shown in SHOWN:
        assert shown not in answered and shown not in engine.log
    engine.quit()


def test_a_module_reads_no_relay_password_in_any_listing(start, tmp_path):
    engine = start("-libpath", lib_path(tmp_path / "lib"), cvars={"net_socksPassword": PASSWORD})
    engine.run("/set vm.cgame.type 2; vid_restart")
    puppet = Puppet(engine)
    # The player's own copy of the value, which the listings show as any other value.
    engine.run("/set t.copy $net_socksPassword$")

    ends = itertools.count()

    def lines_given_after(line):
        # The console gives the module its lines in the order they were logged, so it has all of the command's once it
        # has the line that the same text prints after them.
        end = f"end of line {next(ends)}"
        puppet.query(f"events {CONSOLE_LINE}")
        engine.send(f"tell {encode(EXECUTE_AFTER, f'{line}; echo {end}', False).hex()}")
        given = bytearray()

        def has_end():
            given.extend(puppet.query(f"events {CONSOLE_LINE}"))
            return end.encode() in given
        wait_until(has_end, f"the module's copy of the lines of {line!r}")
        return bytes(given)

    assert b"open line" in lines_given_after("echo open line")
    for line in [*LISTINGS, "listCvars -raw t.copy"]:
        given = lines_given_after(line)
        assert b"cvars" in given or b"default" in given, (line, given)
        assert not any(shown.encode() in given for shown in SHOWN), (line, given)
    engine.quit()
