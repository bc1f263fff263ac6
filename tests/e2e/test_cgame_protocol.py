"""The client module's requests, records and ring, byte for byte, with a module that sends whatever it is told."""
import math
import socket
import struct
import subprocess

import pytest
from PIL import Image

from harness import WINDOW_SIZE, wait_until
from puppet import FLUSH, Puppet, encode, lib_path, vec, words

AXES = vec(1, 0, 0, 0, 1, 0, 0, 0, 1)
COURTYARD, HALL, VAULT = vec(-300, 0, 50), vec(480, 0, 50), vec(1400, 0, 50)
KEY_W, KEY_F1 = (3, 26), (2, 145)
INT_MIN, INT_MAX = -2**31, 2**31 - 1


@pytest.fixture
def puppet(start, tmp_path):
    return Puppet(start("-libpath", lib_path(tmp_path / "lib"), cvars={"vm.cgame.type": 2, "language": "de"}))


def vertex(*position, color=b"\xff\xff\xff\xff"):
    return encode(vec(*position), vec(0, 0), color)


def entity(kind=0, model=0, frame=0, origin=COURTYARD, material=0, bones=0, bone_data=b""):
    head = encode(kind, 0, model, frame, frame, 0.0, origin, AXES, 0, origin, origin, 0, 0, material,
                  b"\xff\x00\xff\xff", 0.0, 8.0, 0.0, 0, bytes(12))
    return encode(head, 2, bones, bytes(24), 1.0, bone_data)


def view(origin):
    return encode(0, 0, *WINDOW_SIZE, 90.0, 74.0, origin, AXES, bytes(12), 1000, 0, bytes(32), vec(1, 0, 0, 0))


def test_messages_snapshots_and_commands(puppet):
    assert words(puppet.event(8))[1802:1804] == WINDOW_SIZE
    assert len(puppet.event(9)) == 3084 and words(puppet.event(9))[0] == 1
    puppet.enter_game()
    assert b"\\mapname\\proving" in puppet.event(1)[8 + 7224:]
    assert len(puppet.event(3)) == 5 and puppet.event(9)[12:21] == b"loopback\0"
    assert puppet.ask(1) == b""

    def fetch_newest():
        return puppet.ask(4, puppet.number(3))

    snapshot = fetch_newest()
    assert snapshot[0] == 1 and struct.unpack_from("<f", snapshot, 1 + 12 + 32 + 8)[0] == pytest.approx(24, abs=2)
    for number in (puppet.number(3) - 32, INT_MIN):
        assert puppet.ask(4, number) == bytes(1 + 12 + 32 + 600 + 8)

    # A client command goes to the server, whose answer comes with a snapshot, and only with one.
    puppet.ask(0, r'  userinfo "\\name\\Marionette"')
    wait_until(lambda: b"cs 2 " in (reply := fetch_newest()) and b"Marionette" in reply, "the new name")
    assert b"Marionette" not in fetch_newest()

    puppet.tell(7, 0x1AB, 0xCD, 1.0)
    puppet.engine.wait_frames(2)
    assert newest_command(puppet)[20:22] == b"\xab\xcd"
    assert puppet.ask(6, puppet.number(5) - 64) == puppet.ask(6, INT_MIN) == bytes(25)


def newest_command(puppet):
    return puppet.ask(6, puppet.number(5))[1:]


def test_buttons_and_input_events(puppet):
    def xdotool(*arguments):
        subprocess.run(["xdotool", *arguments], check=True)
        puppet.engine.wait_frames(4)

    puppet.enter_game()
    xdotool("mousemove", "960", "540")
    puppet.tell(9, ",,fire,forward")
    puppet.tell(76, KEY_F1, 0, "+fire")
    xdotool("keydown", "F1")
    assert newest_command(puppet)[22] & 0b1111 == 0b100 and puppet.ask(79, [KEY_F1]) == encode([True])
    puppet.tell(78)
    puppet.engine.wait_frames(2)
    assert newest_command(puppet)[22] & 0b1111 == 0
    xdotool("keyup", "F1")

    # A built-in button and an alias outlive the module's buttons of the same names.
    puppet.engine.run('alias +wave "echo waving"')
    puppet.tell(9, "forward,wave")
    puppet.tell(9, "")
    assert "\nwaving" in "\n" + puppet.engine.run("+wave", frames=2)
    assert 'Unknown command "+fire"' in puppet.engine.run("+fire")
    xdotool("keydown", "w")
    assert newest_command(puppet)[16] > 0 and puppet.event(7) == encode(ord("w"))
    xdotool("keyup", "w")

    puppet.tell(71, 2)
    xdotool("key", "Escape")
    assert puppet.event(4) in (encode((2, 27), False), encode((3, 41), False))
    puppet.engine.run("echo heard", frames=2)
    assert b"marker" in puppet.event(10)


