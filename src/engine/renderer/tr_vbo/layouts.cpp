// The five packed vertex layouts: where each attribute lies, and how CPU arrays are packed into them.
#include "renderer/tr_vbo/buffers.h"

#include "core/error.h"
#include "core/text/color.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Defines the byte layout of the vertex buffers and packs CPU arrays into it. Each vboLayout_t has
// a pair of functions in LAYOUTS: one describes the attributes and returns the buffer size, the
// other writes the data through a Packer. R_SetVBOAttributeLayouts must run before
// R_CopyVertexData, because the Packer takes offsets, strides and counts from the descriptors in
// the VBO_t. The vertex structs here are used for their sizes and offsets; the values themselves
// are copied in one attribute at a time.
struct MorphFrameVertex {
    glm::i16vec4 position;
    glm::i16vec4 qtangent;
};

// The part of a morph vertex that is the same in all frames, stored once after the last frame.
struct MorphSharedVertex {
    half2_t texCoords;
    glm::u8vec4 color;
};

// One interleaved vertex of 32 bytes, with position at 0, texture coordinates at 8, colour at 12,
// q-tangent at 16 and bone factors at 24.
struct SkinnedVertex {
    glm::i16vec4 position;
    half2_t texCoords;
    glm::u8vec4 color;
    glm::i16vec4 qtangent;
    glm::u16vec4 boneFactors;
};

struct Vertex2D {
    glm::vec2 position;
    glm::vec2 texCoords;
};

// Strides and offsets handed to GL come from these structs, so padding or a changed member type
// would alter the buffer. These checks stop the build if a size changes.
static_assert(sizeof(MorphFrameVertex) == 16 && sizeof(MorphSharedVertex) == 8);
static_assert(sizeof(SkinnedVertex) == 32 && sizeof(Vertex2D) == 16);

// The morph program multiplies the normalised positions by this.
constexpr float MORPH_POSITION_RANGE = 512.0f;
// The largest signed 16-bit value, which GL reads as 1.0 when normalised.
constexpr int16_t SNORM16_ONE = 32767;
constexpr float BONE_WEIGHT_ONE = 255.0f;
constexpr int BONE_INDEX_SHIFT = 8;

// How GL reads a component. With normalize set, integers arrive in the shader scaled to [0, 1] or
// [-1, 1]; otherwise they keep their numeric value.
struct ComponentFormat {
    GLenum type;
    bool normalize;
};

constexpr ComponentFormat FLOAT{GL_FLOAT, false};
constexpr ComponentFormat HALF{GL_HALF_FLOAT, false};
constexpr ComponentFormat SNORM16{GL_SHORT, true};
constexpr ComponentFormat UNORM8{GL_UNSIGNED_BYTE, true};
// Not normalised, because a bone factor holds two packed numbers that the shader has to take
// apart.
constexpr ComponentFormat UINT16{GL_UNSIGNED_SHORT, false};

// The stride is the size of Vertex. A frameStride other than 0 marks an attribute that is repeated
// for each frame, which Packer::Generate relies on.
template <typename Vertex>
vboAttribute_t Attribute(int components, ComponentFormat format, size_t offset, size_t frameStride = 0)
{
    return {components,
            format.type,
            format.normalize,
            sizeof(Vertex),
            static_cast<uint32_t>(offset),
            static_cast<uint32_t>(frameStride)};
}

// Each of these describes the attributes and returns the size of the buffer.
size_t DescribeMorph(VBO_t& vbo)
{
    using Frame = MorphFrameVertex;
    using Shared = MorphSharedVertex;
    // With 100 vertices and 3 frames, a frame takes 1600 bytes, the shared part starts at 4800 and
    // the buffer ends at 5600.
    const size_t frameSize = sizeof(Frame) * vbo.vertexesNum;
    const size_t shared = frameSize * vbo.framesNum;

    vbo.attribs[ATTRIB_SLOT_POSITION] = Attribute<Frame>(4, SNORM16, offsetof(Frame, position), frameSize);
    vbo.attribs[ATTRIB_SLOT_QTANGENT] = Attribute<Frame>(4, SNORM16, offsetof(Frame, qtangent), frameSize);
    // The second position and q-tangent describe the same bytes as the first. They exist so that
    // two frames can be read at once, frameStride bytes apart for each step between frames.
    vbo.attribs[ATTRIB_SLOT_POSITION2] = vbo.attribs[ATTRIB_SLOT_POSITION];
    vbo.attribs[ATTRIB_SLOT_QTANGENT2] = vbo.attribs[ATTRIB_SLOT_QTANGENT];
    vbo.attribs[ATTRIB_SLOT_TEXCOORD] = Attribute<Shared>(2, HALF, shared + offsetof(Shared, texCoords));
    vbo.attribs[ATTRIB_SLOT_COLOR] = Attribute<Shared>(4, UNORM8, shared + offsetof(Shared, color));
    return shared + sizeof(Shared) * vbo.vertexesNum;
}

