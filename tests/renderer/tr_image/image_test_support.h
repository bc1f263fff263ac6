// What the tests of images share: Pillow, and reading textures back.
#pragma once

#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "support/picture.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Support {

// Runs pillow.py; true when it succeeds.
inline bool RunPillow(const std::string& action, const std::string& path)
{
    return std::system((PILLOW_COMMAND " " + action + " '" + path + "'").c_str()) == 0;
}

inline std::string ReadHostFile(const std::string& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

// The files that pillow.py writes for an action on a directory, by file name.
inline std::map<std::string, std::string> PillowFiles(const std::string& action)
{
    const ScratchDirectory directory;
    EXPECT_TRUE(RunPillow(action, directory.Path())) << action;
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        files[entry.path().filename()] = ReadHostFile(entry.path());
    }
    return files;
}

inline Picture PictureOf(const void* rgba, int width, int height)
{
    const auto* pixels = static_cast<const Pixel*>(rgba);
    return {width, height, {pixels, pixels + width * height}};
}

// Level 0 of a 2D texture or of one cube face.
inline Picture ReadTexture(image_t& image, GLenum target = GL_TEXTURE_2D)
{
    Picture picture = Picture::Filled(image.uploadWidth, image.uploadHeight, BLACK);
    GL_BindForEditing(image);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    return picture;
}

} // namespace Support
