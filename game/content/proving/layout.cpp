// The rooms of "proving" and what stands in them.
#include "content/proving/proving.h"

#include "content/image/noise.h"
#include "content/world/shapes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace Content {
namespace {

using glm::vec3;

// Builds the whole "proving" world in memory, in map units with z up. ProvingWorld sets the global
// values, names the special materials, lays out the rooms as cells and then furnishes the three
// rooms. The boxes here are shared by these steps, so moving one moves the cell and whatever is
// placed by it, but many furnishings have coordinates of their own that must be changed along with
// it. The helpers append surfaces, brushes, lights and entities to the World they are given.
constexpr Box COURTYARD{{-512, -384, 0}, {256, 384, 224}};
// The courtyard ends at x 256 and the vault starts at 1024, which leaves 64 units on either side
// of the hall for the passages.
constexpr Box HALL{{320, -320, 0}, {960, 320, 224}};
constexpr Box VAULT{{1024, -384, 0}, {1664, 384, 224}};
// The pit and the pool lie within the vault's outline, and their tops are at z 0, the level of its
// floor.
constexpr Box FOG_PIT{{1216, -320, -96}, {1600, -64, 0}};
constexpr Box POOL{{1216, 96, -16}, {1536, 288, 0}};
// The door is 16 thick and stands in the middle of the passage from x 960 to 1024, filling its
// width and height.
constexpr Box DOOR{{984, -288, 0}, {1000, -160, 128}};

constexpr float PLAYER_ORIGIN_HEIGHT = 25;

std::string Material(const char* name)
{
    return std::string("textures/proving/") + name;
}

// Only materials that differ from the defaults are entered. The keys are made by Material, as are
// the names on surfaces, so the two agree.
void DescribeMaterials(World& world)
{
    world.materials[Material("sky")] = {.lightmapped = false, .isSky = true};
    world.materials[Material("nodraw")] = {.surfaceFlags = WorldFile::SURFACE_FLAG_NO_DRAW};
    world.materials[Material("water")] = {.contentFlags = CONTENTS_WATER, .lightmapped = false};
    for (const char* name : {"energy", "mirror", "haze"}) {
        world.materials[Material(name)] = {.lightmapped = false};
    }
}

void LayOutCells(World& world)
{
    const auto add = [&world](Box box, int cluster, const char* floor, const char* walls, const char* ceiling) {
        // Clusters 0 and 1 share area 0, and cluster 2 is area 1, so the door stands on the border
        // between the areas.
        const int area = cluster == 2 ? 1 : 0;
        world.cells.push_back({box, cluster, area, Material(floor), Material(walls), Material(ceiling)});
    };
    // The passage is cut in two at x 992, inside the closed door. The western half belongs to the
    // hall's cluster and the eastern half to the vault's.
    const float doorMiddle = DOOR.Center().x;
    add(COURTYARD, 0, "paving", "masonry", "sky");
    add({{256, 160, 0}, {320, 288, 128}}, 1, "plate", "lit_panel", "panel");
    add(HALL, 1, "plate", "panel", "panel");
    add({{960, -288, 0}, {doorMiddle, -160, 128}}, 1, "plate", "panel", "panel");
    add({{doorMiddle, -288, 0}, {1024, -160, 128}}, 2, "plate", "panel", "panel");
    add(VAULT, 2, "paving", "slate", "slate");
    add(FOG_PIT, 2, "paving", "slate", "slate");
    add(POOL, 2, "slate", "slate", "slate");
    // One row for each cluster, listing those visible from it. The courtyard (0) and the vault (2)
    // do not see each other, and the hall (1) sees both. A new cluster needs a row here and an
    // entry in its neighbours' rows.
    world.visibleClusters = {{0, 1}, {0, 1, 2}, {1, 2}};
    EncloseCells(world);
}

// Takes a point on the floor and lifts it: a floor at z 0 gives an origin at z 25.
void AddSpawnPoint(World& world, vec3 floor, int angle)
{
    world.entities.push_back({{"classname", "info_player_start"},
                              {"origin", ToText(floor + vec3(0, 0, PLAYER_ORIGIN_HEIGHT))},
                              {"angle", std::to_string(angle)}});
}

// The height includes a slab of 12 at either end. A column of 168 has a shaft of 144, from 12 to
// 156.
void AddColumn(World& world, vec3 base, float height)
{
    constexpr float RADIUS = 20;
    const Box footprint = Box{base, base}.Grown(RADIUS + 6);
    const auto slab = [&](float bottom, float top) {
        return Box{{footprint.mins.x, footprint.mins.y, base.z + bottom},
                   {footprint.maxs.x, footprint.maxs.y, base.z + top}};
    };
    AddBlock(world.main, Material("paving"), slab(0, 12));
    AddBlock(world.main, Material("paving"), slab(height - 12, height));
    world.main.surfaces.push_back(Cylinder(Material("marble"), base + vec3(0, 0, 12), RADIUS, height - 24, {2, 1}));

    // Within the cylinder, or its own light map would lie in this shadow.
    world.main.brushes.push_back({Material("marble"), slab(0, height).Grown(-12)});
}

// Takes the point where the lamp meets the ceiling. The block hangs 6 below it, the flare 10 below
// it and the light 46 below it, so that the light is outside the lamp's own block.
void AddLamp(World& world, vec3 ceiling, vec3 color, float range)
{
    const vec3 center = ceiling - vec3(0, 0, 6);
    AddBlock(world.main, Material("lamp"), {center - vec3(24, 24, 0), ceiling + vec3(24, 24, 0)}, 0);
    world.main.surfaces.push_back(Flare("flareShader", center - vec3(0, 0, 4), {0, 0, -1}, vec3(0.25f)));
    world.lights.push_back({center - vec3(0, 0, 40), color, range, 20});
}

// The pedestal is part of the world; the client module draws the arm on it.
void AddArm(World& world, vec3 floor, int angle, const char* model, const char* animation)
{
    const Box pedestal{floor - vec3(24, 24, 0), floor + vec3(24, 24, 24)};
    AddBlock(world.main, Material("plate"), pedestal);
    // The origin is the middle of the pedestal's top, 24 above the floor given.
    world.entities.push_back({{"classname", "misc_model"},
                              {"origin", ToText(pedestal.Flattened(TOP).Center())},
                              {"angle", std::to_string(angle)},
                              {"model", model},
                              {"animation", animation}});
}

// Two patches that share an edge. The first bends more and is cut more finely, so the renderer has to stitch them.
void AddMound(World& world)
{
    // Gives three rows of three control points, 64 apart. The sides stay at z 1 and only the
    // middle column rises, by the ridge of that row.
    const auto add = [&world](float firstY, vec3 ridge) {
        std::vector<vec3> points;
        for (int row = 0; row < 3; row++) {
            const float y = firstY + 64.0f * static_cast<float>(row);
            points.insert(points.end(), {{0, y, 1}, {64, y, 1 + ridge[row]}, {128, y, 1}});
        }
        world.main.surfaces.push_back(Patch(Material("turf"), 3, points));
    };
    // Both patches have a ridge of 6 in the row at y -128. The shared edge needs the same points
    // in both, or a gap would open between them.
    add(-256, {24, 15, 6});
    add(-128, {6, 6, 6});

    // The kerbs frame the mound and cover its open ends. A curve rises only half as far as its
    // middle control point, so the southern end reaches z 13 behind a kerb of 16, and the northern
    // end z 4 behind one of 6.
    for (const Box& kerb : {Box{{-8, -272, 0}, {136, -256, 16}}, Box{{-8, 0, 0}, {136, 8, 6}},
                            Box{{-8, -256, 0}, {0, 0, 6}}, Box{{128, -256, 0}, {136, 0, 6}}}) {
        AddBlock(world.main, Material("slate"), kerb);
    }
}

void AddGrass(World& world)
{
    std::vector<Surface> tufts;
    for (int i = 0; i < 48; i++) {
        // The second coordinate keeps the three draws for a tuft apart. For draws from 0 to 1, x
        // runs from 16 to 112; as a tuft reaches 16 to either side, it stays over the mound, which
        // is 128 wide.
        const vec3 root(16 + 96 * Random({i, 0}, 1), -240 + 224 * Random({i, 1}, 1), 2);
        const float angle = glm::two_pi<float>() * Random({i, 2}, 1);
        const vec3 right = 32.0f * vec3(std::cos(angle), std::sin(angle), 0);
        // The panel starts at its top left corner, so the tuft is centred on its root and its
        // lower edge is at the root's height.
        Surface tuft = Panel(Material("grass"), root - right * 0.5f + vec3(0, 0, 28), right, {0, 0, -28});
        for (drawVert_t& vertex : tuft.vertices) {
            vertex.normal = {0, 0, 1}; // lit like the ground, whichever way it is turned
        }
        tufts.push_back(tuft);
    }
    // All tufts go into a single surface, not one surface each.
    world.main.surfaces.push_back(Soup(tufts, WorldFile::SurfaceKind::Foliage));
}

// It hangs on the east wall, in strips so that it can wave.
void AddBanner(World& world, float y)
{
    constexpr int STRIPS = 8;
    constexpr float HEIGHT = 128;
    std::vector<Surface> strips;
    for (int i = 0; i < STRIPS; i++) {
        // Each strip is 16 high, and the tops go from 196 down to 84, so the banner ends at 68.
        const float top = 196 - HEIGHT * static_cast<float>(i) / STRIPS;
        Surface strip =
            Panel(Material("banner"), {COURTYARD.maxs.x - 8, y + 32, top}, {0, -64, 0}, {0, 0, -HEIGHT / STRIPS});
        for (drawVert_t& vertex : strip.vertices) {
            // Squeezes the strip's own 0 to 1 into its share of the whole picture: strip 3 covers
            // 0.375 to 0.5. Without this each strip would show the whole banner.
            vertex.texCoords.y = (static_cast<float>(i) + vertex.texCoords.y) / STRIPS;
        }
        strips.push_back(strip);
    }
    world.main.surfaces.push_back(Soup(strips, WorldFile::SurfaceKind::Face));
}

// A polished drum in the open, with the sky to reflect.
void AddDrum(World& world, vec3 floor)
{
    constexpr float RADIUS = 24;
    constexpr float HEIGHT = 56;
    const Box body{floor - vec3(RADIUS, RADIUS, 0), floor + vec3(RADIUS, RADIUS, HEIGHT)};
    world.main.surfaces.push_back(Cylinder(Material("chrome"), floor, RADIUS, HEIGHT));
    // The solid box has a half-width of 16, which puts its corners 22.6 from the axis, within the
    // round side of radius 24.
    world.main.brushes.push_back({Material("chrome"), body.Grown(-8)});
    // A square lid, 6 thick, closes the open top of the cylinder.
    AddBlock(world.main, Material("slate"), {body.mins + vec3(0, 0, HEIGHT), body.maxs + vec3(0, 0, 6)});
}

void FurnishCourtyard(World& world)
{
    // A colonnade along the north wall.
    for (const float x : {-400.0f, -240.0f, -80.0f, 80.0f}) {
        AddColumn(world, {x, 320, 0}, 168);
    }
    // The beam rests on the columns, so its underside at 168 must match their height above.
    AddBlock(world.main, Material("masonry"), {{-448, 288, 168}, {128, 384, 192}});

    // A terrace in the south-west corner, with a ramp.
    AddBlock(world.main, Material("masonry"), {{-512, -384, 0}, {-352, -224, 64}});
    // The ramp climbs westward over 160 units and meets the terrace at x -352, at the same height
    // of 64.
    AddWedge(world.main, Material("slate"), {{-352, -384, 0}, {-192, -288, 64}}, WEST);

    // The second crate stands on the first, so its underside is at 64, the top of the first.
    for (const Box& crate :
         {Box{{176, 24, 0}, {240, 88, 64}}, Box{{184, 32, 64}, {232, 80, 112}}, Box{{128, 56, 0}, {160, 88, 32}}}) {
        AddBlock(world.main, Material("crate"), crate, 0);
    }
    AddArm(world, {48, 96, 0}, 300, "models/arm.iqm", "models/arm.iqm:work");
    world.entities.push_back({{"classname", "misc_drone"}, {"origin", "-140 20 130"}, {"radius", "110"}});
    AddDrum(world, {-240, 208, 0});
    AddMound(world);
    AddGrass(world);
    AddBanner(world, -64);
    AddBanner(world, -224);
    // A single face whose material carries the no-draw flag set in DescribeMaterials.
    world.main.surfaces.push_back(Soup(std::vector{BoxSide(Material("nodraw"), {{-64, -64, 64}, {0, 0, 128}}, WEST)}));

    world.daylight = {PROVING_SUN, {0.85f, 0.74f, 0.56f}, {0.26f, 0.32f, 0.42f}};
    // This light takes its direction from the same constant as the daylight above, so the two
    // agree when the sun is moved.
    world.entities.push_back({{"classname", "light"},
                              {"origin", "-128 0 200"},
                              {"parallel", "1"},
                              {"light_center", ToText(PROVING_SUN * 100.0f)},
                              {"light_radius", "600 600 600"},
                              {"_color", "0.5 0.45 0.35"},
                              {"noradiosity", "1"}});
    AddSpawnPoint(world, {-400, -96, 0}, 20);
    AddSpawnPoint(world, {-96, 160, 0}, 220);
    AddSpawnPoint(world, {-128, -224, 0}, 60);
    AddSpawnPoint(world, {-400, 160, 0}, 350);
}

void AddMirror(World& world)
{
    const Box frame{{536, HALL.maxs.y - 4, 0}, {744, HALL.maxs.y, 152}};
    AddBlock(world.main, Material("lit_panel"), frame);
    // The mirror lies 1 unit in front of the frame, which keeps the two from sharing a plane. Its
    // size of 192 by 136 leaves a rim of 8 all round the frame of 208 by 152, so it has to change
    // with the frame.
    const vec3 topLeft(frame.mins.x + 8, frame.mins.y - 1, frame.maxs.z - 8);
    world.main.surfaces.push_back(Panel(Material("mirror"), topLeft, {192, 0, 0}, {0, 0, -136}));
    world.entities.push_back({{"classname", "misc_mirror"}, {"origin", ToText(frame.Center() - vec3(0, 16, 0))}});
}

void FurnishHall(World& world)
{
    // A pillar from floor to ceiling in the middle of the hall. The two lights that follow are 48
    // from its western and eastern faces.
    AddBlock(world.main, Material("lit_panel"), {{608, -128, 0}, {672, 128, HALL.maxs.z}});
    for (const float x : {560.0f, 720.0f}) {
        world.lights.push_back({{x, 0, 64}, {0.1f, 0.45f, 0.6f}, 220, 32});
    }
    // The positions are on the floor plan only; the height of the room is added below, so the
    // lamps follow the ceiling.
    for (const vec3 position : {vec3(448, -176, 0), vec3(448, 176, 0), vec3(832, -176, 0), vec3(832, 176, 0)}) {
        AddLamp(world, position + vec3(0, 0, HALL.maxs.z), {1.25f, 1.15f, 1.0f}, 560);
    }
    AddMirror(world);
    // The same arm as in the courtyard, but from MD5 files. Here the animation is a file of its
    // own, while the IQM animation is named after a colon.
    AddArm(world, {896, 64, 0}, 180, "models/arm.md5mesh", "models/arm_work.md5anim");
    world.entities.push_back(
        {{"classname", "misc_wisp"}, {"origin", "640 0 56"}, {"radius", "190"}, {"_color", "1 0.6 0.25"}});

    // A beam of energy behind a grating.
    const Box cage{{336, -304, 16}, {416, -224, 208}};
    // The blocks below and above the cage reach 8 beyond it on every side and close its bottom and
    // top, so the grating is needed on the four sides only.
    AddBlock(world.main, Material("lit_panel"), {{328, -312, 0}, {424, -216, cage.mins.z}});
    AddBlock(world.main, Material("lit_panel"), {{328, -312, cage.maxs.z}, {424, -216, HALL.maxs.z}});
    // The beam of radius 24 stands inside a haze of radius 34, and both fit in the cage, which is
    // 40 from its axis to each side.
    world.main.surfaces.push_back(Cylinder(Material("energy"), cage.Flattened(BOTTOM).Center(), 24, cage.Size().z));
    world.main.surfaces.push_back(Cylinder(Material("haze"), cage.Flattened(BOTTOM).Center(), 34, cage.Size().z));
    for (const Side side : {WEST, EAST, SOUTH, NORTH}) {
        world.main.surfaces.push_back(ProjectTexture(BoxSide(Material("grating"), cage, side)));
    }
    world.lights.push_back({cage.Center(), {0.2f, 0.7f, 0.9f}, 260, 20});
    world.entities.push_back({{"classname", "target_speaker"}, {"origin", ToText(cage.Center())}});

    AddBlock(world.submodels.emplace_back(), Material("door"), DOOR, 0);
    // "*1" is the first submodel, since 0 stands for the world itself. A submodel added before the
    // door would shift this number.
    world.entities.push_back({{"classname", "func_door"}, {"model", "*1"}});
    world.lights.push_back({{930, -224, 110}, {0.7f, 0.5f, 0.25f}, 220});
    world.entities.push_back({{"classname", "light"},
                              {"origin", "480 0 120"},
                              {"light_radius", "400 400 400"},
                              {"_color", "0.8 0.6 0.4"},
                              {"noradiosity", "1"}});
}

// A six-sided spike.
void AddCrystal(World& world, vec3 base, vec3 tip, float radius)
{
    // A point at the fraction `along` of the axis, moved sideways by `width`. The offset is level
    // even if the crystal leans, so its rings are not tilted.
    const auto corner = [&](int i, float along, float width) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / 6;
        return glm::mix(base, tip, along) + width * vec3(std::cos(angle), std::sin(angle), 0);
    };
    std::vector<Surface> faces;
    for (int i = 0; i < 6; i++) {
        // The crystal is widest at three quarters of its length and narrows to 0.6 of the radius
        // at its base. One with radius 24 and height 220 is widest at 165 and has a base radius of
        // 14.4.
        const vec3 left = corner(i, 0.75f, radius);
        const vec3 right = corner(i + 1, 0.75f, radius);
        // The corners of both polygons go clockwise as seen from outside, like the triangles of a
        // mesh.
        faces.push_back(
            Polygon(Material("crystal"), {left, right, corner(i + 1, 0, radius * 0.6f), corner(i, 0, radius * 0.6f)}));
        faces.push_back(Polygon(Material("crystal"), {tip, right, left}));
    }
    world.main.surfaces.push_back(Soup(faces));
}

