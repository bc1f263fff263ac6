// The render thread's view of the renderer's settings.
#include "core/cvar/legacy_cvar.h"
#include "renderer/tr_common/cvars/renderer_cvar.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Seen {
    std::string text;
    int integer;
};

Seen ReadOnRenderThread(const RendererCvar& setting)
{
    Seen seen;
    // The flag is set inside the new thread and must not affect the caller, which goes on reading
    // live values. Joining before the return makes the result complete and visible here.
    std::thread([&] {
        threadReadsCvarCopies = true;
        seen = {setting->string, setting->integer};
    }).join();
    return seen;
}

TEST(RenderThreadCvars, SeeTheValuesOfTheLastHandOver)
{
    RendererCvar setting;
    setting = Cvar_Get("test_handedOver", "1", Cvar::NONE);
    setting.TakeCopy();

    // Without TakeCopy the other thread must still see the old text, even though the new one is
    // far longer. Thirty digits do not fit an int, so only the text is compared.
    Cvar_Set("test_handedOver", "123456789012345678901234567890");
    EXPECT_EQ(ReadOnRenderThread(setting).text, "1");
    EXPECT_EQ(setting->string, "123456789012345678901234567890");

    Cvar_Set("test_handedOver", "2");
    setting.TakeCopy();
    const Seen seen = ReadOnRenderThread(setting);
    EXPECT_EQ(seen.text, "2");
    EXPECT_EQ(seen.integer, 2);
}

} // namespace
