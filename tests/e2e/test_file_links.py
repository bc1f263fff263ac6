"""The temporary files through which the engine writes its own files are made afresh, never written through a link."""
import pytest

from test_connection import PACKAGE, host, wait_until_active, web  # noqa: F401 (host and web are fixtures)
from test_start_guard import newer_package, records

OUTSIDE = b"a file of the player's, outside the home path\n"


def note_the_newer_package(engine, home):
    engine.quit()
    assert records(home, "proven") == ["vostrel_99.hpk"]


def save_a_setting(engine, home):
    engine.run("seta my_setting 5", frames=3)
    engine.quit()
    assert "seta my_setting 5" in (home / "config/autogen.cfg").read_text()


def make_a_key_pair(engine, home):
    engine.quit()
    assert "Halvane RSA keys generated" in engine.log, engine.log[-3000:]
    assert (home / "pubkey").stat().st_mode & 0o777 == 0o600


# Each: (the temporary file, what makes the engine write through it and checks what it wrote).
TEMPORARY_FILES = {
    "startguard.tmp": note_the_newer_package,
    "config/autogen.cfg.tmp": save_a_setting,
    "pubkey.tmp": make_a_key_pair,
}


@pytest.mark.parametrize("temporary", TEMPORARY_FILES)
def test_a_link_left_as_a_temporary_file_leaves_what_it_names_alone(start, home, tmp_path, temporary):
    outside = tmp_path / "outside"
    outside.write_bytes(OUTSIDE)
    outside.chmod(0o644)
    (home / temporary).symlink_to(outside)
    newer_package(home)

    TEMPORARY_FILES[temporary](start(), home)
    assert outside.read_bytes() == OUTSIDE and outside.stat().st_mode & 0o777 == 0o644
    final = home / temporary.removesuffix(".tmp")
    assert final.is_file() and not final.is_symlink()
    assert not (home / temporary).exists() and not (home / temporary).is_symlink()


@pytest.mark.parametrize("by_http", [True, False], ids=["by http", "in blocks"])
def test_a_link_left_as_an_unfinished_download_leaves_what_it_names_alone(start, host, web, tmp_path, by_http):
    server = host(sv_wwwDownload=int(by_http), sv_wwwBaseURL=f"http://127.0.0.1:{web.server_port}")
    content = (server.home / PACKAGE).read_bytes()
    (web.root / "PAKSERVER").write_text("ALLOW_UNRESTRICTED_DOWNLOAD\n")
    (web.root / "extra_1.hpk").write_bytes(content)
    outside = tmp_path / "outside"
    outside.write_bytes(OUTSIDE)
    # The start removes what unfinished downloads left, so the link comes once it has begun.
    client = start(cvars={"logs.logLevel.client.pakDownload": "debug"})
    unfinished = client.home / (PACKAGE + ".tmp")
    unfinished.symlink_to(outside)

    client.send("connect 127.0.0.1:" + server.cvar("net_currentPort"))
    wait_until_active(client)
    assert ("Finished WWW download" in client.log) == by_http
    assert outside.read_bytes() == OUTSIDE
    final = client.home / PACKAGE
    assert final.read_bytes() == content and not final.is_symlink()
    assert not unfinished.exists() and not unfinished.is_symlink()
