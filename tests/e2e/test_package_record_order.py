"""While a write of the player's file fails, as on a disk too full for it but not for the small record, the record
written beside it still knows each line that the file holds of a package: the package's line stays the package's at
the next start, after a kill or a quit, and after the package is deleted nothing of it is left."""
import pytest

from test_app_package_changes import PACKAGE, record
from test_package_record_hand_edits import module_binds_g, with_package
from test_package_record_writes import PACKAGES, after_deletion_nothing_of_the_package_is_left, recorded_tick
from test_player_files import bindings, players_file


def blocked(home, name):
    """A directory in the place of the file's temporary file, so that each write of it fails."""
    blocker = home / "config" / (name + ".tmp")
    blocker.mkdir()
    return blocker


@pytest.mark.parametrize("ending", ["kill", "quit"])
def test_the_players_change_that_a_failed_write_left_out_leaves_the_line_the_packages(start, home, ending):
    recorded_tick(start, home)
    engine = start(home=home)
    blocker = blocked(home, "autogen.cfg")
    engine.run("seta t.tick 3", frames=5)
    getattr(engine, ending)()
    blocker.rmdir()
    assert PACKAGES in players_file(home, "autogen.cfg")
    assert "t.tick" in record(home), record(home)
    engine = start(home=home)
    assert engine.cvar("t.tick") == "2"
    engine.quit()
    after_deletion_nothing_of_the_package_is_left(start, home)


def test_a_deletion_start_that_cannot_rewrite_the_file_puts_back_again_at_the_next(start, home):
    """A file that only the module's binding brought, whose line the deletion start puts back."""
    with_package(home)
    module_binds_g(start, home)
    (home / PACKAGE).unlink()
    blocker = blocked(home, "keybindings.cfg")
    engine = start(home=home)
    engine.wait_frames(5)
    engine.quit()
    blocker.rmdir()
    assert "echo pkg-g" in players_file(home, "keybindings.cfg")
    assert "hw:g" in record(home) and "only-through-packages binding" in record(home), record(home)

    engine = start(home=home)
    found = bindings(engine)
    assert "hw:g → echo pkg-g" not in found and "F12 → screenshotJPEG" in found, sorted(found)
    engine.quit()
    assert "pkg-g" not in players_file(home, "keybindings.cfg")
    assert record(home) == ""
