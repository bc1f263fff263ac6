"""Drives the test module tests/cgame/puppet.cpp. The encodings are written here again, apart from the engine's."""
import re
import struct

from harness import BIN_DIR

FLUSH = 7 << 16 | 1


def encode(*values):
    """An int or a float is a word, a bool a byte, a str has a length, a list a count; a tuple and bytes have neither."""
    def one(value):
        if isinstance(value, bool):
            return bytes([value])
        if isinstance(value, (int, float)):
            return struct.pack("<f", value) if isinstance(value, float) else struct.pack("<I", value & 0xFFFFFFFF)
        if isinstance(value, str):
            return encode(len(value.encode()), value.encode())
        if isinstance(value, (list, tuple)):
            return encode(len(value), *value) if isinstance(value, list) else encode(*value)
        return value
    return b"".join(map(one, values))


def vec(*numbers):
    return tuple(map(float, numbers))


def words(data):
    return struct.unpack(f"<{len(data) // 4}i", data[:len(data) // 4 * 4])


def lib_path(directory):
    """A lib path like the real one, with the puppet as its client module of kind 2."""
    directory.mkdir()
    for file in BIN_DIR.iterdir():
        source = BIN_DIR / "test_modules/puppet-native-exe" if file.name == "cgame-native-exe" else file
        (directory / file.name).symlink_to(source)
    return directory


class Puppet:
    def __init__(self, engine):
        self.engine = engine

    def query(self, line):
        log = self.engine.run(line)
        match = re.search(r"^<([0-9a-f]*)>", log, re.M)
        assert match, log
        return bytes.fromhex(match[1])

    def ask(self, *message):
        return self.query(f"ask {encode(*message).hex()}")

    def number(self, *message):
        return words(self.ask(*message))[0]

    def text(self, *message):
        return self.ask(*message)[4:].decode()

    def tell(self, *message):
        return self.engine.run(f"tell {encode(*message).hex()}")

    def event(self, minor):
        return self.query(f"event {minor}")

    def each_frame(self, *message, count=1):
        self.engine.send(f"record {encode(*message).hex()} {count}")

    def enter_game(self):
        self.engine.send('set activeAction "echo game is active"; devmap proving')
        self.engine.wait_for("^game is active")
