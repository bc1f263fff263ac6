// Decodes the levels of a CRN file into DXT1, DXT5, DXN or DXT5A blocks.
#pragma once

#include "crn/palettes.h"

namespace crn {

class crn_unpacker {
public:
    // Reads the tables and palettes; throws crn_decode_error when they are bad. The file must outlive the unpacker.
    crn_unpacker(Bytes file, Header header);

    // Writes Header::LevelSize bytes to each face. Levels must be unpacked in order, since one may refer to the one
    // before. False when the level lies outside the file or the format has no decoder; bad data throws.
    bool UnpackLevel(size_t level, std::span<uint8_t* const> faces);

    // Whether UnpackLevel can unpack the level, as it finds out before it reads the level: false when the level's
    // bytes run past the end of the file or the format has no decoder, and crn_decode_error when the level ends where
    // it starts or before. Lets a caller refuse the file before it allocates the pixels of every level.
    bool CanUnpackLevel(size_t level) const;

private:
    // What is needed to decode half blocks of colour, or of alpha.
    struct Channel {
        static_huffman_data_model endpointDeltas;
        static_huffman_data_model selectorIndexes;
        Palette endpoints;
        Palette selectors;
    };

    // Half of a block, in the order of the stream.
    struct Part {
        const Channel* channel;
        size_t byteOffset;
    };

    using EndpointIndexes = std::array<uint32_t, 2>; // one for each part

    struct Column {
        uint8_t referenceBelow = 0;
        std::array<uint16_t, 2> endpoints{};
    };

    // The level's bytes; throws when they end where they start or before, and is empty when they run past the file.
    Bytes LevelBytes(size_t level) const;
    std::vector<Part> BlockParts() const;
    void UnpackFace(symbol_codec& codec, size_t level, std::span<const Part> parts, EndpointIndexes& running,
                    uint8_t* output);

    Bytes file;
    Header header;
    static_huffman_data_model references;
    Channel color;
    Channel alpha;
    std::vector<Column> columns; // kept from face to face and from level to level
};

} // namespace crn
