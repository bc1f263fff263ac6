// The help line and the frame counter.
#include "cgame/ui/hud.h"

#include "core/clock.h"
#include "module/console.h"

namespace CGame {
namespace {

// Draws a help line at the bottom and the frame rate at the top right, averaged over stretches of
// at least COUNT_MSEC and blank until the first has ended.
constexpr std::string_view HELP = "WASD: walk   Space: jump   Mouse: look   Esc: menu   ~: console";
constexpr int COUNT_MSEC = 500;

Module::Setting drawHud("cg_drawHud", "whether the help line and the frame rate are shown", Cvar::NONE, "1");

} // namespace

void Hud::CountFrame()
{
    frames++;
    const int now = Sys::Milliseconds();
    if (!countStart) {
        countStart = now;
    } else if (now - *countStart >= COUNT_MSEC) {
        // Divides by the time that really passed: 30 frames in 500 ms make 60 fps.
        rateText = Str::Format("%.0f fps", frames * 1000.0 / (now - *countStart));
        countStart = now;
        frames = 0;
    }
}

void Hud::Draw(const Canvas& canvas)
{
    // Counted even while hidden, so the rate is current when the HUD is switched on.
    CountFrame();
    if (!drawHud.Bool()) {
        return;
    }
    const glm::vec2 size = canvas.Size();
    const glm::vec2 cell = canvas.CellSize();
    canvas.Text({size.x / 2, size.y - cell.y - cell.x}, HELP, {.align = Align::Center});
    canvas.Text({size.x - cell.x, cell.x}, rateText, {.align = Align::Right});
}

} // namespace CGame
