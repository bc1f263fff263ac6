// The fixture of tests that draw scenes: of a small world laid out in the test, or without one.
//
//     TEST_F(MyTest, ShowsTheQuad)
//     {
//         AddScript("glass { { map $whiteimage \n rgbGen vertex } }");
//         LoadWorld(Room());
//         const refdef_t camera = Camera();
//         const Support::Picture picture = DrawScene(camera, [&] { AddQuad("glass", {100, 0, 64}, 8, Support::RED); });
//         EXPECT_THAT(Seen(picture, camera, {100, 0, 64}), Support::IsNear(Support::RED));
//     }
//
// Link test_scene.
#pragma once

#include "content/world/compile.h"
#include "content/world/shapes.h"
#include "renderer/public/ref_entity.h"
#include "renderer/public/refdef.h"
#include "support/renderer_test.h"

namespace Support {

class SceneTest : public RendererTest {
protected:
    static constexpr glm::vec3 ROOM_CENTER{0, 0, 64};
    static constexpr glm::vec3 EAST{1, 0, 0};
    static constexpr glm::vec3 NORTH{0, 1, 0};
    static constexpr glm::vec3 UP{0, 0, 1};

    // Adds the white images "floor", "wall" and "ceiling", which serve as light-mapped materials.
    SceneTest();

    // A closed room of those, from (-256, -256, 0) to (256, 256, 128), evenly lit.
    static Content::World Room(glm::vec3 light = glm::vec3(0.5f));

    // Adds material definitions, before the renderer starts. An image's name takes the rest of its line.
    void AddScript(const std::string& text);

    // Starts the renderer, afresh if it was running, with this world as "maps/<MapName()>.bsp".
    void LoadWorld(const Content::World& world);
    void LoadWorld(const Content::WorldLumps& lumps);

    // The same with a map that is in a package already.
    void LoadMap(const std::string& name);

    // The name of the next world to be loaded, for the files that go with it.
    std::string MapName() const;

    // An upright camera for the whole window, 90 degrees wide, with neutral colour grading. Looking straight up or
    // down, it has north on its left.
    static refdef_t Camera(glm::vec3 origin = ROOM_CENTER, glm::vec3 forward = EAST, int flags = 0);

    // A frame of one scene, which holds what `add` adds.
    Picture DrawScene(const refdef_t& camera, const std::function<void()>& add = {});

    // Where the camera shows a point in front of it, and the picture's colour there.
    static glm::ivec2 Project(const refdef_t& camera, glm::vec3 point);
    static Pixel Seen(const Picture& picture, const refdef_t& camera, glm::vec3 point);

    // Adds a square polygon that faces west, and so the default camera.
    void AddQuad(const std::string& material, glm::vec3 center, float halfSide, Pixel color = WHITE);

    // A white entity that is not turned.
    static refEntity_t Entity(refEntityType_t type, glm::vec3 origin);

private:
    int scriptCount = 0;
    int mapCount = 0;
};

} // namespace Support
