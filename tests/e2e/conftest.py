"""The fixtures of the tests that drive the real program."""
import os

import pytest

from harness import FORBIDDEN_LINES, Engine, x_server


@pytest.fixture(scope="session")
def display():
    """An X server for this test process, so that tests running side by side do not share a keyboard or a focus."""
    with x_server() as name:
        os.environ.update(DISPLAY=name, SDL_VIDEODRIVER="x11", LIBGL_ALWAYS_SOFTWARE="1")
        yield name


@pytest.fixture
def home(tmp_path):
    """The home path of the engines of one test, unless it names another."""
    path = tmp_path / "home"
    (path / "config").mkdir(parents=True)
    return path


@pytest.fixture
def start(display, home):
    """start(*arguments, cvars=, env=, home=, wait=) gives an Engine that has run its first frame and ends with the test."""
    engines = []

    def start_engine(*arguments, home=home, wait=True, **options):
        engines.append(Engine(home, *arguments, **options))
        if wait:
            engines[-1].wait_frames()
        return engines[-1]

    yield start_engine
    for engine in engines:
        engine.clean_up()
    for engine in engines:
        assert not FORBIDDEN_LINES.search(engine.log), engine.log[-6000:]
