"""The 2D test card, drawn by a client module in the real program, in each screenshot format and after vid_restart."""
import io
import sys
import zipfile
from pathlib import Path

import pytest
from PIL import Image, ImageChops, ImageStat

from puppet import Puppet, encode, lib_path, vec

sys.path.insert(0, str(Path(__file__).parents[1] / "renderer/tr_cmds"))
import test_card  # noqa: E402  (the Pillow drawing that the renderer's own tests compare with)

WINDOW = (1366, 768)  # rows of 4098 bytes, which GL pads to 4100


def write_card_package(home):
    texture = io.BytesIO()
    test_card.quarters().save(texture, "TGA")
    (home / "pkg").mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(home / "pkg/card_1.hpk", "w") as archive:
        archive.writestr("scripts/card.shader", test_card.MATERIALS.read_text())
        archive.writestr("card/quarters.tga", texture.getvalue())


def vertex(x, y, color):
    return encode(vec(x, y, 0), vec(0, 0), bytes(color) + b"\xff")


def picture(x, y, width, height, material):
    return encode(vec(x, y, width, height, 0, 0, 1, 1), material)


def queue_card(puppet):
    """The card as the module's records can say it: all but the fading rectangle, with the fan as indexed polygons."""
    plain, quarters = puppet.number(38, "card/plain", 0), puppet.number(38, "card/quarters", 0)
    record = puppet.each_frame
    record(48, vec(0, 0, 0, 1))
    record(51, picture(0, 0, *WINDOW, plain))

    record(33, 10, WINDOW[1] - 40, 40, 30)
    record(48, vec(1, 0, 0, 1))
    record(51, picture(0, 0, 320, 240, plain))
    record(32, False)

    record(48, vec(1, 1, 1, 1))
    record(51, picture(60, 10, 80, 40, quarters))
    record(49, vec(160, 10, 210, 50))
    record(51, picture(150, 0, 80, 80, quarters))
    record(51, picture(210, 10, 20, 20, quarters))
    record(52, picture(230, 30, 60, 20, quarters), 90.0)
    record(50)

    record(48, vec(0, 1, 0, 0.5))
    record(51, picture(90, 100, 40, 20, plain))

    house = [vertex(x, y, test_card.ORANGE) for x, y in test_card.HOUSE]
    fan = [0, 1, 2, 0, 2, 3, 0, 3, 4]
    record(47, house, len(house), fan, len(fan), 0, 0, plain)
    rectangle = [vertex(x, y, test_card.VIOLET) for x, y in ((0, 0), (80, 0), (80, 60), (0, 60))]
    both_windings = [0, 1, 2, 0, 3, 2]
    for left, top in test_card.RECTANGLES:
        record(47, rectangle, 4, both_windings, 6, left, top, plain)
    puppet.engine.wait_frames(3)


def screenshots(engine, name):
    engine.run(f"screenshot {name}; screenshotPNG {name}; screenshotJPEG {name}", frames=2)
    return {extension: Image.open(engine.home / f"screenshots/vostrel-{name}.{extension}")
            for extension in ("tga", "png", "jpg")}


def largest_difference(shot, expected):
    return max(high for _, high in ImageChops.difference(shot.convert("RGB"), expected).getextrema())


def expect_card(engine, name):
    expected = test_card.card(WINDOW, gradient=False).convert("RGB")
    shots = screenshots(engine, name)
    for extension, shot in shots.items():
        assert shot.size == WINDOW, extension
    assert largest_difference(shots["tga"], expected) <= 2
    assert largest_difference(shots["png"], expected) <= 2
    # JPEG blurs the edges, but keeps every shape in its place and its colour.
    card_area = (0, 0, *test_card.SIZE)
    jpeg = ImageChops.difference(shots["jpg"].convert("RGB").crop(card_area), expected.crop(card_area))
    assert max(ImageStat.Stat(jpeg).mean) < 2


@pytest.mark.parametrize("render_thread", [0, 1])
def test_the_card_survives_vid_restart(start, home, tmp_path, render_thread):
    write_card_package(home)
    engine = start("-libpath", lib_path(tmp_path / "lib"),
                   cvars={"vm.cgame.type": 2, "fs_extrapaks": "card", "r_smp": render_thread,
                          "r_customwidth": WINDOW[0], "r_customheight": WINDOW[1]})
    puppet = Puppet(engine)
    puppet.enter_game()  # or the console would cover the card
    queue_card(puppet)
    expect_card(engine, "before")

    # The module starts again with the renderer, so its materials and records are made again.
    restart = len(engine.log)
    engine.send('set activeAction "echo game is active again"; vid_restart')
    engine.wait_for("^game is active again")
    assert "GL_RENDERER:" in engine.log[restart:]
    assert ("Render thread starting" in engine.log[restart:]) == bool(render_thread)
    queue_card(puppet)
    expect_card(engine, "after")
    engine.quit()
