"""The temporary files through which the engine writes its own files are made afresh, never written through a link."""
import pytest

from test_start_guard import newer_package, records

OUTSIDE = "a file of the player's, outside the home path\n"


def note_the_newer_package(engine, home):
    engine.quit()
    assert records(home, "proven") == ["vostrel_99.hpk"]


def save_a_setting(engine, home):
    engine.run("seta my_setting 5", frames=3)
    engine.quit()
    assert "seta my_setting 5" in (home / "config/autogen.cfg").read_text()


# Each: (the temporary file, what makes the engine write through it and checks what it wrote).
TEMPORARY_FILES = {
    "startguard.tmp": note_the_newer_package,
    "config/autogen.cfg.tmp": save_a_setting,
}


@pytest.mark.parametrize("temporary", TEMPORARY_FILES)
def test_a_link_left_as_a_temporary_file_leaves_what_it_names_alone(start, home, tmp_path, temporary):
    outside = tmp_path / "outside"
    outside.write_text(OUTSIDE)
    (home / temporary).symlink_to(outside)
    newer_package(home)

    TEMPORARY_FILES[temporary](start(), home)
    assert outside.read_text() == OUTSIDE
    final = home / temporary.removesuffix(".tmp")
    assert final.is_file() and not final.is_symlink()
    assert not (home / temporary).exists() and not (home / temporary).is_symlink()