def test_keys_and_texts(puppet):
    puppet.tell(71, 6)
    assert puppet.number(70) == 6
    puppet.ask(14, 2)
    assert puppet.engine.cvar("p_team") == "2"
    puppet.tell(76, KEY_F1, 2, "Wave")
    assert puppet.ask(72, 2, ["wave", "+moveleft", "none"]) == encode([[KEY_F1], [(3, 4)], []])
    for team in (1, 4, -1):
        assert puppet.ask(72, team, ["wave"]) == encode([[]])
    assert "Invalid key in SetBindingMsg" in puppet.tell(76, (4, 0), 0, "quit")
    puppet.tell(74, [KEY_F1, (9, 9), (1, ord("Q"))])
    assert puppet.ask(73) == encode([KEY_F1, (1, ord("q"))])
    assert [puppet.number(75, scancode) for scancode in (4, 40, -1, INT_MAX)] == [ord("a"), 0, 0, 0]
    puppet.tell(77)
    puppet.tell(80, 77)
    assert puppet.ask(15) == b""
    assert puppet.ask(79, [KEY_W, (2, 9999)]) == encode([False, False])

    assert puppet.text(10, INT_MAX, "a b") == '"a b"'
    assert puppet.text(11, 11, "Welcome to Vostrel") == "Willkommen"
    assert puppet.text(12, 4, "no such context", "text") == "tex"
    assert puppet.text(13, 99, "One player", "Several players", 2) == "Mehrere Spieler"


def test_server_browser(puppet):
    assert [puppet.number(81, source) for source in (0, 3, -1)] == [0, 0, 0]
    puppet.tell(87, 0)
    puppet.tell(84, 1, -1, True)
    assert [puppet.ask(85, 1, index) for index in (4095, 4096, -1)] == [b"\1", b"\0", b"\0"]
    assert [puppet.number(83, *entry) for entry in ((0, 127), (0, 128), (2, 0))] == [-1, -1, 0]
    assert puppet.text(82, 0, 128, 0) == "" and puppet.ask(86, 3) == b"\0"

    with socket.socket(type=socket.SOCK_DGRAM) as server:
        server.bind(("127.0.0.1", 0))
        server.settimeout(30)
        port = server.getsockname()[1]
        address = f"127.0.0.1:{port}"

        def answer(request, response):
            packet, client = server.recvfrom(2000)
            assert packet.startswith(b"\xff" * 4 + request)
            server.sendto(b"\xff" * 4 + response, client)

        puppet.tell(89)
        puppet.engine.run("set cl_serverStatusResendTime 99999; set cl_maxPing 99999")
        assert puppet.ask(88, address, 99) == puppet.ask(88, address, 99) == encode("", 0)
        answer(b"getstatus", b"statusResponse\n\\a\\b\n")
        wait_until(lambda: puppet.ask(88, address, 5) == encode("\\a\\b", 1), "the status")

        # The server also plays the master that lists it.
        puppet.engine.run(f"set sv_master1 {address}; globalservers 0 86")
        answer(b"getserversExt", b"getserversResponse\\" + bytes([127, 0, 0, 1]) + struct.pack(">H", port) + b"\\EOT\0\0\0")
        wait_until(lambda: puppet.number(81, 1) == 1, "the list")
        assert puppet.ask(86, 1) == b"\1"
        answer(b"getinfo xxx", b"infoResponse\n\\protocol\\86\\gamename\\vtl\\hostname\\Far\\clients\\3")
        wait_until(lambda: puppet.ask(86, 1) == b"\0", "the ping")
        info = puppet.text(82, 1, 0, 1024)
        assert info.startswith("\\hostname\\Far\\") and "\\clients\\3\\" in info and f"\\addr\\{address}\\" in info
        assert puppet.number(83, 1, 0) > 0


