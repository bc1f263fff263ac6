// Which world faces the walk leaves out because they look away from the viewer.
#include "renderer/tr_main/world_walk.h"

#include "renderer/tr_common/surface/surfaces.h"

#include <gtest/gtest.h>

namespace {

TEST(FacePlaneCulling, SparesFacesUpToEightUnitsBehindTheViewer)
{
    srfSurfaceFace_t face{};
    face.plane = GeneralPlane({1, 0, 0}, 100); // seen from x above 100
    const struct {
        cullType_t cullType;
        float x;
        bool culled;
    } cases[] = {
        {CULL_FRONT_SIDED, 200, false}, {CULL_FRONT_SIDED, 95, false}, {CULL_FRONT_SIDED, 91, true},
        {CULL_BACK_SIDED, 0, false},    {CULL_BACK_SIDED, 105, false}, {CULL_BACK_SIDED, 109, true},
        {CULL_TWO_SIDED, -1000, false}, {CULL_TWO_SIDED, 1000, false},
    };
    for (const auto& [cullType, x, culled] : cases) {
        EXPECT_EQ(R_FaceLooksAway(face, cullType, {x, 3, -4}), culled) << "cull type " << cullType << ", x " << x;
    }
}

} // namespace
