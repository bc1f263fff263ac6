// The view, and the two commands that make pictures repeatable.
#include "cgame/scene/camera.h"

#include "core/geometry/angles.h"
#include "core/text/strings.h"
#include "module/console.h"

#include <cmath>

namespace CGame {
namespace {

// MakeView fills each frame's refdef_t from the player's eyes, the screen size and two overrides,
// which the commands `camera` and `freezetime` keep in the optionals below. An empty optional
// means no override. Both belong to the module rather than to a level, so they last until the
// command is given again.
constexpr float VERTICAL_FIELD_OF_VIEW = 70; // degrees; a wider window shows more at the sides

struct Viewpoint {
    glm::vec3 origin;
    glm::vec3 angles;
};

std::optional<Viewpoint> fixedViewpoint;
std::optional<int> frozenTime;

void FixCamera(const Cmd::Args& args)
{
    const auto number = [&args](int index) { return Str::ToFloat(args.Argv(index)); };
    // Argc counts the command's name, so 1 is the bare command and 6 the name with five numbers.
    // Other counts print the usage and leave the view unchanged.
    if (args.Argc() == 1) {
        fixedViewpoint.reset();
    } else if (args.Argc() == 6) {
        fixedViewpoint = {{number(1), number(2), number(3)}, {number(4), number(5), 0}};
    } else {
        Module::Print("usage: camera [X Y Z PITCH YAW]");
    }
}

void FreezeTime(const Cmd::Args& args)
{
    frozenTime = args.Argc() > 1 ? std::optional(Str::ToInt(args.Argv(1))) : std::nullopt;
}

const Module::Command cameraCommand("camera", "fixes the view at X Y Z PITCH YAW; alone, follows the player again",
                                    FixCamera);
const Module::Command freezeTimeCommand("freezetime", "draws everything as at MSEC; alone, lets time run again",
                                        FreezeTime);

float HorizontalFieldOfView(glm::vec2 screenSize)
{
    const float halfHeight = std::tan(glm::radians(VERTICAL_FIELD_OF_VIEW / 2));
    // The aspect ratio scales the tangent, not the angle: at 1920 by 1080, tan 35° is 0.70, times
    // 1.78 makes 1.24, and twice its arctangent is about 102 degrees.
    return 2 * glm::degrees(std::atan(halfHeight * screenSize.x / screenSize.y));
}

} // namespace

refdef_t MakeView(const Game::PlayerState& player, const AreaMask& areaMask, int time, glm::ivec2 screenSize)
{
    const Viewpoint eyes{player.origin + glm::vec3(0, 0, player.viewheight), player.viewAngles};
    const Viewpoint viewpoint = fixedViewpoint.value_or(eyes);

    refdef_t view{};
    view.width = screenSize.x;
    view.height = screenSize.y;
    view.fovX = HorizontalFieldOfView(screenSize);
    view.fovY = VERTICAL_FIELD_OF_VIEW;
    view.viewOrigin = viewpoint.origin;
    view.viewAxis = AxesFromAngles(viewpoint.angles);
    view.time = frozenTime.value_or(time);
    view.gradingWeights = {1, 0, 0, 0};

    // The mask hides what is shut off from the player, which may be just where a fixed camera stands.
    view.areaMask = fixedViewpoint ? AreaMask{} : areaMask;
    return view;
}

} // namespace CGame
