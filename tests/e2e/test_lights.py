"""The moving light in the hall of "proving", on both lighting roads."""

import pytest

from test_cgame import enter_game, screenshot

FLOOR_BELOW_THE_LIGHT = (130, 350)


@pytest.mark.parametrize("cvars", [{}, {"r_dynamicLight": -1, "cg_shadows": 3, "r_smp": 1}], ids=["tiled", "forward"])
def test_the_moving_light_brightens_the_floor(start, cvars):
    engine = start(cvars={"cg_drawHud": 0, **cvars})
    enter_game(engine)
    engine.run("camera 360 -100 120 25 25; freezetime 4000")
    lit, _, _ = screenshot(engine, "near").getpixel(FLOOR_BELOW_THE_LIGHT)
    engine.run("freezetime 8500")
    unlit, _, _ = screenshot(engine, "behind_the_pillar").getpixel(FLOOR_BELOW_THE_LIGHT)
    assert 40 < unlit < lit - 50
