"""After a downloaded package is deleted, the player's files of settings and bindings hold, for every exec of them, the
text with the player's lines put back, until the engine has written them again: the player's autoexec.cfg that runs
them again runs nothing of the package's lines, nor saves them as the player's."""
from test_app_package_changes import PACKAGE, record
from test_package_record_hand_edits import PACKAGES_G, module_binds_g, module_runs, with_package
from test_package_record_order import blocked
from test_player_files import bindings, players_file

AUTOEXEC_RAN = "the-players-autoexec-ran"


def test_the_players_autoexec_that_runs_the_files_again_runs_the_players_lines(start, home):
    (home / "config/autogen.cfg").write_text("seta m_yaw 0.03\n")
    (home / "config/keybindings.cfg").write_text('unbindall\nbind g "echo players-g"\n')
    with_package(home)
    module_runs(start, home, 'seta m_yaw 0.077; bind g "echo pkg-g"')
    assert "seta m_yaw 0.077\n" in players_file(home, "autogen.cfg")
    assert PACKAGES_G in players_file(home, "keybindings.cfg")
    (home / "config/autoexec.cfg").write_text(f"exec autogen.cfg\nexec keybindings.cfg\necho {AUTOEXEC_RAN}\n")

    (home / PACKAGE).unlink()
    engine = start(home=home)
    engine.wait_for(f"^{AUTOEXEC_RAN}")
    assert engine.log.count("execing 'autogen.cfg'") == 2, engine.log[-3000:]
    assert engine.cvar("m_yaw") == "0.03"
    assert "hw:g → echo players-g" in bindings(engine)
    engine.quit()
    assert "seta m_yaw 0.03\n" in players_file(home, "autogen.cfg")
    assert 'bind       hw:g "echo players-g"\n' in players_file(home, "keybindings.cfg")
    assert record(home) == ""


def test_the_players_autoexec_that_runs_a_file_left_out_runs_nothing_of_it(start, home):
    """A profile without bindings, whose file only the module's binding brought."""
    with_package(home)
    module_binds_g(start, home)
    assert "only-through-packages binding" in record(home), record(home)
    (home / "config/autoexec.cfg").write_text(f"exec keybindings.cfg\necho {AUTOEXEC_RAN}\n")

    (home / PACKAGE).unlink()
    engine = start(home=home)
    engine.wait_for(f"^{AUTOEXEC_RAN}")
    assert "Leaving out config/keybindings.cfg" in engine.log, engine.log[-3000:]
    assert not any("pkg-g" in binding for binding in bindings(engine)), sorted(bindings(engine))
    engine.quit()
    assert "pkg-g" not in players_file(home, "keybindings.cfg")
    assert record(home) == ""


def test_a_write_that_fails_keeps_the_players_lines_and_the_write_that_follows_lets_the_disk_be_read(start, home):
    """Only the engine's write of the file ends the text that stands in for it: one that fails leaves the disk with
    the package's line, and one that succeeds holds the player's."""
    (home / "config/autogen.cfg").write_text("seta m_yaw 0.03\n")
    with_package(home)
    module_runs(start, home, "seta m_yaw 0.077")
    assert "seta m_yaw 0.077\n" in players_file(home, "autogen.cfg")
    (home / PACKAGE).unlink()
    blocker = blocked(home, "autogen.cfg")

    engine = start(home=home)
    engine.wait_for("Couldn't write autogen.cfg")
    engine.run("seta m_yaw 0.5; exec autogen.cfg", frames=2)
    assert engine.cvar("m_yaw") == "0.03", "the disk still holds the package's line"
    blocker.rmdir()
    engine.wait_for("Wrote autogen.cfg, which could not be written before")
    path = home / "config/autogen.cfg"
    assert "seta m_yaw 0.03\n" in path.read_text()
    path.write_text(path.read_text().replace("seta m_yaw 0.03\n", "seta m_yaw 0.2\n"))
    engine.run("exec autogen.cfg", frames=1)
    assert engine.cvar("m_yaw") == "0.2", "once the file is written, exec reads the disk"
    engine.quit()
