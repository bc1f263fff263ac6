// Checks an IQM file.
#include "renderer/tr_model/iqm_file.h"

#include "renderer/public/skeleton.h"
#include "renderer/tr_animation/loading.h"

#include <cmath>
#include <tuple>

namespace {

using Iqm::Format;

// By array type; further types are not used.
constexpr std::pair<Format, uint32_t> REQUIRED_LAYOUTS[] = {
    {Format::Float, 3},        {Format::Float, 2},        {Format::Float, 3},        {Format::Float, 4},
    {Format::UnsignedByte, 4}, {Format::UnsignedByte, 4}, {Format::UnsignedByte, 4},
};

// 0 for a format that is not supported.
int ElementSize(Format format)
{
    // Signed formats pass too. They matter only for arrays of unused types, since the table of
    // layouts allows none of them for the others.
    const bool isByte = format == Format::Byte || format == Format::UnsignedByte;
    return isByte ? 1 : format == Format::Int || format == Format::UnsignedInt || format == Format::Float ? 4 : 0;
}

// In 64 bits the sum of two 32-bit numbers cannot wrap around. Of 100 elements, 10 from 90 on fit
// and 11 do not. A range that starts at the total fails even when it is empty.
bool RangeFits(int64_t first, int64_t count, int64_t total)
{
    return first < total && first + count <= total;
}

} // namespace

// Each step relies on earlier ones: the header gives the offsets, ReadMeshes sets the text that
// joints and animations check their names against, and ReadFrames compares the poses with the
// joints and checks the frame count before the animations use it.
IqmFile::IqmFile(Util::ByteSpan file, std::string_view name) : bytes(file), name(name)
{
    ReadHeader();
    ReadVertexArrays();
    triangles = Section<modelTriangle_t>(header.trianglesOffset, header.triangleCount, "triangle");
    // The indexes are checked against all the vertices of the file, not against those of the mesh
    // that a triangle belongs to.
    RequireOfModel(R_TrianglesFit(triangles, header.vertexCount), "");
    ReadMeshes();
    ReadJoints();
    ReadFrames();
    ReadAnimations();
}

// ToTransform keeps only the first scale, so the others have to be close to it. A negative first
// scale fails, and so does a NaN, for which no comparison holds.
bool IqmFile::HasUniformScale(const Iqm::Channels& transform)
{
    const auto [x, y, z] = std::tie(transform[7], transform[8], transform[9]);
    return x >= 0 && std::abs(x - y) < 1 && std::abs(y - z) < 1;
}

// Accepts only sections that hold something, so a caller with an optional section must find out
// first whether it is there. The limit is the size named in the header, which ReadHeader has found
// to be no more than the bytes given.
void IqmFile::IQM_CheckRange(int64_t offset, int64_t count, int64_t size, std::string_view section) const
{
    // For example, 5 records of 12 bytes at offset 100 end at 160. The 64-bit parameters keep
    // large 32-bit values from wrapping around to a small end.
    const int64_t end = offset + count * size;
    RequireOfModel(count > 0, "R_LoadIQM: %s has a negative count in the %s section (%d).", name, section, count);
    RequireOfModel(offset >= 0, "R_LoadIQM: %s has a negative offset to the %s section (%d).", name, section, offset);
    RequireOfModel(offset <= header.fileSize,
                   "R_LoadIQM: %s has an offset behind the end of file to the %s section (%d).", name, section, offset);
    RequireOfModel(end <= header.fileSize, "R_LoadIQM: %s has the section %s exceeding the end of file (%d).", name,
                   section, end);
}

// Copies the records out only after the check, so that what the builder goes through later is
// known to have been inside the file.
template <typename Record>
std::vector<Record> IqmFile::Section(int64_t offset, int64_t count, std::string_view section) const
{
    IQM_CheckRange(offset, count, sizeof(Record), section);
    return bytes.Array<Record>(offset, count);
}

void IqmFile::ReadHeader()
{
    // Has to come first, as reading the header from a shorter file would run past its end.
    RequireOfModel(bytes.Contains<Iqm::iqmheader>(0, 1), "R_LoadIQModel: file size of %s is too small.", name);
    header = bytes.At<Iqm::iqmheader>(0);
    RequireOfModel(Util::FieldText(header.identifier) == Iqm::IDENTIFIER,
                   "R_LoadIQModel: file %s doesn't contain an IQM header.", name);
    RequireOfModel(header.version == Iqm::VERSION,
                   "R_LoadIQM: %s is a unsupported IQM version (%d), only version %d is supported.", name,
                   header.version, Iqm::VERSION);
    // Later range checks use this size alone, so it must not exceed what was really given. Bytes
    // beyond it are ignored.
    RequireOfModel(header.fileSize <= bytes.Size() && header.fileSize <= Iqm::MAX_FILE_SIZE,
                   "R_LoadIQM: %s has an invalid file size %d.", name, header.fileSize);
}

void IqmFile::ReadVertexArrays()
{
    constexpr std::string_view BAD_FORMAT = "R_LoadIQM: file %s uses an unsupported vertex format.";
    vertexArrays = Section<Iqm::VertexArray>(header.vertexArraysOffset, header.vertexArrayCount, "vertexarray");
    for (const Iqm::VertexArray& array : vertexArrays) {
        // Checked before the size goes into the product below.
        RequireOfModel(array.size >= 1 && array.size <= 4, "R_LoadIQM: %s contains an invalid vertexarray size.", name);
        RequireOfModel(ElementSize(array.format) > 0, BAD_FORMAT, name);
        // Counts single numbers, not vertices: 3 floats for each of 100 vertices are 300 elements
        // of 4 bytes, or 1200 bytes. The cast keeps the product from wrapping in 32 bits. A file
        // without vertices fails here, since the count is 0.
        IQM_CheckRange(array.offset, int64_t{array.size} * header.vertexCount, ElementSize(array.format),
                       "vertexarray");
        const auto type = static_cast<size_t>(array.type);
        // The builder reads each used type as a fixed element, such as three floats for a
        // position, so format and size must match exactly. The first comparison also keeps the
        // index inside the table.
        RequireOfModel(type >= std::size(REQUIRED_LAYOUTS) ||
                           REQUIRED_LAYOUTS[type] == std::pair(array.format, array.size),
                       BAD_FORMAT, name);
    }
}

