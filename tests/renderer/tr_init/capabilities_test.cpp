// The rules by which the driver's limits and texts become the renderer's configuration.
#include "renderer/tr_init/capabilities.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(Capabilities, SkinningBonesAreWhatTheUniformsLeaveRoomFor)
{
    // The results fit 360 components set aside and 16 for each bone, rounded down: 4096 leaves
    // 3736, which holds 233. 376 is the least that gives one bone, 100 must not go negative, and
    // 8000 would hold 477 but is capped at 256.
    for (const auto& [components, bones] : {std::pair{4096, 233}, {360, 0}, {100, 0}, {8000, 256}, {376, 1}}) {
        EXPECT_EQ(R_GpuSkinningBones(components), bones) << components;
    }
}

TEST(Capabilities, AnUnreadableShadingLanguageVersionIsTheOldestOfTheContext)
{
    const Support::LogCapture log;
    EXPECT_EQ(R_ShadingLanguageVersion("4.50", true), 450);
    EXPECT_EQ(R_ShadingLanguageVersion("1.20 NVIDIA via Cg compiler", false), 120);
    // Text after the number is ignored without a warning. This is checked before the unreadable
    // strings add theirs.
    EXPECT_EQ(log.Text(), "");

    EXPECT_EQ(R_ShadingLanguageVersion("GLSL four", true), 150);
    EXPECT_EQ(R_ShadingLanguageVersion("", false), 120);
    EXPECT_TRUE(log.Contains("unrecognized shading language version string format"));
}

TEST(Capabilities, SoftwareRasterizersAreToldFromHardwareByTheirRendererString)
{
    // The names are searched for inside the string, as zink wraps llvmpipe's. LLVM or Mesa alone
    // must not decide, because hardware drivers mention them too, and an empty string counts as
    // hardware.
    for (const auto& [renderer, software] : {
             std::pair{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
             {"softpipe", true},
             {"Mesa X11 Software Rasterizer", true},
             {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
             {"Google SwiftShader", true},
             {"D3D12 (Microsoft Basic Render Driver)", true},
             {"GDI Generic", true},
             {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
             {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
             {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
             {"", false},
         }) {
        EXPECT_EQ(R_IsSoftwareRasterizer(renderer), software) << renderer;
    }
}

} // namespace
