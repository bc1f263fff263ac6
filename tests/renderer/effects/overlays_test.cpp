// The debug overlays and the debug-draw stream. The fixture fails a test on any OpenGL error.
#include "support/scene_test.h"

#include <limits>

using namespace Support;

namespace {

// Draws one busy scene with a debug overlay on and off and compares the pictures, then feeds
// hand-built debug-draw commands to the renderer and counts the pixels they colour. DrawEverything
// makes the scene the same way each time, which lets a test demand identical pictures once an
// overlay is off again. DebugStream packs the commands into bytes and has to be finished before
// they are sent.
class Overlays : public SceneTest {
protected:
    // A scene with something for every overlay.
    Picture DrawEverything(const refdef_t& camera)
    {
        refEntity_t bound = Entity(RT_MODEL, {100, 40, 20});
        bound.model = re.RE_RegisterModel("models/arm.md5mesh");
        bound.skeleton.scale = 1;

        refEntity_t posed = Entity(RT_SPRITE, {100, -40, 64});
        posed.skeleton = {.type = SK_ABSOLUTE, .numBones = 2, .bounds = {}, .scale = 1, .bones = {}};
        posed.skeleton.bones[0] = {-1, {{1, 0, 0, 0}, {0, 0, 30}, 1}};
        // The leading 30000 is far beyond the two bones of this skeleton, and the drawing has to
        // cope with it.
        posed.skeleton.bones[1] = {30000, {{1, 0, 0, 0}, {0, 30, 0}, 1}};

        const glm::vec3 stain(150, 0, 0);
        // Decals outlast a scene, so without this they would pile up from picture to picture and
        // spoil the comparisons.
        re.RE_ClearDecals();
        return DrawScene(camera, [&] {
            re.RE_AddRefEntityToScene(&bound);
            re.RE_AddRefEntityToScene(&posed);
            re.RE_AddDynamicLightToSceneKd({150, 0, 20}, 40, 1, 1, 1, 1, 0, 0);
            re.RE_ProjectDecal(Material("floor"), 1, &stain, {0, 0, -1, 16}, Color::White, 1000, 0);
        });
    }
};

TEST_F(Overlays, EachDrawsAndLeavesNothingBehind)
{
    // An overlay with a colour must add pixels of it; for the others it is enough that the picture
    // changes.
    const std::pair<const char*, std::optional<Pixel>> overlays[] = {
        {"r_showLightTransforms", BLUE},  {"r_showShadowLod", {}},   {"r_showLightInteractions", WHITE},
        {"r_showEntityTransforms", BLUE}, {"r_showSkeleton", RED},   {"r_showLightScissors", WHITE},
        {"r_showLightGrid", {}},          {"r_showBspNodes", GREEN}, {"r_showDecalProjectors", RED},
    };
    Set("r_dynamicLight", "-1");
    Set("r_staticLight", "1");
    Content::World world = Room();
    world.entities.push_back(
        {{"classname", "light"}, {"origin", "200 -80 64"}, {"light_radius", "90 90 90"}, {"noradiosity", "1"}});
    LoadWorld(world);
    // The first picture is thrown away, so that what happens in a world's first frame stays out of
    // the comparison.
    DrawEverything(Camera());
    const Picture plain = DrawEverything(Camera());

    for (const auto& [cvar, color] : overlays) {
        SCOPED_TRACE(cvar);
        Set(cvar, "1");
        const Picture shown = DrawEverything(Camera());
        EXPECT_GT(shown.CountDifferences(plain), 20);
        if (color) {
            EXPECT_GT(shown.Count(*color), plain.Count(*color));
        }
        // The overlay also has to get through a scene without a world; here just the check for
        // OpenGL errors below judges it.
        DrawEverything(Camera(ROOM_CENTER, EAST, RDF_NOWORLDMODEL));
        Set(cvar, "0");
        EXPECT_EQ(DrawEverything(Camera()).CountDifferences(plain), 0);
        ExpectNoGLErrors();
    }
}

TEST_F(Overlays, ProbeBoxesNeedTheReflectionProgram)
{
    constexpr Pixel NEAREST_MARKER{255, 255, 0};
    LoadWorld(Room());
    Execute("buildcubemaps");
    const refdef_t camera = Camera(ROOM_CENTER - 50.0f * EAST);
    const Picture plain = DrawScene(camera);
    Set("r_showCubeProbes", "1");
    const Picture shown = DrawScene(camera);
    EXPECT_GT(shown.Count(NEAREST_MARKER), 20);
    // As many pixels change as the marker's colour gains, so the overlay draws nothing in another
    // colour.
    EXPECT_EQ(shown.CountDifferences(plain), shown.Count(NEAREST_MARKER) - plain.Count(NEAREST_MARKER)) << "only it";
}

// Builds the byte stream that RE_SendBotDebugDrawCommands reads: an opcode, then its operands,
// with no padding between them.
class DebugStream {
public:
    void Begin(uint8_t mode, float size) { Put(BEGIN), Put(mode), Put(size); }
    void Vertex(glm::vec3 position, Pixel color) { Put(VERTEX), Put(position), Put(color); }
    void End() { Put(END); }

