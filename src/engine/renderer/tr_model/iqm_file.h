// An IQM file whose every section, range and index has been checked.
#pragma once

#include "core/byte_reader.h"
#include "renderer/tr_model/iqm_format.h"
#include "renderer/tr_model/mesh.h"

class IqmFile {
public:
    // Refers to the bytes and the name. Throws BadModelFile.
    IqmFile(Util::ByteSpan file, std::string_view name);

    // Three equal scales are wanted, but a difference below 1 passes.
    static bool HasUniformScale(const Iqm::Channels& transform);

    template <typename Element>
    std::vector<Element> Elements(const Iqm::VertexArray& array) const
    {
        return bytes.Array<Element>(array.offset, header.vertexCount);
    }

    Util::ByteReader bytes;
    std::string_view name;
    Iqm::iqmheader header;
    std::string_view text; // ends with a zero byte
    std::vector<Iqm::VertexArray> vertexArrays;
    std::vector<modelTriangle_t> triangles;
    std::vector<Iqm::Mesh> meshes;
    std::vector<Iqm::Joint> joints; // parents come before their children
    std::vector<Iqm::Pose> poses;   // one for each joint, or none
    std::vector<uint16_t> frameValues;
    std::vector<Iqm::FrameBounds> frameBounds;
    std::vector<Iqm::Animation> animations;

private:
    void IQM_CheckRange(int64_t offset, int64_t count, int64_t size, std::string_view section) const;

    template <typename Record>
    std::vector<Record> Section(int64_t offset, int64_t count, std::string_view section) const;

    void ReadHeader();
    void ReadVertexArrays();
    void ReadMeshes();
    void ReadJoints();
    void ReadFrames();
    void ReadAnimations();
};
