// The rules by which the driver's limits and texts become the renderer's configuration.
#include "renderer/tr_init/capabilities.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(Capabilities, SkinningBonesAreWhatTheUniformsLeaveRoomFor)
{
    for (const auto& [components, bones] : {std::pair{4096, 233}, {360, 0}, {100, 0}, {8000, 256}, {376, 1}}) {
        EXPECT_EQ(R_GpuSkinningBones(components), bones) << components;
    }
}

TEST(Capabilities, AnUnreadableShadingLanguageVersionIsTheOldestOfTheContext)
{
    const Support::LogCapture log;
    EXPECT_EQ(R_ShadingLanguageVersion("4.50", true), 450);
    EXPECT_EQ(R_ShadingLanguageVersion("1.20 NVIDIA via Cg compiler", false), 120);
    EXPECT_EQ(log.Text(), "");

    EXPECT_EQ(R_ShadingLanguageVersion("GLSL four", true), 150);
    EXPECT_EQ(R_ShadingLanguageVersion("", false), 120);
    EXPECT_TRUE(log.Contains("unrecognized shading language version string format"));
}

} // namespace
