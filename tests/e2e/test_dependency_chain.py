"""A base package whose dependencies run on through thousands of packages is refused; the start goes on with the version
below it, and so does the next."""
import re
import zipfile

from test_package_fallback import copy_package, enter_game, real_package

CHAIN_LENGTH = 10_000


def write_chain(pkg, length):
    """Writes the packages chain-1 to chain-<length>, each with one file and depending on the next."""
    for i in range(1, length + 1):
        with zipfile.ZipFile(pkg / f"chain-{i}_1.hpk", "w") as package:
            package.writestr(f"chain/{i}", "")
            if i < length:
                package.writestr("DEPS", f"chain-{i + 1}\n")


def test_a_base_package_with_a_chain_of_ten_thousand_dependencies_gives_way_to_the_version_below(start, home):
    copy_package(real_package("vostrel"), home / "pkg/vostrel_99.hpk", {"DEPS": "chain-1\n"})
    write_chain(home / "pkg", CHAIN_LENGTH)

    for _ in range(2):
        engine = start()
        assert re.search(r"Pak '[^']*/pkg/vostrel_99\.hpk' needs more than \d+ packages with its dependencies; "
                         r"refusing '[^']*/pkg/chain-\d+_1\.hpk'", engine.log), engine.log[-3000:]
        assert re.search(r"Failed to load pak '[^']*/pkg/vostrel_99\.hpk': Too many dependencies; falling back to "
                         r"'[^']*/vostrel_0\.1\.0\.hpk'", engine.log), engine.log[-3000:]
        enter_game(engine, "devmap proving")
        paths = engine.run("listPaths")
        assert "vostrel_0.1.0" in paths and "vostrel_99" not in paths and "chain-" not in paths
        assert "chain-" not in engine.cvar("sv_paks")
        engine.quit()
