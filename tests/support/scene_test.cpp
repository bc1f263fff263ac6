// The fixture of tests that draw scenes.
#include "support/scene_test.h"

#include "renderer/public/polygons.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace Support {

// Builds small worlds, loads them and draws them from a camera on top of the renderer fixture. A
// world is compiled, packed under a numbered map name and loaded after a restart that keeps the
// window; scripts are read during that start, so they must be added before. DrawScene fills and
// renders one scene within a frame, and Seen uses the same camera to find a world point in the
// picture. The images added here are white, so that they do not tint the light.
SceneTest::SceneTest()
{
    const std::string white = Picture::Filled(4, 4, WHITE).Tga();
    AddFiles({{"floor.tga", white}, {"wall.tga", white}, {"ceiling.tga", white}});
}

Content::World SceneTest::Room(glm::vec3 light)
{
    Content::World world;
    world.cells = {
        {.box = {{-256, -256, 0}, {256, 256, 128}}, .floor = "floor", .walls = "wall", .ceiling = "ceiling"}};
    world.ambient = light;
    Content::EncloseCells(world);
    return world;
}

void SceneTest::AddScript(const std::string& text)
{
    // The number keeps a later script from replacing an earlier one of the same name.
    AddFiles({{"scripts/scene" + std::to_string(scriptCount++) + ".shader", text}});
}

std::string SceneTest::MapName() const
{
    return "scene" + std::to_string(mapCount);
}

void SceneTest::LoadWorld(const Content::World& world)
{
    LoadWorld(Content::Compile(world));
}

void SceneTest::LoadWorld(const Content::WorldLumps& lumps)
{
    // Taken before the count goes up, so that it equals what MapName told the test beforehand:
    // "scene0" for the first world.
    const std::string name = MapName();
    ++mapCount;
    AddFiles({{"maps/" + name + ".bsp", lumps.Bytes()}});
    LoadMap(name);
}

void SceneTest::LoadMap(const std::string& name)
{
    Restart(false);
    re.RE_LoadWorldMap(("maps/" + name + ".bsp").c_str());
}

refdef_t SceneTest::Camera(glm::vec3 origin, glm::vec3 forward, int flags)
{
    forward = glm::normalize(forward);
    // Looking straight up or down, the cross product would be zero and could not be normalised.
    const glm::vec3 left = forward.x == 0 && forward.y == 0 ? NORTH : glm::normalize(glm::cross(UP, forward));

    refdef_t camera{};
    camera.width = WIDTH;
    camera.height = HEIGHT;
    camera.fovX = 90;
    // Keeps pixels square: half the width spans tan 45 = 1, so half the height spans 240 / 320 =
    // 0.75, which makes about 73.7 degrees.
    camera.fovY = glm::degrees(2 * std::atan(static_cast<float>(HEIGHT) / WIDTH));
    camera.viewOrigin = origin;
    camera.viewAxis = {forward, left, glm::cross(forward, left)};
    camera.flags = flags;
    camera.gradingWeights = {1, 0, 0, 0};
    return camera;
}

Picture SceneTest::DrawScene(const refdef_t& camera, const std::function<void()>& add)
{
    return Draw([&] {
        re.RE_ClearScene();
        if (add) {
            add();
        }
        re.RE_RenderScene(&camera);
    });
}

glm::ivec2 SceneTest::Project(const refdef_t& camera, glm::vec3 point)
{
    // A vector times a matrix gives its dot product with each axis: the distances forward, left
    // and up. From the default camera, (100, 50, 64) becomes (100, 50, 0); half the view there is
    // 100 by 75, the fractions are 0.25 and 0.5, and the pixel is about (80, 120).
    const glm::vec3 local = (point - camera.viewOrigin) * camera.viewAxis;
    const glm::vec2 halfView = local.x * glm::tan(glm::radians(glm::vec2(camera.fovX, camera.fovY) / 2.0f));
    const glm::vec2 fraction = (1.0f - glm::vec2(local.y, local.z) / halfView) / 2.0f;
    return glm::vec2(camera.x, camera.y) + fraction * glm::vec2(camera.width, camera.height);
}

Pixel SceneTest::Seen(const Picture& picture, const refdef_t& camera, glm::vec3 point)
{
    const glm::ivec2 position = Project(camera, point);
    return picture.At(position.x, position.y);
}

void SceneTest::AddQuad(const std::string& material, glm::vec3 center, float halfSide, Pixel color)
{
    const glm::vec3 left = NORTH * halfSide;
    const glm::vec3 up = UP * halfSide;
    const glm::u8vec4 bytes(color.red, color.green, color.blue, color.alpha);
    // Clockwise from the top left as seen from the west, where north is on the left.
    const polyVert_t corners[] = {{center + left + up, {0, 0}, bytes},
                                  {center - left + up, {1, 0}, bytes},
                                  {center - left - up, {1, 1}, bytes},
                                  {center + left - up, {0, 1}, bytes}};
    re.RE_AddPolyToSceneKd(Material(material), std::size(corners), corners);
}

refEntity_t SceneTest::Entity(refEntityType_t type, glm::vec3 origin)
{
    refEntity_t entity{};
    entity.reType = type;
    // Equal origins leave nothing to interpolate, so the entity stays in place.
    entity.origin = entity.oldOrigin = origin;
    entity.axis = glm::mat3(1);
    entity.color = glm::u8vec4(UINT8_MAX);
    return entity;
}

} // namespace Support
