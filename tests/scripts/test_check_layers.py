"""scripts/check-layers on small trees of its own: which includes it names, and which it lets pass."""

import pathlib
import subprocess
import sys

import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts/check-layers"

# The engine's folders, each with one header, so that the folder check has nothing to say.
FOLDERS = ["app", "audio", "client", "core", "filesystem", "network", "platform", "renderer", "server", "sys", "vm",
           "world_file"]


def breaches(root: pathlib.Path, files: dict) -> list:
    for folder in FOLDERS:
        (root / folder).mkdir(parents=True, exist_ok=True)
        (root / folder / "own.h").write_text("#pragma once\n")
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)
    run = subprocess.run([sys.executable, str(SCRIPT), "."], cwd=root, capture_output=True, text=True, check=False)
    assert (run.returncode != 0) == bool(run.stdout), run.stderr
    return run.stdout.splitlines()


@pytest.mark.parametrize(
    "include, named",
    [
        ('"core/own.h"', []),
        ('"own.h"', []),  # beside the including file
        ('"../core/own.h"', []),
        ('"client/own.h"', ["client/own.h: vm includes client, which lies above it"]),
        ('"../client/own.h"', ["../client/own.h: vm includes client, which lies above it"]),
        ('"./../renderer/own.h"', ["./../renderer/own.h: vm includes renderer, which lies above it"]),
        ('"../client/gone.h"', ["../client/gone.h: a relative include that names no file"]),
        ('"../../outside.h"', ["../../outside.h: a relative include that leaves the engine's sources"]),
        ('"../network/own.h"', []),
        ("<client/own.h>", []),  # a system include is not the engine's
    ],
)
def test_an_include_is_placed_where_the_compiler_finds_it(tmp_path, include, named):
    (tmp_path / "outside.h").write_text("#pragma once\n")
    found = breaches(tmp_path / "engine", {"vm/messages.h": f"#include {include}\n"})
    assert found == [f"vm/messages.h:1: {line}" for line in named]


def test_each_breach_is_named_with_its_line(tmp_path):
    root = tmp_path / "engine"
    text = '#include "core/own.h"\n#include "sys/own.h"\n  #  include "../../app/own.h"\n'
    assert breaches(root, {"client/cgame/host.cpp": text}) == [
        "client/cgame/host.cpp:2: sys/own.h: client includes sys, which lies above it",
        "client/cgame/host.cpp:3: ../../app/own.h: client includes app, which wires the layers together",
    ]
