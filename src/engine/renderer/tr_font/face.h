// A FreeType face at one size, with the font file that it reads from.
#pragma once

#include <memory>
#include <string>

struct FT_FaceRec_;

class FontFace {
public:
    FontFace() = default;

    // Stays empty, with a warning, when the file cannot be read or opened.
    FontFace(const std::string& fileName, int pointSize, bool isFallback = false);

    explicit operator bool() const { return face != nullptr; }
    FT_FaceRec_* Get() const { return face.get(); }

    // The distance between two baselines, in pixels.
    double LineSpacing() const;

private:
    // The deleter keeps the file, which so outlives the face however the two are moved.
    struct Closer {
        std::shared_ptr<const std::string> file;
        void operator()(FT_FaceRec_* face) const;
    };
    std::unique_ptr<FT_FaceRec_, Closer> face;
};