size_t DescribeSkinned(VBO_t& vbo)
{
    using Vertex = SkinnedVertex;
    vbo.attribs[ATTRIB_SLOT_POSITION] = Attribute<Vertex>(4, SNORM16, offsetof(Vertex, position));
    vbo.attribs[ATTRIB_SLOT_TEXCOORD] = Attribute<Vertex>(2, HALF, offsetof(Vertex, texCoords));
    vbo.attribs[ATTRIB_SLOT_COLOR] = Attribute<Vertex>(4, UNORM8, offsetof(Vertex, color));
    vbo.attribs[ATTRIB_SLOT_QTANGENT] = Attribute<Vertex>(4, SNORM16, offsetof(Vertex, qtangent));
    vbo.attribs[ATTRIB_SLOT_BONE_FACTORS] = Attribute<Vertex>(4, UINT16, offsetof(Vertex, boneFactors));
    return sizeof(Vertex) * vbo.vertexesNum;
}

size_t DescribeGeneral(VBO_t& vbo)
{
    using Vertex = tessVertex_t;
    // Offsets come from tessVertex_t itself, so static buffers of this layout and the streamed
    // batch share one format.
    vbo.attribs[ATTRIB_SLOT_POSITION] = Attribute<Vertex>(3, FLOAT, offsetof(Vertex, xyz));
    vbo.attribs[ATTRIB_SLOT_COLOR] = Attribute<Vertex>(4, UNORM8, offsetof(Vertex, color));
    vbo.attribs[ATTRIB_SLOT_QTANGENT] = Attribute<Vertex>(4, SNORM16, offsetof(Vertex, qtangent));
    vbo.attribs[ATTRIB_SLOT_ORIENTATION] = Attribute<Vertex>(4, HALF, offsetof(Vertex, spriteOrientation));
    vbo.attribs[ATTRIB_SLOT_TEXCOORD] = Attribute<Vertex>(4, HALF, offsetof(Vertex, texCoords));
    return sizeof(Vertex) * vbo.vertexesNum;
}

size_t DescribePositionOnly(VBO_t& vbo)
{
    vbo.attribs[ATTRIB_SLOT_POSITION] = Attribute<glm::vec3>(3, FLOAT, 0);
    return sizeof(glm::vec3) * vbo.vertexesNum;
}

size_t Describe2D(VBO_t& vbo)
{
    vbo.attribs[ATTRIB_SLOT_POSITION] = Attribute<Vertex2D>(2, FLOAT, offsetof(Vertex2D, position));
    vbo.attribs[ATTRIB_SLOT_TEXCOORD] = Attribute<Vertex2D>(2, FLOAT, offsetof(Vertex2D, texCoords));
    return sizeof(Vertex2D) * vbo.vertexesNum;
}

// Writes arrays to where the buffer's descriptors say that their attributes lie.
class Packer {
public:
    // Keeps a reference to the buffer record and a view of the bytes; both must outlive the
    // Packer.
    Packer(const VBO_t& buffer, std::span<std::byte> bytes) : vbo(buffer), destination(bytes) {}

    // Calls element(i) for each vertex and copies the result to its place. The type that element
    // returns must have exactly the size the descriptor gives the attribute, as sizeof(value)
    // bytes are written.
    template <typename Element>
    void Generate(attributeSlot_t slot, size_t available, Element element) const
    {
        // Skips attributes that the buffer holds no data for. Their bytes in the destination stay
        // as they were.
        if (!(vbo.attribBits & (1u << slot))) {
            return;
        }
        const vboAttribute_t& attribute = vbo.attribs[slot];
        // Frames follow each other without gaps, so one running index covers them all. With 100
        // vertices and a stride of 16, element 250 goes to byte 4000, which is vertex 50 of frame
        // 2. The lower of the two counts wins, so a short array is never read past its end.
        const size_t frames = attribute.frameStride ? vbo.framesNum : 1;
        const size_t count = std::min(available, frames * vbo.vertexesNum);
        for (size_t i = 0; i < count; i++) {
            const auto value = element(i);
            std::memcpy(&destination[attribute.offset + i * attribute.stride], &value, sizeof(value));
        }
    }

    // Packs a whole array, passing each element through convert; by default elements are copied
    // unchanged.
    template <typename T, typename Convert = std::identity>
    void Pack(attributeSlot_t slot, std::span<const T> source, Convert convert = {}) const
    {
        Generate(
            slot, source.size(), [&](size_t i) -> auto{ return convert(source[i]); });
    }

private:
    const VBO_t& vbo;
    std::span<std::byte> destination;
};

// To the nearest integer, ties to even.
glm::i16vec4 PackPosition(const glm::vec3& position, float range)
{
    // For a range of 512 the scale is about 64 steps a unit, so 100 becomes 6400. Values outside
    // the range are clamped to its edge rather than wrapping round.
    const auto pack = [scale = SNORM16_ONE / range](float value) {
        return static_cast<int16_t>(std::clamp<long>(std::lrint(value * scale), -SNORM16_ONE, SNORM16_ONE));
    };
    // The fourth component reads as 1.0, which makes the position a homogeneous point.
    return {pack(position.x), pack(position.y), pack(position.z), SNORM16_ONE};
}

