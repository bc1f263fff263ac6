"""The light maps of "proving" on a client that joins over UDP, and so never loads the map's collision data."""

from PIL import ImageChops, ImageStat

from harness import x_server
from test_cgame import enter_game, screenshot

# Light-mapped walls and floor of the courtyard, at a moment when nothing moves through the picture.
CAMERA = "camera 60 -140 100 10 0; freezetime 4000"


def difference(one, other):
    """The mean difference of the channel that differs most."""
    return max(ImageStat.Stat(ImageChops.difference(one, other)).mean)


def test_a_remote_client_shows_the_light_maps_of_the_host(start, tmp_path):
    settings = {"cg_drawHud": 0, "language": "en"}
    with x_server() as guest_display:
        host = start(cvars=settings)
        enter_game(host, "map proving")
        guest = start(home=tmp_path / "guest", cvars=settings, env={"DISPLAY": guest_display})
        enter_game(guest, "connect 127.0.0.1:" + host.cvar("net_currentPort"))

        pictures = []
        for engine in (host, guest):
            engine.run(CAMERA)
            pictures.append(screenshot(engine, "lit"))
        on_host, on_guest = pictures
        assert max(ImageStat.Stat(on_host).stddev) > 10, "lit and textured"
        assert ImageChops.difference(on_host, on_guest).getbbox() is None, "the same picture"

        # Without the light maps the same walls take their light from the grid, and look different.
        guest.run("r_vertexLighting 1; vid_restart", frames=5)
        guest.run(CAMERA)
        assert difference(on_host, screenshot(guest, "grid")) > 5

        guest.quit()
        host.quit()
