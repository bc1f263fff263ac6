// The content writers' files, read back at the byte offsets of their formats rather than through the engine's
// records, so that a record laid out wrongly on both sides still shows.
#include "content/model/md3_writer.h"
#include "content/model/skeletal_model.h"
#include "content/world/compile.h"
#include "content/world/shapes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

using namespace Content;

// Little-endian fields at given offsets.
class Fields {
public:
    explicit Fields(std::string bytes) : bytes(std::move(bytes)) {}

    // Puts the lowest byte first: the bytes 80 01 read with width 2 give 0x0180, or 384. A field
    // that runs past the end fails the test, and its lacking bytes count as zero, so the read
    // itself stays inside the string.
    uint64_t Unsigned(size_t offset, int width) const
    {
        EXPECT_LE(offset + width, bytes.size());
        uint64_t value = 0;
        for (int i = 0; i < width && offset + i < bytes.size(); i++) {
            value |= uint64_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
        }
        return value;
    }
    // Sign-extended from its width.
    int64_t Int(size_t offset, int width = 4) const
    {
        // Moves the field's top bit up to bit 63, so that the arithmetic shift back copies the
        // sign down. With width 2 the shift is 48, and 0xFFFF becomes -1.
        const int shift = 64 - 8 * width;
        return static_cast<int64_t>(Unsigned(offset, width) << shift) >> shift;
    }
    // The cast to 32 bits drops the sign extension, which leaves the stored bit pattern for
    // bit_cast.
    float Float(size_t offset) const { return std::bit_cast<float>(static_cast<uint32_t>(Int(offset))); }
    glm::vec3 Vector(size_t offset) const { return {Float(offset), Float(offset + 4), Float(offset + 8)}; }
    std::string Text(size_t offset, size_t size) const
    {
        // The field ends at its first zero byte, or at its full size if it has none. An offset
        // past the end of the file makes substr throw.
        const std::string field = bytes.substr(offset, size);
        return field.substr(0, field.find('\0'));
    }
    size_t Size() const { return bytes.size(); }

private:
    std::string bytes;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected)
{
    // A coordinate that is not a number fails as well, since no comparison with it is true.
    EXPECT_LT(glm::distance(actual, expected), 0.001f) << actual.x << " " << actual.y << " " << actual.z;
}

constexpr glm::vec3 Z(0, 0, 1);

TEST(ContentFiles, Md3FieldsLieAtTheirOffsets)
{
    // One triangle in the plane x = 0, facing +x, and a tag.
    Mesh mesh{"Panel_1", "models/panel", {{{0, 0, 0}, {0, 0}}, {{0, 0, 1}, {0, 1}}, {{0, 2, 0}, {1, 0}}}, {{0, 1, 2}}};
    const Fields file(Md3Bytes({{{mesh}, {{"tag_top", {{1, 2, 3}, Turn(90, Z)}}}}}));

    EXPECT_EQ(file.Text(0, 4), "KVP3");
    EXPECT_EQ(file.Int(4), 15);
    EXPECT_EQ(file.Int(76), 1); // frames
    EXPECT_EQ(file.Int(80), 1); // tags in each frame
    EXPECT_EQ(file.Int(84), 1); // surfaces
    // The stored end offset must equal the real size, so nothing may trail behind the last
    // surface.
    EXPECT_EQ(file.Int(104), static_cast<int64_t>(file.Size()));

    const size_t frame = file.Int(92);
    ExpectNear(file.Vector(frame), {0, 0, 0});
    // The frame's bounds run from the least to the greatest corner of the three vertices: x stays
    // 0, y reaches 2 and z reaches 1.
    ExpectNear(file.Vector(frame + 12), {0, 2, 1});

    const size_t tag = file.Int(96);
    EXPECT_EQ(file.Text(tag, 64), "tag_top");
    ExpectNear(file.Vector(tag + 64), {1, 2, 3});
    ExpectNear(file.Vector(tag + 76), {0, 1, 0}); // the turned x axis
    // The turned y axis: a quarter turn about z takes x to y, and y to -x.
    ExpectNear(file.Vector(tag + 88), {-1, 0, 0});

    const size_t surface = file.Int(100);
    EXPECT_EQ(file.Text(surface + 4, 64), "Panel_1");
    EXPECT_EQ(file.Int(surface + 72), 1);
    EXPECT_EQ(file.Int(surface + 80), 3);
    EXPECT_EQ(file.Int(surface + 84), 1);
    // Offsets inside a surface count from the surface's own start. This one is its end, and with a
    // single surface that is the end of the file.
    EXPECT_EQ(surface + file.Int(surface + 104), file.Size());
    const size_t triangles = surface + file.Int(surface + 88);
    // The triangle's second index. A winding written as 0, 2, 1 would give 2 here.
    EXPECT_EQ(file.Int(triangles + 4), 1);
    EXPECT_EQ(file.Text(surface + file.Int(surface + 92), 64), "models/panel");
    const size_t texCoords = surface + file.Int(surface + 96);
    // Each pair of coordinates takes 8 bytes, so 16 is the third vertex, whose pair is (1, 0).
    EXPECT_EQ(file.Float(texCoords + 16), 1);
    EXPECT_EQ(file.Float(texCoords + 20), 0);

    // In 1/64 units; then the normal's angle from +z and its angle round z, each in 255 steps to the turn.
    const size_t vertex = surface + file.Int(surface + 100) + 16;
    EXPECT_EQ(file.Int(vertex, 2), 0);
    // This is the third vertex, at (0, 2, 0), and 2 * 64 = 128.
    EXPECT_EQ(file.Int(vertex + 2, 2), 128);
    EXPECT_EQ(file.Int(vertex + 4, 2), 0);
    // The normal +x lies 90 degrees from +z, and 90 / 360 * 255 = 63.75 rounds to 64.
    EXPECT_EQ(file.Unsigned(vertex + 6, 1), 64u);
    EXPECT_EQ(file.Unsigned(vertex + 7, 1), 0u);
}