glm::u16vec4 PackBoneFactors(const glm::ivec4& indexes, const glm::vec4& weights)
{
    glm::u16vec4 factors;
    for (int i = 0; i < factors.length(); i++) {
        const long weight = std::clamp<long>(std::lrint(weights[i] * BONE_WEIGHT_ONE), 0, UINT8_MAX);
        // Index in the high byte, weight in the low: bone 3 with weight 0.5 gives 3 * 256 + 128 =
        // 896. An index must lie in 0 to 255, as higher bits are lost in the cast.
        factors[i] = static_cast<uint16_t>(indexes[i] << BONE_INDEX_SHIFT | weight);
    }
    return factors;
}

// The part that the morph and skinned layouts share. The range is the largest coordinate that can
// be stored.
void PackModel(const Packer& packer, const vboData_t& data, float range)
{
    packer.Pack(ATTRIB_SLOT_POSITION, data.xyz, [range](const glm::vec3& xyz) { return PackPosition(xyz, range); });
    packer.Pack(ATTRIB_SLOT_QTANGENT, data.qtangent);
    packer.Pack(ATTRIB_SLOT_TEXCOORD, data.st);
    packer.Pack(ATTRIB_SLOT_COLOR, data.color);
}

void PackMorph(const Packer& packer, const vboData_t& data)
{
    PackModel(packer, data, MORPH_POSITION_RANGE);
}

void PackSkinned(const Packer& packer, const vboData_t& data)
{
    PackModel(packer, data, 1.0f);
    // Index and weight come from two arrays, so this uses Generate directly and stops at the
    // shorter one.
    packer.Generate(ATTRIB_SLOT_BONE_FACTORS, std::min(data.boneIndexes.size(), data.boneWeights.size()),
                    [&](size_t i) { return PackBoneFactors(data.boneIndexes[i], data.boneWeights[i]); });
}

void PackGeneral(const Packer& packer, const vboData_t& data)
{
    packer.Pack(ATTRIB_SLOT_POSITION, data.xyz);
    packer.Pack(ATTRIB_SLOT_COLOR, data.color);
    packer.Pack(ATTRIB_SLOT_QTANGENT, data.qtangent);
    packer.Pack(ATTRIB_SLOT_TEXCOORD, data.stGeneral);
    packer.Pack(ATTRIB_SLOT_ORIENTATION, data.spriteOrientation,
                [](const glm::vec4& value) { return floatToHalf(value.x, value.y, value.z, value.w); });
}

void PackPositionOnly(const Packer& packer, const vboData_t& data)
{
    packer.Pack(ATTRIB_SLOT_POSITION, data.xyz);
}

void Pack2D(const Packer& packer, const vboData_t& data)
{
    // The layout has two position components, so z is dropped. Writing all three would run into
    // the texture coordinates.
    packer.Pack(ATTRIB_SLOT_POSITION, data.xyz, [](const glm::vec3& xyz) { return glm::vec2(xyz); });
    packer.Pack(ATTRIB_SLOT_TEXCOORD, data.st2D);
}

// The two functions of an entry must agree: pack may only write attributes that describe has
// filled in.
struct Layout {
    size_t (*describe)(VBO_t& vbo);
    void (*pack)(const Packer& packer, const vboData_t& data);
};

// By vboLayout_t.
constexpr Layout LAYOUTS[] = {
    {DescribeMorph, PackMorph},     {DescribeSkinned, PackSkinned},
    {DescribeGeneral, PackGeneral}, {DescribePositionOnly, PackPositionOnly},
    {Describe2D, Pack2D},
};

const Layout& LayoutOf(const VBO_t& vbo)
{
    // The cast turns a negative value into a huge one, so a single comparison catches both ends.
    if (static_cast<size_t>(vbo.layout) >= std::size(LAYOUTS)) {
        Sys::Drop("%sUnknown attribute layout for vbo: %s\n", Color::ToString(Color::ToBytes(Color::Yellow)), vbo.name);
    }
    return LAYOUTS[vbo.layout];
}

} // namespace

void R_SetVBOAttributeLayouts(VBO_t* vbo)
{
    // Attributes that the layout does not describe must be all zero, whatever the record held
    // before.
    vbo->attribs = {};
    const size_t size = LayoutOf(*vbo).describe(*vbo);
    // vertexesSize is a signed 32-bit number. At 32 bytes a vertex, 67108863 vertices still fit
    // and one more drops.
    if (size > std::numeric_limits<int32_t>::max()) {
        Sys::Drop("R_CreateVBO: \"%s\" has too many vertices", vbo->name);
    }
    vbo->vertexesSize = static_cast<int32_t>(size);
}

void R_CopyVertexData(const VBO_t* vbo, std::span<std::byte> destination, const vboData_t& data)
{
    LayoutOf(*vbo).pack(Packer(*vbo, destination), data);
}
