"""The engine as a process: exit statuses, signals, the single instance, and configuration across runs."""
import contextlib
import os
import re
import shutil
import signal
import subprocess
from pathlib import Path

import pytest

from harness import engine_command_line, engine_environment, socket_directory, wait_until

NO_DISPLAY = {"DISPLAY": None}


def dismiss_error_box(engine):
    """Presses Return in the fatal-error box until the engine has ended."""
    def press_return():
        windows = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
        for window in re.findall(r"^\s+(0x[0-9a-f]+)", windows, re.M):
            subprocess.run(["xdotool", "windowfocus", window, "key", "Return"], capture_output=True)
        return engine.process.poll() is not None

    wait_until(press_return, "the error box to close")
    return engine.wait_for_exit()


@pytest.mark.parametrize("option, answer", [("--version", "Vostrel 0.1.0\n"), ("-help", "  -resetconfig  ")])
def test_questions_are_answered_without_starting(home, option, answer):
    result = subprocess.run(engine_command_line(home, [option]), capture_output=True, text=True)
    assert result.returncode == 0 and answer in result.stdout
    assert not (home / "lock").exists()


def test_quit_leaves_no_lock_and_a_whole_log(start, home):
    start("-set", "rcon.client.password", "hunter2").quit()
    assert not (home / "lock").exists() and not socket_directory(home).exists()
    log = (home / "halvane.log").read_text()
    assert log.startswith("Vostrel 0.1.0 Linux x86_64") and "Common Initialization Complete" in log
    assert "hunter2" not in log


def test_quit_in_a_start_up_script_keeps_the_archive(start, home):
    (home / "config/autogen.cfg").write_text("seta kept 1\n")
    (home / "config/autoexec.cfg").write_text("seta other 2; quit\n")
    assert start(wait=False, env=NO_DISPLAY).wait_for_exit() == 0
    assert (home / "config/autogen.cfg").read_text() == "seta kept 1\n"


def test_crash_reporting_switch_is_set_before_the_configuration_runs(start, home):
    (home / "config/autoexec.cfg").write_text("echo reporting $common.breakpad.enabled$; quit\n")
    engine = start("-set", "common.breakpad.enabled", "0", wait=False, env=NO_DISPLAY)
    assert engine.wait_for_exit() == 0 and "reporting 0" in engine.log


def test_fatal_error_during_start_up(start, tmp_path):
    engine = start("-libpath", tmp_path / "missing", wait=False, env=NO_DISPLAY)
    assert engine.wait_for_exit() == 1 and "Invalid libpath" in engine.log


def test_a_drop_is_survived_and_a_fatal_error_is_not(start):
    engine = start(cvars={"developer": 1})
    assert "Testing drop error" in engine.run("error drop")
    engine.send("error")
    engine.wait_for("Testing fatal error")
    assert dismiss_error_box(engine) == 1


def test_crash_is_reported(start):
    engine = start(cvars={"developer": 1})
    engine.send("crash")
    engine.wait_for("Crashed with signal 11")
    assert dismiss_error_box(engine) == 1


def test_first_signal_quits(start):
    engine = start()
    engine.process.send_signal(signal.SIGTERM)
    assert engine.wait_for_exit() == 0


def test_second_signal_ends_a_hung_engine(start):
    engine = start(cvars={"developer": 1})
    engine.send("echo hanging; freeze 80")
    engine.wait_for("^hanging")
    engine.process.send_signal(signal.SIGINT)
    engine.process.send_signal(signal.SIGTERM)
    engine.wait_for("Forcing shutdown from signal")
    assert dismiss_error_box(engine) == 1


# Long past the signals' grace; the held thread's end, once a forced shutdown has ended the rest, waits for it.
STUCK_WRITE_SECONDS = 10


@contextlib.contextmanager
def archive_write_held(engine):
    """Holds the engine's next write of config/autogen.cfg, as a stalled file system would, until the block ends or
    the tracer that holds it is told to let go."""
    assert shutil.which("strace"), "holding a write needs strace, which scripts/install-deps installs with the test tools"
    # The archive is written through a temporary file made anew, so nothing left in its place can make the write wait.
    temporary = os.path.realpath(engine.home / "config") + "/autogen.cfg.tmp"
    tracer = subprocess.Popen(["strace", "-f", "-qq", "-o", "/dev/null", "-p", str(engine.process.pid), "-P", temporary,
                               "-e", "trace=openat", "-e", f"inject=openat:delay_enter={STUCK_WRITE_SECONDS}s"])
    try:
        wait_until(lambda: f"TracerPid:\t{tracer.pid}\n" in Path(f"/proc/{engine.process.pid}/status").read_text(),
                   "the tracer")
        yield tracer
    finally:
        tracer.kill()
        tracer.wait()