    std::vector<char> Finish()
    {
        Put(END_OF_STREAM);
        return bytes;
    }

private:
    // The values are part of the stream's format. The one-byte type matters as well, since Put
    // writes as many bytes as the value has.
    enum Opcode : uint8_t { BEGIN = 0, END = 1, VERTEX = 3, END_OF_STREAM = 5 };

    // Appends the value's bytes as they lie in memory, so T must be a plain type without pointers.
    // Begin thus writes 1 + 1 + 4 = 6 bytes.
    template <typename T>
    void Put(const T& value)
    {
        const auto* first = reinterpret_cast<const char*>(&value);
        bytes.insert(bytes.end(), first, first + sizeof(T));
    }

    std::vector<char> bytes;
};

TEST_F(Overlays, TheDebugStreamDrawsEveryKindOfPrimitive)
{
    constexpr uint8_t POINTS = 0, LINES = 1, TRIANGLES = 2, QUADS = 3;
    constexpr Pixel YELLOW{255, 255, 0};
    Set("r_debugSurface", "1");
    LoadWorld(Room());

    DebugStream stream;
    stream.Begin(POINTS, 5);
    stream.Vertex({100, 60, 64}, RED);
    stream.End();
    // Lines, triangles and quads get the sizes NaN, -1 and 0, which must not disturb how they are
    // drawn.
    stream.Begin(LINES, std::numeric_limits<float>::quiet_NaN());
    stream.Vertex({100, 40, 40}, GREEN);
    stream.Vertex({100, 40, 90}, GREEN);
    stream.End();
    stream.Begin(TRIANGLES, -1);
    for (const glm::vec3 corner : {glm::vec3(100, 20, 54), glm::vec3(100, 10, 74), glm::vec3(100, 0, 54)}) {
        stream.Vertex(corner, BLUE);
    }
    stream.End();

    // More than a batch holds, and only the last quad has an area.
    stream.Begin(QUADS, 0);
    // 5000 quads with all corners in one point draw nothing but fill the batch. The yellow quad
    // appears whole only if the vertices after a full batch still belong together.
    for (int i = 0; i < 20000; ++i) {
        stream.Vertex({100, 0, 0}, WHITE);
    }
    for (const glm::vec2 corner : {glm::vec2(-20, 54), glm::vec2(-20, 74), glm::vec2(-40, 74), glm::vec2(-40, 54)}) {
        stream.Vertex({100, corner}, YELLOW);
    }
    stream.End();

    re.RE_SendBotDebugDrawCommands(stream.Finish());
    const Picture picture = DrawScene(Camera());
    EXPECT_EQ(picture.Count(RED), 5 * 5);
    // At this distance a unit is 1.6 pixels: the line's 50 units make 80, and the 20 units of the
    // triangle and the quad make 32.
    EXPECT_NEAR(picture.Count(GREEN), 80, 2);
    EXPECT_NEAR(picture.Count(BLUE), 32 * 32 / 2, 32);
    EXPECT_EQ(picture.Count(YELLOW), 32 * 32);
}

} // namespace
