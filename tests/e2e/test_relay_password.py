"""The relay's password, a secret of the older cvars, is shown by no listing, print or description: not to the remote
console's operator, not in the log, and not to a client module in the console lines it is given, even where the raw
listing doubles the carets of a value."""
import time

from harness import rcon_replies, wait_until
from puppet import Puppet, encode, lib_path

PASSWORD = "pa^1ss"
SHOWN = ("pa^1ss", "pa^^1ss")
RCON_PASSWORD = "operator"
EXECUTE_AFTER = 3 << 16 | 3
CONSOLE_LINE = 10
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

    def lines_given_after(line):
        # What the module was given until the command's lines have surely come, with nothing else logged meanwhile.
        puppet.query(f"events {CONSOLE_LINE}")
        engine.send(f"tell {encode(EXECUTE_AFTER, line, False).hex()}")
        time.sleep(1)
        return puppet.query(f"events {CONSOLE_LINE}")

    wait_until(lambda: b"open line" in lines_given_after("echo open line"), "the module's own line")
    for line in [*LISTINGS, "listCvars -raw t.copy"]:
        given = lines_given_after(line)
        assert b"cvars" in given or b"default" in given, (line, given)
        assert not any(shown.encode() in given for shown in SHOWN), (line, given)
    engine.quit()