@pytest.mark.parametrize("quit_ends", [False, True])
def test_second_signal_fails_a_stuck_quit(start, quit_ends):
    engine = start()
    with archive_write_held(engine) as tracer:
        # The signals go only once the line runs: a first signal's own quit run before it would find nothing to write
        # and end in order. The change and the quit share the line, for each frame writes a changed archive before its
        # commands run.
        engine.send("seta changed 1; echo quitting; quit")
        engine.wait_for("^quitting $")
        engine.process.send_signal(signal.SIGTERM)
        engine.process.send_signal(signal.SIGINT)
        engine.wait_for("Forcing shutdown from signal")
        if quit_ends:
            tracer.terminate()
        assert dismiss_error_box(engine) == 1


def test_third_signal_ends_a_hung_shutdown(display, home):
    # Nobody reads the log beyond its first lines, so the engine blocks in it, and so does the forced shutdown.
    process = subprocess.Popen(
        engine_command_line(home, ["+echo", "flooding"] + ["+listCvars"] * 200), env=engine_environment(),
        stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        assert b"flooding \n" in process.stderr
        assert wait_until(lambda: process.send_signal(signal.SIGINT) or process.poll(), "the immediate end") == 255
    finally:
        process.kill()
        shutil.rmtree(socket_directory(home))


def test_second_start_forwards_its_commands(start):
    first = start()
    text = "x" * 10000
    assert start("+echo", text, "+echo", "a\nquit", wait=False).wait_for_exit() == 0
    first.wait_for(f"^{text} \na\nquit $")
    first.wait_frames()


def test_stale_socket_is_replaced(start):
    start().kill()
    engine = start()
    assert "Could not connect to existing instance" in engine.log
    assert start("+echo", "arrived", wait=False).wait_for_exit() == 0
    engine.wait_for("^arrived")


def test_socket_directory_open_to_others_is_refused(start, home):
    socket_directory(home).mkdir()
    socket_directory(home).chmod(0o777)
    engine = start("+echo", "secret", wait=False, env=NO_DISPLAY)
    assert engine.wait_for_exit() == 1 and "Could not bind singleton socket" in engine.log


def test_awkward_values_survive_a_restart_and_run_nothing(start):
    values = ['say "hi"', "$version$", "a; echo ran", "a // b /* c", "first\necho ran", "back\\", ""]
    arguments = [word for i, value in enumerate(values) for word in ("+seta", f"v{i}", value)]
    assert start(*arguments, "+quit", wait=False).wait_for_exit() == 0

    engine = start()
    assert not re.search("^ran", engine.log, re.M)
    assert [engine.cvar(f"v{i}") for i in range(len(values))] == values


def test_piped_lines_run_whole_and_in_order(start):
    engine = start()
    lines = [f"{i}{'y' * 300}" for i in range(20)]
    engine.process.stdin.write("\n".join(f"echo {line}" for line in lines).encode() + b"\nquit")
    engine.process.stdin.close()
    assert engine.wait_for_exit() == 0
    assert "".join(f"{line} \n" for line in lines) in engine.log


def test_full_disk_closes_the_log_file_once(start, home):
    (home / "halvane.log").symlink_to("/dev/full")
    engine = start()
    engine.run("listCvars; listCmds; listCvars")
    assert engine.log.count("Could not write to the log file") == 1
    engine.quit()


def test_terminal_completes_keeps_history_and_is_restored(display, home, tmp_path):
    def tmux(*arguments):
        command = ["tmux", "-S", tmp_path / "tmux", *arguments]
        return subprocess.run(command, env=engine_environment(), capture_output=True, text=True).stdout

    def wait_for_screen(pattern):
        wait_until(lambda: re.search(pattern, tmux("capture-pane", "-p"), re.M), f"{pattern!r} on the terminal")

    engine = " ".join(engine_command_line(home, ["+echo", "ready$run"]))
    script = f"stty -g >{tmp_path}/before; for run in 1 2; do {engine}; done; stty -g >{tmp_path}/after"
    tmux("new-session", "-d", "-x", "200", "-y", "50", script)
    try:
        wait_for_screen("^ready1")
        tmux("send-keys", "listAli", "Tab")
        wait_for_screen(r"^\]/listAliases")
        tmux("send-keys", "C-u", "quit", "Enter")
        wait_for_screen("^ready2")
        tmux("send-keys", "Up")
        wait_for_screen(r"^\]quit\s*\Z")
        tmux("send-keys", "Enter")
        wait_until(lambda: (tmp_path / "after").exists() and (tmp_path / "after").read_text(), "the shell to go on")
        assert (tmp_path / "after").read_text() == (tmp_path / "before").read_text()
    finally:
        tmux("kill-server")