// A root that moves along x, and a tip above it that turns about z.
SkeletalModel Hinge()
{
    Mesh mesh{"mesh", "white"};
    mesh.AddLathe({{1, 0}, {1, 8}}, 3, {}, 1);
    // Between the two frames the root's x goes from 0 to 10 and the tip turns by 90 degrees. The
    // other channels hold still, so the pose test below meets both moving and constant ones.
    return {{{"root", -1, {}}, {"tip", 0, {4.0f * Z}}},
            {mesh},
            {{"swing", 12, true, {{{}, {4.0f * Z}}, {{{10, 0, 0}}, {4.0f * Z, Turn(90, Z)}}}}}};
}

TEST(ContentFiles, IqmFieldsLieAtTheirOffsets)
{
    const SkeletalModel hinge = Hinge();
    const Fields file(IqmBytes(hinge));
    EXPECT_EQ(file.Text(0, 16), "INTERMORVAMODEL");
    EXPECT_EQ(file.Int(15, 1), 0);
    EXPECT_EQ(file.Int(16), 2);
    EXPECT_EQ(file.Int(20), static_cast<int64_t>(file.Size()));
    const size_t text = file.Int(32);
    // Reads a name in two steps: the field holds an offset into the text block, and the name
    // starts there. The block's whole length serves as the limit, since Text stops at the
    // terminating zero.
    const auto name = [&](size_t offset) { return file.Text(text + file.Int(offset), file.Int(28)); };

    EXPECT_EQ(file.Int(36), 1);
    const size_t mesh = file.Int(40);
    EXPECT_EQ(name(mesh), "mesh");
    EXPECT_EQ(name(mesh + 4), "white");
    const int64_t vertexCount = file.Int(48);
    EXPECT_EQ(file.Int(mesh + 12), vertexCount);
    // With a single mesh, its vertex and triangle counts must equal the totals in the header.
    EXPECT_EQ(file.Int(mesh + 20), file.Int(56));

    // Type, format and components of each array.
    const std::array<int64_t, 3> layouts[] = {{0, 7, 3}, {1, 7, 2}, {2, 7, 3}, {3, 7, 4}, {4, 1, 4}, {5, 1, 4}};
    ASSERT_EQ(file.Int(44), std::ssize(layouts));
    for (size_t i = 0; i < std::size(layouts); i++) {
        const size_t array = file.Int(52) + 20 * i;
        EXPECT_EQ((std::array{file.Int(array), file.Int(array + 8), file.Int(array + 12)}), layouts[i]) << i;
    }
    // Array 5 holds the blend weights; the offset of an array's data is the last field of its
    // 20-byte record.
    const size_t weights = file.Int(file.Int(52) + 20 * 5 + 16);
    for (int64_t i = 0; i < vertexCount; i++) {
        // Weights are bytes that make up 255 in all, and here the first two of the four carry the
        // whole of it.
        EXPECT_EQ(file.Unsigned(weights + 4 * i, 1) + file.Unsigned(weights + 4 * i + 1, 1), 255u);
    }

    ASSERT_EQ(file.Int(68), 2);
    // Joint records take 48 bytes, so this is the second one.
    const size_t tip = file.Int(72) + 48;
    EXPECT_EQ(name(tip), "tip");
    EXPECT_EQ(file.Int(tip + 4), 0);
    ExpectNear(file.Vector(tip + 8), 4.0f * Z);
    EXPECT_EQ(file.Float(tip + 32), 1); // rotation w
    ExpectNear(file.Vector(tip + 36), glm::vec3(1));

    ASSERT_EQ(file.Int(84), 1);
    const size_t animation = file.Int(88);
    EXPECT_EQ(name(animation), "swing");
    EXPECT_EQ(file.Int(animation + 4), 0);
    EXPECT_EQ(file.Int(animation + 8), 2);
    EXPECT_EQ(file.Float(animation + 12), 12);
    EXPECT_EQ(file.Int(animation + 16), 1); // loops
    EXPECT_EQ(file.Int(92), 2);
    // An offset of 0 would mean that the file has no bounds for its frames.
    ASSERT_NE(file.Int(104), 0);

    // Decoding every pose of the last frame gives back the joints' placements.
    ASSERT_EQ(file.Int(76), 2);
    // Runs on through both frames without a reset, since the frame data is one stream ordered by
    // frame, joint and channel. The channels are overwritten in each frame, so the last one
    // remains.
    size_t value = file.Int(100);
    std::array<std::array<float, 10>, 2> channels{};
    for (int frame = 0; frame < 2; frame++) {
        for (int joint = 0; joint < 2; joint++) {
            const size_t pose = file.Int(80) + 88 * joint;
            for (int k = 0; k < 10; k++) {
                // Ten channels for each joint: 0 to 2 position, 3 to 6 rotation, 7 to 9 scale.
                // Each starts from the base value in its pose record.
                channels[joint][k] = file.Float(pose + 8 + 4 * k);
                // A set bit means that the channel has a 16-bit value in the stream, to be scaled
                // and added to the base. A clear bit means a constant channel, which takes nothing
                // from the stream; stepping on there would shift all later values.
                if (file.Int(pose + 4) & (1 << k)) {
                    channels[joint][k] += static_cast<float>(file.Unsigned(value, 2)) * file.Float(pose + 48 + 4 * k);
                    value += 2;
                }
            }
        }
    }
    ExpectNear({channels[0][0], channels[0][1], channels[0][2]}, {10, 0, 0});
    ExpectNear({channels[1][0], channels[1][1], channels[1][2]}, 4.0f * Z);
    const glm::quat turned = Turn(90, Z);
    // A turn about z has just z and w parts, so this is the dot product of the two quaternions.
    // The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(channels[1][5] * turned.z + channels[1][6] * turned.w), 1, 1e-3f);
    ExpectNear({channels[1][7], channels[1][8], channels[1][9]}, glm::vec3(1));
}

