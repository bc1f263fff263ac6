// Frame-animated models: every frame holds every vertex. Everything lies on the hunk and never changes.
#pragma once

#include "core/byte_reader.h"
#include "renderer/public/ref_entity.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_model/md3_format.h"
#include "renderer/tr_model/mesh.h"

struct IBO_t;
struct shader_t;
struct VBO_t;

struct mdvSurface_t : Surface {
    const char* name; // in lower case, without a suffix such as "_1"
    shader_t* shader;
    std::span<const glm::vec3> positions; // frame after frame
    std::span<const glm::vec3> normals;
    std::span<const glm::vec2> texCoords; // one for each vertex
    std::span<const modelTriangle_t> triangles;

    // One frame's share of the positions or normals.
    std::span<const glm::vec3> OfFrame(std::span<const glm::vec3> all, int frame) const
    {
        return all.subspan(frame * texCoords.size(), texCoords.size());
    }
};

// The same surface in static buffers, which are null when it has no triangle.
struct srfVBOMDVMesh_t : Surface {
    const mdvSurface_t* source;
    VBO_t* vbo;
    IBO_t* ibo;
};

// One level of detail.
struct mdvModel_t {
    std::span<const Md3::Frame> frames; // at least one
    std::span<const char* const> tagNames;
    std::span<const orientation_t> tags; // frame after frame
    std::span<const mdvSurface_t> surfaces;
    std::span<const srfVBOMDVMesh_t> vboSurfaces; // one for each surface
    int fileSize;
};

// Throws BadModelFile; drops on a surface too large for a batch. `name` is for messages.
mdvModel_t* R_LoadMD3(Util::ByteSpan file, std::string_view name);
