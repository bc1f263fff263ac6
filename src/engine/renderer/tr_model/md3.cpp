// Loads one level of detail of an MD3 model.
#include "renderer/tr_model/md3.h"

#include "core/error.h"
#include "core/text/strings.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_vbo/buffers.h"

#include <cmath>
#include <numbers>

namespace {

template <size_t Size>
std::string_view NameOf(const char (&field)[Size])
{
    // A field filled to its last byte loses that byte, so a 64-byte field gives at most 63
    // characters.
    return Util::FieldText(field).substr(0, Size - 1);
}

// Each level's file may mark its surfaces with its own number, but one skin serves them all.
std::string SurfaceName(std::string_view stored)
{
    // Whatever single character follows the underscore counts as the suffix: "Head_1" becomes
    // "head", and "arm_l" becomes "arm". A name of just "_1" is too short to be cut, so the cut
    // never leaves an empty name.
    const bool hasSuffix = stored.size() >= 3 && stored[stored.size() - 2] == '_';
    return Str::ToLower(stored.substr(0, stored.size() - (hasSuffix ? 2 : 0)));
}

// Turns the two angle bytes into a unit vector. For example, longitude 51 is 51/255 of a turn, or
// 72 degrees from +z, and with latitude 0 that gives about (0.95, 0, 0.31). The bytes 0 and 255
// stand for the same angle.
glm::vec3 DecodeNormal(const Md3::Vertex& vertex)
{
    constexpr double STEP = 2 * std::numbers::pi / Md3::ANGLE_STEPS;
    const auto latitude = static_cast<float>(vertex.latitude * STEP);
    const auto longitude = static_cast<float>(vertex.longitude * STEP);
    return {std::cos(latitude) * std::sin(longitude), std::sin(latitude) * std::sin(longitude), std::cos(longitude)};
}

void LoadTags(const Util::ByteReader& file, const Md3::Header& header, mdvModel_t& model)
{
    if (header.tagCount == 0) {
        return;
    }
    // The product is taken in 64 bits, so that large counts in a damaged header can't overflow
    // before the reader compares them with the file's size.
    const auto records = file.Array<Md3::Tag>(header.tagsOffset, int64_t{header.frameCount} * header.tagCount);
    const auto tags = R_HunkArray<orientation_t>(records.size());
    const auto names = R_HunkArray<const char*>(header.tagCount);
    std::transform(records.begin(), records.end(), tags.begin(), [](const Md3::Tag& tag) {
        return orientation_t{tag.origin, tag.axis};
    });
    // Names are taken from the first frame only, so the later frames have to list their tags in
    // the same order. With 3 tags, tag 1 of frame 2 is at tags[2 * 3 + 1], which is tags[7].
    std::transform(records.begin(), records.begin() + header.tagCount, names.begin(),
                   [](const Md3::Tag& tag) { return R_HunkText(NameOf(tag.name)); });
    model.tags = tags;
    model.tagNames = names;
}

void LoadVertices(const Util::ByteReader& block, const Md3::SurfaceHeader& header, mdvSurface_t& surface)
{
    const auto records =
        block.Array<Md3::Vertex>(header.verticesOffset, int64_t{header.frameCount} * header.vertexCount);
    const auto positions = R_HunkArray<glm::vec3>(records.size());
    const auto normals = R_HunkArray<glm::vec3>(records.size());
    for (size_t i = 0; i < records.size(); i++) {
        // Positions are whole numbers of 1/64 unit: a stored 96 becomes 1.5.
        positions[i] = glm::vec3(records[i].position) / Md3::POSITION_STEPS;
        normals[i] = DecodeNormal(records[i]);
    }
    surface.positions = positions;
    surface.normals = normals;
    // Texture coordinates are stored once, not per frame. Their number therefore serves as the
    // surface's vertex count, both in OfFrame and in the check of the triangles.
    surface.texCoords = R_HunkCopy(block.Array<glm::vec2>(header.texCoordsOffset, header.vertexCount));
}

shader_t* LoadMaterial(const Util::ByteReader& block, const Md3::SurfaceHeader& header)
{
    // Only the first material is used, and the others are ignored. A surface without one shows the
    // default shader unless the entity overrides it.
    if (header.materialCount == 0) {
        return tr.defaultShader;
    }
    const auto material = block.At<Md3::Material>(header.materialsOffset);
    return R_FindShader(NameOf(material.name), shaderType_t::Model);
}

// `block` starts with the surface's header.
mdvSurface_t LoadSurface(const Util::ByteReader& block, int frameCount, std::string_view name)
{
    const auto header = block.At<Md3::SurfaceHeader>(0);
    // The limits on vertices and triangles drop instead of reporting a bad file, and they are
    // tested before anything is allocated for the surface.
    if (header.vertexCount > MAX_SURFACE_VERTEXES) {
        Sys::Drop("R_LoadMD3: %s has more than %i verts on a surface (%i)", name, MAX_SURFACE_VERTEXES,
                  header.vertexCount);
    }
    if (header.triangleCount > MAX_SURFACE_TRIANGLES) {
        Sys::Drop("R_LoadMD3: %s has more than %i triangles on a surface (%i)", name, MAX_SURFACE_TRIANGLES,
                  header.triangleCount);
    }
    // Later code steps through the surface with the model's frame count. A surface with fewer
    // frames would make OfFrame reach past the end of its positions.
    RequireOfModel(header.frameCount == frameCount, "R_LoadMD3: %s has a surface with %i frames instead of %i", name,
                   header.frameCount, frameCount);
    // The end offset is the step to the next surface. Requiring at least the header's own 108
    // bytes makes the walk in LoadLevel move forward each time; with 0 it would load the same
    // surface again and again.
    RequireOfModel(header.materialCount >= 0 && header.endOffset >= int32_t{sizeof(header)},
                   "R_LoadMD3: %s has a bad surface header", name);

    mdvSurface_t surface{};
    surface.surfaceType = SF_MDV;
    surface.name = R_HunkText(SurfaceName(NameOf(header.name)));
    surface.shader = LoadMaterial(block, header);
    surface.triangles = R_HunkCopy(block.Array<modelTriangle_t>(header.trianglesOffset, header.triangleCount));
    LoadVertices(block, header, surface);
    // This has to follow LoadVertices, which sets the vertex count, and come before CreateBuffers,
    // which uses the corners as indexes.
    RequireOfModel(R_TrianglesFit(surface.triangles, surface.texCoords.size()),
                   "R_LoadMD3: %s has a triangle with a bad vertex index", name);
    return surface;
}

// A buffer's name only labels it, so a surface name that makes it too long shortens it rather than refusing the model.
std::string BufferName(std::string_view format, const mdvSurface_t& surface)
{
    return Str::Format(format, surface.name).substr(0, BUFFER_NAME_SIZE - 1);
}

// The result keeps a pointer to `surface`, which must therefore already be in its final place on
// the hunk.
srfVBOMDVMesh_t CreateBuffers(const mdvSurface_t& surface, int frameCount)
{
    srfVBOMDVMesh_t mesh{{SF_VBO_MDVMESH}, &surface, nullptr, nullptr};
    if (surface.triangles.empty()) {
        return mesh;
    }

    std::vector<qtangent_t> qtangents;
    std::vector<TriangleTangents> tangents(surface.texCoords.size());
    for (int frame = 0; frame < frameCount; frame++) {
        R_SmoothTangents(surface.OfFrame(surface.positions, frame), surface.texCoords, surface.triangles, tangents);
        for (const TriangleTangents& vertex : tangents) {
            // The number of entries so far is also the index of the matching normal, because both
            // run frame after frame. With 100 vertices, vertex 5 of frame 2 is entry 205. The
            // vector must therefore start empty and gain exactly one entry per vertex and frame.
            qtangents.push_back(R_TBNtoQtangents(vertex.tangent, vertex.binormal, surface.normals[qtangents.size()]));
        }
    }
    std::vector<half2_t> texCoords;
    for (const glm::vec2& st : surface.texCoords) {
        texCoords.push_back({floatToHalf(st.s), floatToHalf(st.t)});
    }

    // Positions and qtangents cover all frames, while the texture coordinates cover one. That is
    // why the vertex count is taken from the latter.
    const vboData_t data{.xyz = surface.positions,
                         .qtangent = qtangents,
                         .st = texCoords,
                         .numFrames = frameCount,
                         .numVerts = static_cast<int>(texCoords.size())};
    mesh.vbo = R_CreateStaticVBO(BufferName("staticMD3Mesh_VBO '%s'", surface), data, VBO_LAYOUT_MORPH);
    mesh.ibo = R_CreateStaticIBO2(BufferName("staticMD3Mesh_IBO %s", surface), surface.triangles);
    return mesh;
}

// Checks the header, copies the frames and tags, then reads the surfaces and at last builds their
// buffers. Each problem found on the way ends the load by an exception or a drop, so a caller
// never receives a half-filled model.
mdvModel_t* LoadLevel(const Util::ByteReader& file, std::string_view name)
{
    const auto header = file.At<Md3::Header>(0);
    RequireOfModel(header.version == Md3::VERSION, "R_LoadMD3: %s has wrong version (%i should be %i)", name,
                   header.version, Md3::VERSION);
    RequireOfModel(header.frameCount > 0, "R_LoadMD3: %s has no frames", name);
    RequireOfModel(header.surfaceCount >= 0, "R_LoadMD3: %s has a negative number of surfaces", name);

    mdvModel_t* const model = R_HunkRecord<mdvModel_t>();
    // The size comes from the header but is held within the real file: an end offset of 5000 in a
    // file of 4000 bytes is recorded as 4000.
    model->fileSize = static_cast<int>(std::clamp<int64_t>(header.endOffset, 0, file.Size()));
    model->frames = R_HunkCopy(file.Array<Md3::Frame>(header.framesOffset, header.frameCount));
    LoadTags(file, header, *model);

    std::vector<mdvSurface_t> surfaces;
    // The position of a surface is known only from the one before it, so they are read in
    // sequence. The step reads the header of the surface just loaded, whose end offset LoadSurface
    // has already checked. The 64-bit offset keeps the sum from overflowing.
    for (int64_t offset = header.surfacesOffset; std::ssize(surfaces) < header.surfaceCount;
         offset += file.At<Md3::SurfaceHeader>(offset).endOffset) {
        surfaces.push_back(LoadSurface(file.From(offset), header.frameCount, name));
    }
    // The vector dies with this function, and the meshes below point at their surfaces, so the
    // copy has to be made before any buffer.
    model->surfaces = R_HunkCopy(surfaces);

    const auto meshes = R_HunkArray<srfVBOMDVMesh_t>(surfaces.size());
    for (size_t i = 0; i < meshes.size(); i++) {
        meshes[i] = CreateBuffers(model->surfaces[i], header.frameCount);
    }
    model->vboSurfaces = meshes;
    return model;
}

} // namespace

mdvModel_t* R_LoadMD3(Util::ByteSpan file, std::string_view name)
{
    // The loading functions read at offsets from the file without range checks of their own. A
    // read that leaves the file surfaces here and becomes the one exception type that callers
    // expect for a bad file, with the model's name added.
    try {
        return LoadLevel(Util::ByteReader(file), name);
    } catch (const Util::OutOfBounds&) {
        throw BadModelFile{Str::Format("R_LoadMD3: %s has data outside the file", name)};
    }
}