def test_renderer_queries(puppet):
    puppet.enter_game()
    puppet.tell(35, "maps/proving.bsp")
    assert puppet.ask(8, 64) == encode(True, "{")
    assert [puppet.ask(56, COURTYARD, other) for other in (HALL, VAULT)] == [b"\1", b"\0"]
    assert puppet.ask(34, COURTYARD, VAULT) == b"\1"
    *light, found = struct.unpack("<9fi", puppet.ask(57, COURTYARD))
    assert found and light[0] > 0 and math.hypot(*light[6:]) == pytest.approx(1, abs=0.01)
    square = [vec(x, y, 4) for x, y in ((-310, -10), (-310, 10), (-290, 10), (-290, -10))]
    marks = puppet.ask(2, square, vec(0, 0, -20), 100, 10)
    assert words(marks)[0] == 100 and len(marks) == 4 + 1200 + 4 + 8 * words(marks)[301]
    assert words(marks)[301] > 0
    x, y, z = struct.unpack_from("<3f", marks, 4)
    assert abs(x + 300) < 11 and abs(y) < 11 and abs(z) < 2
    for polygon, most in (([], 100), (square * 100, 100), (square, 2), ([vec(math.nan, 0, 0)] * 4, 100)):
        assert words(puppet.ask(2, polygon, vec(0, 0, -20), most, 1))[0] == most

    texture = puppet.number(69, 24, bytes(24), 3, 2)
    assert words(puppet.ask(68, texture)) == (3, 2)
    assert puppet.text(31, puppet.number(38, "white", 0)) == "white"
    puppet.tell(30, "a,b")
    test = puppet.number(63)
    assert test > 0 and puppet.ask(65, test) == encode(0.0)
    assert [puppet.number(minor, "missing") for minor in (36, 37, 58)] == [0, 0, 0]
    assert puppet.number(23, "sound/hum") != puppet.number(23, "sound/footstep1")

    for handle in (0, -1, 99999, INT_MIN):
        for minor, size in ((53, 24), (61, 4), (62, 4), (65, 4), (68, 8)):
            assert len(puppet.ask(minor, handle)) == size
        puppet.ask(31, handle)
        assert puppet.number(60, handle, "bone") == -1
        assert words(puppet.ask(54, entity(model=handle, frame=handle), "tag", handle))[12] == -1
        assert len(puppet.ask(59, handle, handle, INT_MAX, 0.5, True)) == 36 + 4


def test_tags_bones_and_animations_of_the_games_models(puppet):
    def tag(holder, name):
        *place, index = struct.unpack("<12fi", puppet.ask(54, holder, name, 0))
        return place[:3], place[3:], index

    puppet.enter_game()
    drone = puppet.number(36, "models/drone.md3")
    bounds = struct.unpack("<6f", puppet.ask(53, drone))
    assert (bounds[2], bounds[3], bounds[5]) == pytest.approx((-8, 25, 14), abs=0.5)

    # A quarter into the loop, the hook has swung by 14 degrees about y.
    origin, axes, index = tag(entity(model=drone, frame=6), "tag_hook")
    assert index == 0 and origin == pytest.approx([0, 0, -8], abs=0.01)
    assert axes[:3] == pytest.approx([math.cos(math.radians(14)), 0, -math.sin(math.radians(14))], abs=0.01)
    assert tag(entity(model=drone), "missing")[2] == -1
    for frame in (-1, INT_MIN, INT_MAX):
        tag(entity(model=drone, frame=frame), "tag_hook")

    for model_name, animation_name in (("models/arm.md5mesh", "models/arm_work.md5anim"),
                                       ("models/arm.iqm", "models/arm.iqm:work")):
        arm = puppet.number(36, model_name)
        work = puppet.number(58, animation_name)
        assert [puppet.number(60, arm, name) for name in ("base", "hand", "tail")] == [0, 3, -1]
        assert (puppet.number(61, work), puppet.number(62, work)) == (24, 5)

        reply = puppet.ask(59, work, 0, 0, 0.0, False)
        assert words(reply)[:2] == (1, 4) and len(reply) == 36 + 4 * 48 + 4 and words(reply)[-1] == 1
        bones = reply[36:-4]
        assert [struct.unpack_from("<h", bones, 48 * bone)[0] for bone in range(4)] == [-1, 0, 1, 2]

        # The upper arm stands 16 above the base, and leans by 35 degrees about y.
        upper = struct.unpack_from("<7f", bones, 48 + 16)
        assert abs(upper[1]) == pytest.approx(math.sin(math.radians(35 / 2)), abs=0.01)
        assert upper[4:] == pytest.approx((0, 0, 16), abs=0.01)
        origin, _, index = tag(entity(model=arm, bones=4, bone_data=bones), "upper")
        assert index == 1 and origin == pytest.approx([0, 0, 16], abs=0.01)

        tag(entity(model=arm), "hand")
        for frame in (-1, INT_MIN, INT_MAX):
            assert len(puppet.ask(59, work, frame, frame, math.nan, True)) == len(reply)


