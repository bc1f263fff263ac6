// Loads an MD5 animation.
#include "renderer/tr_animation/animation.h"

#include "core/error.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_animation/md5_text.h"

#include <array>
#include <bit>
#include <utility>

namespace {

// Turns the text of an MD5 animation into hunk records in one forward pass. R_LoadMD5Anim reads
// the settings first, because their counts size the arrays that the Read functions then fill in
// place. The sections must follow in the order of these calls, since the shared Md5Text cursor
// does not go back. Integers pass through Narrow on the way to their fields, so one that does not
// fit throws BadModelFile instead of being cut short.
template <typename Field>
Field Narrow(const Md5Text& text, int value, std::string_view what)
{
    RequireOfModel(std::in_range<Field>(value), "RE_RegisterAnimation: '%s' has a %s out of range (%i)",
                   text.FileName(), what, value);
    return static_cast<Field>(value);
}

// The field type sets the accepted range: a count read as uint8_t may be 0 to 255, and 256 or -1
// refuses the file.
template <typename Field>
Field ReadSetting(Md5Text& text, std::string_view keyword)
{
    return Narrow<Field>(text, text.Setting(keyword), keyword);
}

void ReadHierarchy(Md5Text& text, std::span<md5AnimChannel_t> channels, uint32_t componentCount)
{
    text.OpenBlock("hierarchy");
    for (md5AnimChannel_t& channel : channels) {
        channel.name = R_HunkText(text.Name(Md5Text::ANY_LINE));
        const int parent = text.Integer();
        // The signed size matters here: compared with an unsigned one, the -1 of a root would turn
        // into a huge number and be taken for a bad parent.
        if (parent >= std::ssize(channels)) {
            Sys::Drop("RE_RegisterAnimation: '%s' has channel '%s' with bad parent index %i while numBones is %i",
                      text.FileName(), channel.name, parent, channels.size());
        }
        channel.parent = Narrow<int16_t>(text, parent, "parent index");
        // The remainder by 1 << 6 = 64 keeps the six bits that have a value: a mask of 71 becomes
        // 7, which animates the position alone.
        channel.componentBits =
            Narrow<uint8_t>(text, text.Integer(), "component mask") % (1 << md5AnimChannel_t::VALUE_COUNT);
        channel.firstComponent = Narrow<uint16_t>(text, text.Integer(), "first component");

        const uint32_t used = std::popcount(channel.componentBits);
        // ChannelInFrame later reads `used` components in a row without a check, so the range is
        // settled here. Mask 7 with first component 3 needs 3 + 3 = 6 components in a frame. A
        // channel that animates nothing reads none, so its first component may be anything.
        RequireOfModel(used == 0 || channel.firstComponent + used <= componentCount,
                       "RE_RegisterAnimation: '%s' has channel '%s' with components outside the frame", text.FileName(),
                       channel.name);
    }
    text.CloseBlock();
}

void ReadBounds(Md5Text& text, std::span<md5AnimFrame_t> frames)
{
    text.OpenBlock("bounds");
    for (md5AnimFrame_t& frame : frames) {
        // The braces guarantee evaluation from left to right, so the first vector of the line
        // becomes the first corner.
        frame.bounds = {text.Vector(Md5Text::ANY_LINE), text.Vector()};
    }
    text.CloseBlock();
}

void ReadBaseFrame(Md5Text& text, std::span<md5AnimChannel_t> channels)
{
    text.OpenBlock("baseframe");
    for (md5AnimChannel_t& channel : channels) {
        const glm::vec3 position = text.Vector(Md5Text::ANY_LINE);
        const glm::vec3 rotation = text.Vector();
        std::copy_n(std::array{position.x, position.y, position.z, rotation.x, rotation.y, rotation.z}.begin(),
                    md5AnimChannel_t::VALUE_COUNT, channel.baseValues);
    }
    text.CloseBlock();
}

// Room is taken only for what the file really holds.
std::span<const float> ReadComponents(Md5Text& text, size_t frameNumber, uint32_t count)
{
    text.Expect("frame", Md5Text::ANY_LINE);
    // Frames must stand in the file in ascending order from 0, because the number is compared and
    // not used to pick a place.
    text.Expect(std::to_string(frameNumber));
    text.Expect("{");
    std::vector<float> components;
    // Stops when the text runs out, instead of adding zeros up to a count that may be far too
    // large. Numbers beyond the count meet CloseBlock, which refuses them.
    while (components.size() < count && !text.AtEnd()) {
        components.push_back(text.Number(Md5Text::ANY_LINE));
    }
    text.CloseBlock();
    return R_HunkCopy(components);
}

} // namespace

// Nothing in the result points into `fileText`: names and components are copied to the hunk, so
// the file may be released afterwards.
const md5Anim_t* R_LoadMD5Anim(const char* fileText, std::string_view name)
{
    Md5Text text(fileText, "RE_RegisterAnimation", name);
    const int version = text.Version();
    RequireOfModel(version == MD5_VERSION, "RE_RegisterAnimation: '%s' has wrong version (%i should be %i)", name,
                   version, MD5_VERSION);
    text.SkipCommandLine();

    const auto frames = R_HunkArray<md5AnimFrame_t>(ReadSetting<uint16_t>(text, "numFrames"));
    const auto channels = R_HunkArray<md5AnimChannel_t>(ReadSetting<uint8_t>(text, "numJoints"));
    const auto frameRate = ReadSetting<int16_t>(text, "frameRate");
    const auto componentCount = ReadSetting<uint32_t>(text, "numAnimatedComponents");
    ReadHierarchy(text, channels, componentCount);
    ReadBounds(text, frames);
    ReadBaseFrame(text, channels);
    for (size_t i = 0; i < frames.size(); i++) {
        frames[i].components = ReadComponents(text, i, componentCount);
    }

    md5Anim_t* const animation = R_HunkRecord<md5Anim_t>();
    *animation = {frames, channels, frameRate};
    return animation;
}