// Record sizes by lump; 1 for text and raw bytes.
constexpr int64_t RECORD_SIZES[] = {1, 72, 16, 36, 48, 4, 4, 40, 12, 8, 44, 4, 72, 104, 49152, 8, 1};

TEST(ContentFiles, WorldLumpsLieWhereTheDirectorySays)
{
    World world;
    world.cells = {{.box = {{-128, -128, 0}, {128, 128, 128}}, .floor = "floor", .walls = "wall", .ceiling = "sky"}};
    EncloseCells(world);
    world.fogs = {{"fog", {{-64, -64, 0}, {64, 64, 40}}}};
    world.visibleClusters = {{0}};
    world.lights = {{.origin = {0, 0, 64}, .color = {1, 1, 1}, .range = 300}};
    std::vector<glm::vec3> points;
    for (int row = 0; row < 5; row++) {
        for (int column = 0; column < 3; column++) {
            points.emplace_back(column * 16, row * 16, 8);
        }
    }
    // Added last, and looked for below as the last surface in the file.
    world.main.surfaces.push_back(Patch("bend", 3, points));
    const Fields file(Compile(world).Bytes());

    EXPECT_EQ(file.Int(4), 46);
    // The directory holds an offset and a length for each lump from byte 8 on: lump 12 has them at
    // 104 and 108.
    const auto lump = [&](int k) { return std::pair<size_t, size_t>(file.Int(8 + 8 * k), file.Int(12 + 8 * k)); };
    for (int k = 0; k < 17; k++) {
        const auto [offset, length] = lump(k);
        EXPECT_LE(offset + length, file.Size()) << k;
        // A remainder would mean that the records were written with another size than the
        // format's.
        EXPECT_EQ(length % RECORD_SIZES[k], 0u) << k;
    }
    EXPECT_TRUE(file.Text(lump(0).first, lump(0).second).starts_with("{\n\"classname\" \"worldspawn\"\n"));

    // The fog's brush, its top side and that side's plane.
    ASSERT_EQ(lump(12).second, 72u);
    EXPECT_EQ(file.Text(lump(12).first, 64), "fog");
    // The fog record names its brush by number at 64, behind the 64 bytes of its name; brush
    // records take 12 bytes.
    const size_t brush = lump(8).first + 12 * file.Int(lump(12).first + 64);
    EXPECT_EQ(file.Text(lump(1).first + 72 * file.Int(brush + 8), 64), "fog");
    EXPECT_GE(file.Int(brush + 4), 6);
    const glm::vec3 axial[] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    // Distances along the outward normals: the west side at x = -64 has the normal -x, so 64. The
    // bottom at z = 0 gives 0 and the top 40.
    const float dists[] = {64, 64, 64, 64, 0, 40};
    for (int side = 0; side < 6; side++) {
        // Goes from the brush's first side to the side record, and from there to the plane that it
        // names. The first six sides must come in the order of the axes above.
        const size_t plane = lump(2).first + 16 * file.Int(lump(9).first + 8 * (file.Int(brush) + side));
        ExpectNear(file.Vector(plane), axial[side]);
        EXPECT_EQ(file.Float(plane + 12), dists[side]) << side;
    }
    // The number of the fog's visible side: 5 is +z in the order above.
    EXPECT_EQ(file.Int(lump(12).first + 68), 5);

    // Every surface's vertices and indexes lie inside their lumps, and the floor faces up.
    const size_t surfaceCount = lump(13).second / 104;
    ASSERT_GT(surfaceCount, 0u);
    bool floorFound = false;
    for (size_t i = 0; i < surfaceCount; i++) {
        const size_t surface = lump(13).first + 104 * i;
        EXPECT_GE(file.Int(surface + 8), 1);
        EXPECT_LE(file.Int(surface + 8), 5);
        // First vertex plus count may reach the number of vertices in the lump, but not pass it;
        // the next line does the same for indexes.
        EXPECT_LE(file.Int(surface + 12) + file.Int(surface + 16), static_cast<int64_t>(lump(10).second / 44));
        EXPECT_LE(file.Int(surface + 20) + file.Int(surface + 24), static_cast<int64_t>(lump(11).second / 4));
        if (file.Text(lump(1).first + 72 * file.Int(surface), 64) == "floor") {
            floorFound = true;
            ExpectNear(file.Vector(surface + 84), Z);
            ExpectNear(file.Vector(lump(10).first + 44 * file.Int(surface + 12) + 28), Z);
            // A lightmap takes 128 * 128 * 3 = 49152 bytes, so the quotient is the number of
            // lightmaps.
            EXPECT_LT(file.Int(surface + 28), static_cast<int64_t>(lump(14).second / 49152));
        }
    }
    EXPECT_TRUE(floorFound);
    const size_t patch = lump(13).first + 104 * (surfaceCount - 1);
    ASSERT_EQ(file.Int(patch + 8), 2);
    EXPECT_EQ(file.Int(patch + 96), 3);
    EXPECT_EQ(file.Int(patch + 100), 5);
    EXPECT_EQ(file.Int(patch + 16), 15);
    // Points are stored row by row with three in a row, so number 4 is row 1, column 1: (16, 16,
    // 8).
    ExpectNear(file.Vector(lump(10).first + 44 * (file.Int(patch + 12) + 4)), {16, 16, 8});

    // Each leaf's surfaces lie in the leaf surface lump; the first node's children name nodes or leaves.
    const int64_t leafCount = lump(4).second / 48;
    ASSERT_GT(leafCount, 0);
    for (int64_t i = 0; i < leafCount; i++) {
        const size_t leaf = lump(4).first + 48 * i;
        EXPECT_GE(file.Int(leaf + 4), -1); // area
        EXPECT_LE(file.Int(leaf + 32) + file.Int(leaf + 36), static_cast<int64_t>(lump(5).second / 4));
        EXPECT_LE(file.Int(leaf + 40) + file.Int(leaf + 44), static_cast<int64_t>(lump(6).second / 4));
    }
    ASSERT_GT(lump(3).second, 0u);
    EXPECT_LT(file.Int(lump(3).first), static_cast<int64_t>(lump(2).second / 16));
    for (const size_t child : {4, 8}) {
        const int64_t value = file.Int(lump(3).first + child);
        // A child of 0 or more is a node. A negative one is leaf -1 - value, so that leaf 0 can be
        // named too: -1 is leaf 0 and -3 is leaf 2.
        EXPECT_TRUE(value >= 0 ? value < static_cast<int64_t>(lump(3).second / 36) : -1 - value < leafCount);
    }

    // One cluster that sees itself: bit 0 of the first byte of its row.
    EXPECT_EQ(file.Int(lump(16).first), 1);
    EXPECT_GE(file.Int(lump(16).first + 4), 1);
    EXPECT_EQ(file.Unsigned(lump(16).first + 8, 1), 1u);

    // The world's submodel bounds the floor.
    EXPECT_LE(file.Float(lump(7).first + 8), 0);
    // The bounds are six floats, the least corner first, so 8 is the lowest z and 12 the greatest
    // x.
    EXPECT_GE(file.Float(lump(7).first + 12), 128);
}

} // namespace
