// Reads the text of MD5 meshes and animations. Values stand on the line of their keyword; records may begin anywhere.
#pragma once

#include "renderer/public/skeleton.h"

#include <string>
#include <string_view>

inline constexpr std::string_view MD5_IDENTIFIER = "MD5Version";
inline constexpr int MD5_VERSION = 10;

class Md5Text {
public:
    enum Line : bool { SAME_LINE = false, ANY_LINE = true };

    // `text` is terminated. Messages name the function and the file.
    Md5Text(const char* text, std::string_view function, std::string_view fileName)
        : cursor(text), function(function), fileName(fileName)
    {
    }

    // Reads the identifier and returns the version.
    int Version();
    void SkipCommandLine();

    // These throw BadModelFile when something else comes.
    void Expect(std::string_view expected, Line line = SAME_LINE);
    void OpenBlock(std::string_view keyword);
    void CloseBlock() { Expect("}", ANY_LINE); }
    int Setting(std::string_view keyword);
    glm::vec3 Vector(Line line = SAME_LINE);

    // At most 63 characters.
    std::string Name(Line line);

    // What is no number reads as 0; an integer beyond the type's range as the nearest within it.
    int Integer();
    float Number(Line line = SAME_LINE);

    bool AtEnd() const { return cursor == nullptr; }
    std::string_view FileName() const { return fileName; }

private:
    const char* Token(Line line);

    const char* cursor;
    std::string_view function;
    std::string_view fileName;
};

// The files leave out w, which is never positive.
glm::quat Md5Rotation(const glm::vec3& stored);