def test_records_draw_while_the_ring_wraps(puppet):
    puppet.enter_game()
    puppet.tell(35, "maps/proving.bsp")
    white, hum, test = puppet.number(38, "white", 0), puppet.number(23, "sound/hum"), puppet.number(63)
    puppet.number(38, "remapped", 0)
    puppet.tell(55, "remapped", "white", "0")
    record = puppet.each_frame

    for handle in (hum, -1, INT_MAX):
        for message in ((16, False, vec(0, 0, 0), handle, handle), (17, handle), (19, handle, handle), (20, handle),
                        (21, handle, HALL), (26, handle, vec(math.nan, 0, 0)), (22, handle, AXES),
                        (27, handle, "none", 1.0)):
            record(*message)
    for message in ((18,), (24, "sound/hum", ""), (25,), (28,), (29,), (66, 999), (67, 99, -5), (40,)):
        record(*message)

    def wall(y, color):
        return [vertex(-200, y + dy, 50 + dz, color=color) for dy, dz in ((9, -9), (9, 9), (-9, 9), (-9, -9))]

    record(42, white, wall(0, b"\xff\0\0\xff"))
    record(43, white, wall(30, b"\0\xff\0\xff") + wall(-30, b"\0\0\xff\xff"), 4, 2)
    record(41, entity(kind=1, origin=vec(-200, 0, 80), material=puppet.number(38, "white", 8)))
    for handle in (-1, 99999):
        record(41, entity(model=handle, frame=handle, material=handle, origin=HALL, bones=1, bone_data=b"\x7f" * 48))
    for name in ("drone.md3", "arm.md5mesh", "arm.iqm"):
        model = puppet.number(36, f"models/{name}")
        for frame, bones in ((INT_MIN, 0), (INT_MAX, 5)):
            record(41, entity(model=model, frame=frame, origin=vec(-100, 120, 0), bones=bones,
                              bone_data=b"\x7f" * 48 * bones))
    record(44, HALL, 100.0, 1.0, vec(1, 1, 1), -7, 0)
    record(45, HALL, 100.0, vec(1, 1, 1))
    record(64, test, HALL, 0.0, 1.0)
    record(46, view(COURTYARD))

    def picture(x):
        return encode(vec(x, 0, 40, 40, 0, 0, 1, 1), white)

    # More than the ring holds, with a spare byte in each.
    record(48, vec(0, 0, 0, 1), b"x", count=3000)
    record(48, vec(1, 1, 0, 1))
    record(49, vec(0, 0, 20, 40))
    record(51, picture(0))
    record(50)
    record(52, picture(100), 90.0)
    record(32, True)
    record(33, 200, 0, 20, WINDOW_SIZE[1])
    record(51, picture(200))
    record(32, False)
    cyan = b"\0\xff\xff\xff"
    record(47, [vertex(x, y, 0, color=cyan) for x, y in ((0, 0), (80, 0), (0, 80))], 3, [0, 1, 2, 99], 3, 400, 0, white)
    puppet.engine.run("", frames=3)
    puppet.engine.run("screenshotPNG records", frames=2)

    shot = Image.open(puppet.engine.home / "screenshots/vostrel-records.png").convert("RGB")
    yellow = (255, 255, 0)
    expected = {(320, 240): (255, 0, 0), (224, 240): (0, 255, 0), (416, 240): (0, 0, 255), (320, 145): (255, 0, 255),
                (10, 20): yellow, (120, 20): yellow, (210, 20): yellow, (410, 20): (0, 255, 255)}
    for position, color in expected.items():
        assert shot.getpixel(position) == pytest.approx(color, abs=12), position
    assert shot.getpixel((230, 20)) != yellow