void FurnishVault(World& world)
{
    // The ramp climbs westward from the bottom of the pit to the vault's floor and is 80 wide, so
    // it takes up only part of the pit.
    AddWedge(world.main, Material("slate"), {FOG_PIT.mins, {1408, -240, 0}}, WEST);
    // The fog ends 8 below the rim. The volume and the surface drawn on top of it use the same box
    // and must stay together.
    const Box fog{FOG_PIT.mins, FOG_PIT.maxs - vec3(0, 0, 8)};
    world.fogs.push_back({Material("fog"), fog});
    world.main.surfaces.push_back(BoxSide(Material("fog"), fog, TOP));

    // The crystals are rooted on the pit's floor at z -96, so the tallest, at 220, ends 124 above
    // the floor of the vault. The other two start beside it and lean away.
    const vec3 roots(1500, -160, FOG_PIT.mins.z);
    AddCrystal(world, roots, roots + vec3(0, 0, 220), 24);
    AddCrystal(world, roots + vec3(-24, 16, 0), roots + vec3(-70, 40, 150), 16);
    AddCrystal(world, roots + vec3(16, -24, 0), roots + vec3(44, -76, 165), 18);
    world.lights.push_back({roots + vec3(-60, -30, 150), {0.7f, 0.4f, 1.0f}, 420, 24});

    const Box water{POOL.mins, POOL.maxs - vec3(0, 0, 4)};
    // The brush makes the volume count as water, through the contents of its material; the surface
    // after it is what is seen. Both end 4 below the rim.
    world.main.brushes.push_back({Material("water"), water});
    world.main.surfaces.push_back(ProjectTexture(BoxSide(Material("water"), water, TOP)));

    // These columns take the full height of the vault. Their slabs reach 26 from the middle, which
    // keeps them clear of the pool: the western ones end at x 1186 and the pool starts at 1216.
    for (const vec3 base : {vec3(1160, 340, 0), vec3(1592, 340, 0), vec3(1160, 32, 0), vec3(1592, 32, 0)}) {
        AddColumn(world, base, VAULT.maxs.z);
    }
    world.entities.push_back({{"classname", "misc_drone"},
                              {"origin", "1376 192 110"},
                              {"radius", "80"},
                              {"skin", "models/drone_blue.skin"}});
    // The first lamp hangs over the middle of the pool, and the second is in line with the middle
    // of the door, at y -224.
    AddLamp(world, {1376, 192, VAULT.maxs.z}, {1.3f, 1.3f, 1.25f}, 620);
    AddLamp(world, {1120, -224, VAULT.maxs.z}, {1.3f, 1.0f, 0.65f}, 520);
    // The target, right and up vectors make this a projected light that shines straight down. The
    // target is at z -60, below the floor, so the beam reaches the ground.
    world.entities.push_back({{"classname", "light"},
                              {"origin", "1100 200 200"},
                              {"light_target", "0 0 -260"},
                              {"light_right", "120 0 0"},
                              {"light_up", "0 120 0"},
                              {"noradiosity", "1"}});
}

} // namespace

World ProvingWorld()
{
    World world;
    world.worldspawn.emplace_back("message", "Proving Ground");
    world.ambient = {0.25f, 0.25f, 0.27f};
    world.occlusionDistance = 96;
    world.lightmapTexelSize = 8;
    world.gridSize = {64, 64, 64};

    // The materials and cells are in place before the rooms are furnished. The submodel number
    // used in FurnishHall counts on no earlier step adding a submodel.
    DescribeMaterials(world);
    LayOutCells(world);
    FurnishCourtyard(world);
    FurnishHall(world);
    FurnishVault(world);
    return world;
}

} // namespace Content
