"""A package's default.cfg that never ends is stopped, and the start goes on to the game with the player's own."""
import re
import zipfile

import pytest

from test_package_fallback import copy_package, enter_game, real_package

# Each appended to the real default.cfg: (the lines, the warning that stops them).
ENDLESS_CONFIGURATIONS = {
    "vstr loop": ('set a "vstr b"\nset b "vstr a"\nvstr a\n',
                  r"Runaway commands stopped at 'vstr [ab]': more than 200000 ran in one go; "
                  r"what else led there is dropped"),
    "preset of itself": ("preset default.cfg\n", r"preset 'default.cfg' refused: scripts may nest only 32 deep"),
}


@pytest.mark.parametrize("configuration", ENDLESS_CONFIGURATIONS)
def test_every_start_with_an_endless_default_cfg_reaches_the_game(start, home, configuration):
    lines, warning = ENDLESS_CONFIGURATIONS[configuration]
    default_cfg = zipfile.ZipFile(real_package("vostrel")).read("default.cfg").decode()
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {"default.cfg": default_cfg + lines})
    (home / "config/autoexec.cfg").write_text("set from_autoexec 1\n")

    for _ in range(2):
        engine = start("+set", "from_command_line", "1")
        assert len(re.findall(warning, engine.log)) == 1, engine.log[-3000:]
        enter_game(engine, "devmap proving")
        assert engine.cvar("from_autoexec") == "1"
        assert engine.cvar("from_command_line") == "1"
        # What default.cfg did before its loop stands, and the package stays in use.
        assert "+forward" in engine.run("bind hw:w")
        assert "/pkg/vostrel_99.hpk" in engine.run("which default.cfg")
        engine.quit()
