// The packing of vertices.
#include "renderer/tr_vbo/buffers.h"
#include "support/drop.h"

#include <gmock/gmock.h>

namespace {

// Lays out and packs the vertices as a real buffer would be, but into memory. vertexesSize is
// known only after R_SetVBOAttributeLayouts(), so the words are allocated between the two calls.
// Bytes appear in pairs with the first one low: colour 1, 2 reads 0x0201.
std::vector<uint16_t> Pack(vboLayout_t layout, const vboData_t& data)
{
    VBO_t vbo{};
    vbo.layout = layout;
    vbo.vertexesNum = data.numVerts;
    vbo.framesNum = data.numFrames;
    vbo.attribBits = ~0u;
    R_SetVBOAttributeLayouts(&vbo);
    std::vector<uint16_t> words(vbo.vertexesSize / 2);
    R_CopyVertexData(&vbo, std::as_writable_bytes(std::span(words)), data);
    return words;
}

constexpr half2_t ST[] = {{11, 12}};
constexpr glm::u8vec4 COLOR[] = {{1, 2, 3, 4}};
constexpr glm::i16vec4 QTANGENTS[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};

TEST(HalfFloats, AreTruncated)
{
    EXPECT_EQ(floatToHalf(1.0f), 0x3C00);
    EXPECT_EQ(floatToHalf(-2.0f), 0xC000);
    // Rounding to the nearest value would give 0x3C00, the same as 1.0.
    EXPECT_EQ(floatToHalf(0.99999f), 0x3BFF);
    EXPECT_EQ(halfToFloat(floatToHalf(-0.375f)), -0.375f);
}

TEST(VertexLayouts, MorphFramesComeBeforeWhatTheyShare)
{
    // Morph positions are divided by 512 and stored as signed 16-bit numbers: 512 becomes 32767,
    // -512 becomes 0x8001, and 256 becomes 16383.5, rounded to 16384. 9999 is out of range and is
    // clamped to 32767. Each frame holds position and qtangent; the texture coordinates and colour
    // follow once, after both frames.
    const glm::vec3 xyz[] = {{512, -512, 0}, {256, 9999, 0}};
    const vboData_t data{.xyz = xyz, .qtangent = QTANGENTS, .color = COLOR, .st = ST, .numFrames = 2, .numVerts = 1};
    EXPECT_THAT(Pack(VBO_LAYOUT_MORPH, data), testing::ElementsAre(32767, 0x8001, 0, 32767, 1, 2, 3, 4, 16384, 32767, 0,
                                                                   32767, 5, 6, 7, 8, 11, 12, 0x0201, 0x0403));
}

TEST(VertexLayouts, ASkinnedVertexHoldsEachBoneBesideItsWeight)
{
    const glm::vec3 xyz[] = {{1, -1, 0}};
    // The bone goes in the high byte and its weight in the low one: bone 3 with 0.5 is 0x0380,
    // bone 255 with 1 is 0xFFFF. Unlike in the morph layout, a position of 1 already fills the
    // range.
    const glm::ivec4 bones[] = {{3, 255, 0, 0}};
    const glm::vec4 weights[] = {{0.5f, 1, 0, 0}};
    const vboData_t data{.xyz = xyz,
                         .qtangent = QTANGENTS,
                         .color = COLOR,
                         .st = ST,
                         .boneIndexes = bones,
                         .boneWeights = weights,
                         .numVerts = 1};
    EXPECT_THAT(Pack(VBO_LAYOUT_SKINNED, data), testing::ElementsAre(32767, 0x8001, 0, 32767, 11, 12, 0x0201, 0x0403, 1,
                                                                     2, 3, 4, 0x0380, 0xFFFF, 0, 0));
}

TEST(VertexLayouts, AnUnknownOneDrops)
{
    EXPECT_THAT(Support::DropMessage([] { Pack(vboLayout_t{5}, {}); }), testing::HasSubstr("Unknown attribute layout"));
}

} // namespace
