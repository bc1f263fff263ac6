"""scripts/check-layers on small trees of its own: which includes it names, and which it lets pass."""

import pathlib
import subprocess
import sys

import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts/check-layers"

# The engine's folders, each with one header, so that the folder check has nothing to say; the renderer's lies in one
# of its own folders.
FOLDERS = ["app", "audio", "client", "core", "filesystem", "network", "platform", "renderer/public", "server", "sys",
           "vm", "world_file"]

# A header in some of the renderer's folders, and the render targets' header that lies directly in the renderer.
RENDERER = {f"renderer/{folder}/own.h": "#pragma once\n" for folder in [
    "tr_common", "tr_image", "tr_vbo", "tr_shader", "tr_shade", "tr_surface", "tr_backend", "tr_main", "tr_scene",
    "tr_init"]}
RENDERER["renderer/tr_fbo.h"] = "#pragma once\n"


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
        ('"./../renderer/public/own.h"', ["./../renderer/public/own.h: vm includes renderer, which lies above it"]),
        ('"../client/gone.h"', ["../client/gone.h: a relative include that names no file"]),
        ('"../../outside.h"', ["../../outside.h: a relative include that leaves the engine's sources"]),
        ('"../network/own.h"', []),
        # an angle-bracket include is the engine's when the file lies in src/engine, and else a system header
        ("<client/own.h>", ["client/own.h: vm includes client, which lies above it"]),
        ("<sys/own.h>", ["sys/own.h: vm includes sys, which lies above it"]),
        ("<core/own.h>", []),
        ("<sys/socket.h>", []),
        ("<own.h>", []),  # not searched for beside the including file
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


@pytest.mark.parametrize(
    "source, include, named",
    [
        ("tr_image/builtins.cpp", '"renderer/tr_common/own.h"', []),
        ("tr_image/builtins.cpp", '"renderer/tr_shader/own.h"', ["tr_image includes tr_shader, which lies above it"]),
        ("tr_image/builtins.cpp", '"../tr_fbo.h"', ["tr_image includes tr_fbo, which lies above it"]),
        ("tr_surface/table.cpp", '"renderer/tr_shade/own.h"', ["tr_surface includes tr_shade, which lies beside it"]),
        ("tr_common/globals.h", '"renderer/public/own.h"', []),
        ("public/refexport.h", '"renderer/tr_common/own.h"', ["public includes tr_common, which lies above it"]),
        ("tr_init/startup.cpp", '"renderer/tr_scene/own.h"', []),  # the wiring knows everyone
        ("tr_scene/scene.cpp", '"renderer/tr_init/own.h"',
         ["tr_scene includes tr_init, which wires the layers together"]),
        # a file directly in the renderer counts as the folder of its stem, as includer and as included
        ("tr_backend/capture.cpp", '"renderer/tr_fbo.h"', []),
        ("tr_fbo.cpp", '"renderer/tr_image/own.h"', []),
        ("tr_fbo.cpp", '"tr_vbo/own.h"', ["tr_fbo includes tr_vbo, which lies beside it"]),
        ("tr_fbo.cpp", '"renderer/tr_shader/own.h"', ["tr_fbo includes tr_shader, which lies above it"]),
        # the engine's table still sees the renderer as one folder
        ("tr_main/views.cpp", '"client/own.h"', ["renderer includes client, which lies above it"]),
    ],
)
def test_the_renderer_folders_keep_their_own_order(tmp_path, source, include, named):
    found = breaches(tmp_path / "engine", {**RENDERER, f"renderer/{source}": f"#include {include}\n"})
    assert found == [f"renderer/{source}:1: {include[1:-1]}: {line}" for line in named]


@pytest.mark.parametrize(
    "source, include, behind",
    [
        ("client/cgame/scene.cpp", '"renderer/public/own.h"', None),
        ("client/cgame/scene.cpp", '"renderer/tr_main/own.h"', "tr_main"),
        ("client/cgame/scene.cpp", "<renderer/tr_main/own.h>", "tr_main"),
        ("client/cgame/scene.cpp", '"../../renderer/tr_common/own.h"', "tr_common"),
        ("client/cgame/scene.cpp", '"renderer/tr_fbo.h"', "tr_fbo"),
        ("app/startup.cpp", '"renderer/tr_init/own.h"', "tr_init"),  # wiring the engine is no reason to look in
        # the window looks further in, and only the window
        ("sys/sdl_glimp/modes.cpp", '"renderer/tr_init/own.h"', None),
        ("sys/sdl_glimp/window.cpp", '"../../renderer/tr_common/own.h"', None),
        ("sys/sdl_input/input.cpp", '"renderer/tr_common/own.h"', "tr_common"),
    ],
)
def test_the_engine_sees_the_renderer_through_its_public_folder(tmp_path, source, include, behind):
    found = breaches(tmp_path / "engine", {**RENDERER, source: f"#include {include}\n"})
    outside = source.partition("/")[0]
    reason = f"{outside} includes renderer/{behind}, which the engine sees only through renderer/public"
    assert found == ([f"{source}:1: {include[1:-1]}: {reason}"] if behind else [])


def test_a_folder_or_file_that_no_table_places_is_named(tmp_path):
    files = {
        **RENDERER,
        "renderer/tr_extra/extra.cpp": '#include "renderer/tr_init/own.h"\n',
        "renderer/loose.cpp": '#include "renderer/tr_scene/own.h"\n',
        "stray.h": "#pragma once\n",
    }
    assert breaches(tmp_path / "engine", files) == [
        "stray.h: a file that no layer table in scripts/check-layers places",
        "renderer/loose.cpp: a file that no layer table in scripts/check-layers places",
        "renderer/tr_extra: a folder that no layer table in scripts/check-layers places",
    ]