def ring(*records, writer=None, size=1152):
    """The commands that write the records into a fresh ring and flush it."""
    data = b"".join(encode(len(record), record, bytes(-len(record) % 4)) for record in records)
    return raw_ring(data, 4 + len(data) if writer is None else writer, size)


def raw_ring(data, writer, size=1152):
    return f"ring {size}; poke 132 {data.hex()}; poke 64 {encode(writer).hex()}; {ask(FLUSH)}"


def ask(*message):
    return f"ask {encode(*message).hex()}"


def test_records_are_split_anywhere_at_the_end_of_the_ring(puppet):
    size = 37  # prime, so every position comes up
    puppet.engine.run(f"ring {128 + size}")
    area, position = bytearray(size), 4
    for _ in range(size):
        for byte in encode(5, 32, False, bytes(3)):
            area[position] = byte
            position = (position + 1) % size
        puppet.engine.send(f"poke 128 {area.hex()}; poke 64 {encode(position).hex()}")
        assert puppet.ask(FLUSH) == b""
        assert int(puppet.query("reader").hex(), 16) == (position - 4) % size


TRIANGLE = [vertex(0, 0, 0)] * 3
HOSTILE = [
    (ask(FLUSH), "was flushed before it was set up"),
    ("ring 127", "Buffer is too small, size is 127"),
    ("ring 128; " + ask(FLUSH), "Invalid writerOffset 0 for size 0"),
    (ring(writer=0), "Invalid writerOffset 0 for size 1024"),
    (ring(writer=1024), "Invalid writerOffset 1024 for size 1024"),
    (ring(encode(40), writer=14), "for client had an incomplete length write"),
    (ring(encode(32, True), writer=13), "for client had an incomplete message write"),
    (raw_ring(encode(-1, 40), 12), "for client had an incomplete message write"),
    (ring(b"ab"), "IPC: Unexpected end of message"),
    (ring(encode(0x10010)), "Bad major CGame Command Buffer number: 1"),
    (ring(encode(23)), "Bad minor CGame MvVM Command Buffer number: 23"),
    (ring(encode(42, 0, 178956971)), "IPC: Size out of range in message"),
    (ring(encode(43, 0, TRIANGLE, 65536, 65536)), "3 vertices for 65536 polygons of 65536"),
    (ring(encode(43, 0, TRIANGLE, -3, -1)), "3 vertices for -1 polygons of -3"),
    (ring(encode(47, TRIANGLE, 4, [0], 1, 0, 0, 0)), "3 vertices for a count of 4"),
    (ring(encode(47, TRIANGLE, 3, [0], -1, 0, 0, 0)), "1 indexes for a count of -1"),
    (ring(encode(47, TRIANGLE, 2, [0, 1, 2], 3, 0, 0, 0)), "the index 2 for 2 vertices"),
    (ask(0x70002), "Bad CGame Command Buffer syscall minor number: 2"),
    (ask(0x80000), "Bad major game syscall number: 8"),
    (ask(16), "Bad CGame MvVM syscall minor number: 16"),
    (ask(90), "Bad CGame MvVM syscall minor number: 90"),
    (ask(3, b"x"), "Reader: Unread bytes at end of message"),
    (ask(4, 1), "CL_GetSnapshot: snapshotNumber > cl.snapshot.messageNum"),
    (ask(6, INT_MAX), "CL_GetUserCmd: 2147483647 >= "),
    (ask(2, [], vec(0, 0, 1), -1, 1), "a buffer of -1 mark points"),
    (ask(2, [], vec(0, 0, 1), 1, INT_MAX), "a buffer of 2147483647 mark fragments"),
    (ask(8, INT_MAX), "a buffer of 2147483647 bytes"),
    (ask(11, 0, "text"), "Mv_strncpyz: destsize < 1"),
    (ask(69, 4, 0, 65536, 65536), "4 bytes for a texture of 65536x65536"),
    (ask(69, 4, 0, -1, -1), "4 bytes for a texture of -1x-1"),
    (ask(54, entity(bones=300), "tag", 0), "IPC: Too many bones for refSkeleton_t: 300"),
    (ask(54, entity(bones=2**27), "tag", 0), "IPC: Size out of range in message"),
]


def test_hostile_traffic_only_drops(puppet):
    for commands, message in HOSTILE:
        # The frames in between keep the drops from counting as a crash loop.
        assert message in puppet.engine.run(commands, frames=8), commands
    puppet.engine.quit()