void IqmFile::ReadMeshes()
{
    meshes = Section<Iqm::Mesh>(header.meshesOffset, header.meshCount, "mesh");

    // Without what follows the last zero byte, any offset within the text gives a terminated name.
    IQM_CheckRange(header.ofs_text, header.num_text, 1, "text");
    text = Util::AsText(bytes.Bytes(header.ofs_text, header.num_text));
    // For "ab", a zero byte and "cd", three characters remain. Without any zero byte, rfind gives
    // npos, adding 1 makes it 0, and the empty text then fails each name that is checked against
    // it.
    text = text.substr(0, text.rfind('\0') + 1);

    for (const Iqm::Mesh& mesh : meshes) {
        // A name is an offset into the text, so being less than its size is enough for it to end
        // properly.
        RequireOfModel(RangeFits(mesh.firstVertex, mesh.vertexCount, header.vertexCount) &&
                           RangeFits(mesh.firstTriangle, mesh.triangleCount, header.triangleCount) &&
                           mesh.name < text.size() && mesh.material < text.size(),
                       "R_LoadIQM: file %s contains an invalid mesh.", name);
    }
}

void IqmFile::ReadJoints()
{
    // A model may have no joints, and IQM_CheckRange would refuse an empty section.
    if (header.jointCount != 0) {
        joints = Section<Iqm::Joint>(header.jointsOffset, header.jointCount, "joint");
    }
    // Skeletons and the bones of a batch hold MAX_BONES joints, and vertices name joints by a byte.
    RequireOfModel(header.jointCount <= MAX_BONES, "R_LoadIQM: %s has more than %i joints (%i).", name, MAX_BONES,
                   header.jointCount);
    for (int i = 0; i < header.jointCount; i++) {
        const Iqm::Joint& joint = joints[i];
        // A parent of -1 marks a root.
        RequireOfModel(joint.parent >= -1 && joint.parent < header.jointCount && joint.name < text.size(),
                       "R_LoadIQM: file %s contains an invalid joint.", name);
        RequireOfModel(HasUniformScale(joint.transform), "R_LoadIQM: file %s contains an invalid scale: %f %f %f", name,
                       joint.transform[7], joint.transform[8], joint.transform[9]);
        // BuildJoints looks up the parent's finished pose in a single pass. This also rules out
        // loops and a joint that is its own parent.
        RequireOfModel(joint.parent < i, "R_LoadIQModel: file %s contains an invalid parent joint number.", name);
    }
}

void IqmFile::ReadFrames()
{
    // An offset of 0 means that the section is absent.
    if (header.posesOffset != 0) {
        poses = Section<Iqm::Pose>(header.posesOffset, header.poseCount, "pose");
        // DecodePoses and the animations treat the place of a pose as the number of its joint, so
        // the two lists must be equally long.
        RequireOfModel(poses.size() == joints.size(), "R_LoadIQM: %s has %d poses for %d joints.", name, poses.size(),
                       joints.size());
    }
    if (header.boundsOffset != 0) {
        frameBounds = Section<Iqm::FrameBounds>(header.boundsOffset, header.frameCount, "bounds");
    }

    // Channels that do not move take no room, so the file's size is no limit on the number of frames.
    const int64_t decodedSize = int64_t{header.frameCount} * std::ssize(poses) * int64_t{sizeof(boneTransform_t)};
    // Limits the memory that DecodePoses will ask for, and rejects a negative count before it can
    // become a huge size there.
    RequireOfModel(header.frameCount >= 0 && decodedSize <= INT32_MAX, "R_LoadIQM: %s has an invalid frame count (%d).",
                   name, header.frameCount);

    int64_t valueCount = 0;
    for (const Iqm::Pose& pose : poses) {
        // Each frame stores one value for each channel that moves: masks with 3 bits and 1 bit
        // over 10 frames make 40 values. The remainder drops bits above the known channels, which
        // DecodePoses does not look at either.
        valueCount += int64_t{header.frameCount} * std::popcount(pose.channelMask % (1u << Iqm::CHANNEL_COUNT));
    }
    // When nothing moves, there is no section to read, and the offsets in the poses are all that
    // is needed.
    if (valueCount > 0) {
        frameValues = Section<uint16_t>(header.framesOffset, valueCount, "frame");
    }
}

void IqmFile::ReadAnimations()
{
    if (header.animationsOffset != 0) {
        animations = Section<Iqm::Animation>(header.animationsOffset, header.animationCount, "animation");
    }
    for (const Iqm::Animation& animation : animations) {
        // Added in 64 bits, so that a huge first frame cannot wrap around and pass. 20 frames from
        // frame 10 on need at least 30 in the file. BuildAnimations cuts its spans by these
        // numbers without another check.
        RequireOfModel(animation.name < text.size() &&
                           int64_t{animation.firstFrame} + animation.frameCount <= header.frameCount,
                       "R_LoadIQM: file %s contains an invalid animation.", name);
    }
}
