// A lossless CRN encoder for tests. It makes no attempt to be compact, but uses every feature of the format.
#pragma once

#include "crn/header.h"

#include <string>

namespace Support {

struct CrnTexture {
    crn::Format format;
    uint32_t width;
    uint32_t height;
    uint32_t faces;
    std::vector<std::string> levels; // the blocks of all faces, one face after the other

    // Blocks whose endpoints often repeat those of a neighbour.
    static CrnTexture Random(crn::Format format, uint32_t width, uint32_t height, uint32_t faces, size_t levelCount);

    std::string Encode() const;
};

// Makes both checksums right again after the file has been changed.
void SealCrn(std::string& file);

} // namespace Support
