"""A client module does not read a secret, such as the remote console's password, in the console lines that it is
given: not by printing the cvar itself, nor when the player echoes the value at the terminal. It still gets every other
line."""
from harness import wait_until
from puppet import Puppet, encode, lib_path

EXECUTE_AFTER = 3 << 16 | 3
CONSOLE_LINE = 10


def test_a_module_reads_no_secret_in_the_console_lines_it_is_given(start, tmp_path):
    engine = start("-libpath", lib_path(tmp_path / "lib"))
    engine.run("/set vm.cgame.type 2; vid_restart")
    puppet = Puppet(engine)
    engine.run("/set rcon.server.password hunter2")

    def lines_after(line):
        # The console gives the module its lines at the end of the frame that logged them; every line since the last
        # look is kept, whatever else was logged meanwhile.
        engine.run(line, frames=2)
        return puppet.query(f"events {CONSOLE_LINE}")

    def as_the_module(line):
        return f"tell {encode(EXECUTE_AFTER, line, False).hex()}"

    wait_until(lambda: b"open line" in lines_after(as_the_module("echo open line")), "the module's own line")
    # The module's own print of the cvar, and the player's echo of the value at the terminal, which the log shows.
    # Each is followed by a line of its own, which the module is given after all that the command printed.
    for n, (line, sent) in enumerate([("rcon.server.password", as_the_module),
                                      ("/echo mine: $rcon.server.password$", str)]):
        end = f"end of line {n}"
        given = lines_after(sent(f"{line}; echo {end}"))
        assert b"hunter2" not in given and end.encode() in given, (line, given)
    assert "mine: hunter2" in engine.log
    engine.quit()
