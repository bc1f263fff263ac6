#include "support/scene_test.h"
using WorldLoad = Support::SceneTest;
TEST_F(WorldLoad, LoadsARoom)
{
    LoadWorld(Room());
    EXPECT_FALSE(log.Contains("mismatch")) << log.Text();
    DrawScene(Camera());
}
