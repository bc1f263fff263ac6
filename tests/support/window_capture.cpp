// Reads a window's pixels from the X server.
#include "support/window_capture.h"

#include <SDL_syswm.h>

#include <memory>
#include <stdexcept>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xutil.h>
#endif

namespace Support {

// Gets the X display and window from SDL, copies the pixels and unpacks them one by one. Without
// X11 it falls through to the throw.
Picture CaptureWindow([[maybe_unused]] SDL_Window* window)
{
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo system;
    // SDL reads this version to learn the structure's layout, so it must be set before the query.
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window, &system) && system.subsystem == SDL_SYSWM_X11) {
        Display* display = system.info.x11.display;
        XWindowAttributes size;
        XGetWindowAttributes(display, system.info.x11.window, &size);
        const auto destroy = [](XImage* image) { XDestroyImage(image); };
        const std::unique_ptr<XImage, decltype(destroy)> image(
            XGetImage(display, system.info.x11.window, 0, 0, size.width, size.height, AllPlanes, ZPixmap));

        return Picture::Paint(size.width, size.height, [&](int x, int y) {
            // This takes eight bits a channel with red on top: 0x112233 gives 0x11, 0x22 and 0x33.
            const unsigned long rgb = XGetPixel(image.get(), x, y);
            return Pixel{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
        });
    }
#endif
    throw std::runtime_error("reading a window needs an X server: use scripts/with-display");
}

} // namespace Support
