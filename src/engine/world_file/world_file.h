// Checked access to a world file in memory. The file may come from any server, so nothing in it is trusted.
//
// A loader makes the checks for which it has a message of its own (the version, whole records, material numbers) with
// the questions that Reader answers. Everything else is checked here and drops with "World file NAME: ...".
#pragma once

#include "core/byte_reader.h"
#include "world_file/records.h"

#include <cassert>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace WorldFile {

// Loaders size a row by the highest cluster of a leaf, so that number needs a bound. No real map comes near it.
constexpr int32_t MAX_CLUSTERS = 1 << 24;

struct Visibility {
    int32_t clusterCount;
    int32_t rowBytes;    // enough for clusterCount bits
    Util::ByteSpan rows; // clusterCount * rowBytes bytes, inside the file
};

// Refers to the file's bytes, which must outlive it. Records are copied out, since a lump may lie at any offset.
class Reader {
public:
    // Drops when the file is shorter than its header. `name` is for messages.
    Reader(Util::ByteSpan file, std::string_view name);

    int32_t Version() const { return header.version; }
    bool HasKnownVersion() const { return header.version == VERSION_MV3 || header.version == VERSION_KD; }

    // Drops when any lump leaves the file, whether or not the loader reads it.
    void CheckLumpRanges() const;

    // These and all that follow drop when a lump that they look at leaves the file.
    Util::ByteSpan Bytes(Lump lump) const;
    bool HasWholeRecords(Lump lump) const { return Bytes(lump).size() % RECORD_SIZES[lump] == 0; }
    int32_t Count(Lump lump) const { return static_cast<int32_t>(Bytes(lump).size() / RECORD_SIZES[lump]); }

    // Drops unless the lump has these records. `what` names the range in the message.
    void CheckRange(Lump lump, int64_t first, int64_t count, std::string_view what) const;

    // The whole records of a lump, with none of their fields checked.
    template <typename Record>
    std::vector<Record> Records(Lump lump) const
    {
        assert(sizeof(Record) == RECORD_SIZES[lump]);
        return Util::ByteReader(Bytes(lump)).Array<Record>(0, Count(lump));
    }

    // The text up to the lump's end or its first zero byte.
    std::string_view Entities() const;

    // With terminated names. A fog's brush and side are not checked.
    std::vector<Material> Materials() const;
    std::vector<Fog> Fogs() const;

    // With valid planes and children. A walk down from node 0 meets no node twice, so it ends.
    std::vector<Node> Nodes() const;

    // At least one of each, with valid surface ranges; a leaf's area is NO_AREA or below MAX_AREAS. Their brush ranges
    // matter to collision only: see CheckBrushReferences.
    std::vector<Leaf> Leaves() const;
    std::vector<Submodel> Submodels() const;

    // Each a valid surface number.
    std::vector<int32_t> LeafSurfaces() const;

    // With valid planes. Material numbers are not checked.
    std::vector<BrushSide> BrushSides() const;

    // With valid vertex and index ranges. The kind, material, fog, lightmap, patch size and the indexes themselves
    // are not checked; a patch's control points need a CheckRange once its size is accepted.
    std::vector<dsurface_t> Surfaces() const;

    // Nothing for an empty lump. A leaf may name a cluster that has no row.
    std::optional<Visibility> ClusterVisibility() const;

    // Checks every way to a brush (leaves, leaf brushes, submodels), that each brush has its axial sides, and that
    // the plane of each side has its opposite.
    void CheckBrushReferences() const;

    [[noreturn]] void Refuse(std::string_view reason) const;

private:
    void CheckTreeHasNoLoop(std::span<const Node> nodes) const;

    Util::ByteReader file;
    std::string name;
    Header header;
};

} // namespace WorldFile
