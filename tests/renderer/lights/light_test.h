// The fixture of the lighting tests: a dim hall seen from above, with a pillar in its middle.
#pragma once

#include "content/model/md3_writer.h"
#include "renderer/public/ref_light.h"
#include "support/scene_test.h"

class LightTest : public Support::SceneTest {
protected:
    static constexpr Content::Box PILLAR{{-20, -20, 0}, {20, 20, 80}};

    static constexpr Content::Box HALL{{-256, -256, 0}, {256, 256, 320}};

    // With the ceiling "heaven", a yard under the sky.
    static Content::World Hall(std::vector<Content::Entity> entities = {}, const char* floor = "floor",
                               const char* ceiling = "ceiling")
    {
        Content::World world;
        world.cells = {{.box = HALL, .floor = floor, .walls = "wall", .ceiling = ceiling}};
        world.materials["heaven"] = {.lightmapped = false, .isSky = true};
        world.ambient = glm::vec3(0.2f);
        world.lightmapTexelSize = 64;
        world.entities = std::move(entities);
        Content::EncloseCells(world);
        return world;
    }

    static Content::World HallWithPillar(std::vector<Content::Entity> entities = {}, const char* ceiling = "ceiling")
    {
        Content::World world = Hall(std::move(entities), "floor", ceiling);
        Content::AddBlock(world.main, "wall", PILLAR);
        return world;
    }

    // One that is not part of the light maps.
    static Content::Entity StaticLight(glm::vec3 origin, Content::Entity keys = {})
    {
        keys.insert(keys.begin(), {{"classname", "light"}, {"noradiosity", "1"}, {"origin", Content::ToText(origin)}});
        return keys;
    }

    void AddLight(glm::vec3 origin, float radius, glm::vec3 color = glm::vec3(1), int flags = 0)
    {
        re.RE_AddDynamicLightToSceneKd(origin, radius, 1, color.r, color.g, color.b, 0, flags);
    }

    // A frame-animated ball of radius 16, before the world is loaded; and an entity of it, afterwards.
    void AddBallFile()
    {
        Content::Mesh mesh{"ball", "wall"};
        mesh.AddCapsule(glm::vec3(0), {0, 0, 0.01f}, 16, 24);
        AddFiles({{"ball.md3", Content::Md3Bytes({{{mesh}}, {{mesh}}})}});
    }

    refEntity_t Ball(glm::vec3 origin)
    {
        refEntity_t entity = Entity(RT_MODEL, origin);
        entity.model = re.RE_RegisterModel("ball.md3");
        return entity;
    }

    int Brightness(const Support::Picture& picture, glm::vec3 point) const { return Seen(picture, camera, point).red; }

    refdef_t camera = Camera({0, 0, 300}, -UP);
};
