// Fuzzes the files that the renderer reads: images, models, animations, material scripts, worlds, fonts, skins and
// lightmaps.
#include "content/model/game_models.h"
#include "fuzz/renderer_fuzz.h"
#include "renderer/image_files/formats.h"
#include "renderer/public/font.h"
#include "renderer/tr_animation/animation.h"
#include "renderer/tr_animation/loading.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_shader/scripts.h"
#include "renderer/tr_skin/skin.h"
#include "renderer/tr_world/hdr_lightmap.h"
#include "renderer/tr_world/load.h"
#include "server/collision/collision_map.h"
#include "server/collision/queries.h"
#include "support/crn_encoder.h"
#include "support/drop.h"
#include "support/shell.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE without including it

#include <jpeglib.h>

namespace {

// Writes each input where the renderer expects a file, or passes it in memory, and then calls the
// loaders that would read it. Several loaders get the same bytes whatever the format, so each also
// meets files that are not its own. Errors by which a loader refuses a file are caught one loader
// at a time, so a refusal does not keep the others from running. RendererFuzz restarts the
// renderer after a set number of inputs, chosen for each test, because most loaders leave
// something in its registries. Worlds and fonts are also drawn, which exercises the data after
// loading.
struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf recovery;
};

bool HeaderIsSmall(jpeg_decompress_struct& codec, JpegErrors& errors, std::string_view file)
{
    constexpr uint64_t MOST_TEXELS = 1 << 20;
    // setjmp returns 0 at first and 1 when the library reports an error, so a refused header
    // counts as small. The codec and the error state belong to the caller, whose frame outlives
    // the jump, and the caller also destroys the codec on both paths.
    if (setjmp(errors.recovery)) {
        return true;
    }
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, Util::AsBytes(file).data(), file.size());
    jpeg_read_header(&codec, TRUE);
    // 1024 x 1024 texels still pass and 1025 x 1024 do not. The product is taken in 64 bits so
    // that it cannot wrap.
    return uint64_t{codec.image_width} * codec.image_height <= MOST_TEXELS;
}

// The decoder fills in what a file lacks, so a large picture is slow whatever the file holds. A file that the library
// refuses early is as welcome as any.
bool JpegIsSmall(std::string_view file)
{
    JpegErrors errors;
    // Zeroed, so that destroying it is valid even if the library fails before it has set the codec
    // up.
    jpeg_decompress_struct codec{};
    codec.err = jpeg_std_error(&errors);
    // The library's own error_exit ends the process, and a replacement must not return. The cast
    // works because the codec's err points to the base part of a JpegErrors.
    errors.error_exit = [](j_common_ptr common) { std::longjmp(static_cast<JpegErrors*>(common->err)->recovery, 1); };
    errors.output_message = [](j_common_ptr) {};
    const bool small = HeaderIsSmall(codec, errors, file);
    jpeg_destroy_decompress(&codec);
    return small;
}

// A loader may refuse a file by a drop or by throwing BadModelFile, and both are accepted. Another
// exception passes through and fails the test.
template <typename Load>
void TryModelFormat(const Load& load)
{
    try {
        Support::DropMessage(load);
    } catch (const BadModelFile&) {
    }
}

// Takes the world by value and adds fog, a light, visibility, a light grid, a triangle soup, a
// cylinder, a flare and a submodel, so that one seed has data in many kinds of lump for mutations
// to hit.
std::string WorldWithEveryKindOfSurface(Content::World world)
{
    world.lightmapTexelSize = 128;
    world.gridSize = {256, 256, 128};
    world.visibleClusters = {{0}};
    world.fogs = {{"fog", {{-64, -64, 0}, {64, 64, 32}}}};
    world.entities = {{{"classname", "light"}, {"origin", "0 0 90"}, {"light", "200"}}};
    const Content::Surface panel = Content::Panel("wall", {90, 9, 70}, {0, -18, 0}, {0, 0, -18});
    world.main.surfaces.push_back(Content::Soup({&panel, 1}));
    world.main.surfaces.push_back(Content::Cylinder("wall", {100, 50, 0}, 16, 64));
    world.main.surfaces.push_back(Content::Flare("wall", {100, 0, 90}, {-1, 0, 0}, {1, 1, 1}));
    Content::AddBlock(world.submodels.emplace_back(), "wall", {{-8, -8, 0}, {8, 8, 16}});

    Content::WorldLumps lumps = Content::Compile(world);
    lumps.lightmaps.clear(); // they would draw nearly all mutations
    return lumps.Bytes();
}

} // namespace

TEST_F(RendererFuzz, Images)
{
    const Support::ScratchDirectory directory;
    directory.Write("a.tga", Support::Picture::Filled(8, 8, Support::RED).Tga());
    Fuzz::Inputs seeds = {directory.Read("a.tga")};
    // Each text ends with the name of a format, and ":out" is appended to it. The output has no
    // extension, so this prefix is what tells ImageMagick the format, as in "png:out".
    for (const std::string options : {"-compress RLE tga", "png", "-interlace PNG png48", "jpg", "-interlace JPEG jpg",
                                      "webp", "dds", "-define dds:compression=none dds"}) {
        Support::Shell("cd " + directory.Path() + " && convert a.tga -strip -type TrueColor " + options + ":out");
        seeds.push_back(directory.Read("out"));
    }
    for (const crn::Format format : {crn::Format{0}, crn::Format{2}}) {
        seeds.push_back(Support::CrnTexture::Random(format, 8, 8, 1, 2).Encode());
    }
    // A KTX header for one RGBA texel, with one face and one mip level. The 4 is the byte size of
    // the image, and -1 is the texel itself with all bits set.
    seeds.push_back("\xABKTX 11\xBB\r\n\x1A\n" + Fuzz::BytesOf(0x04030201, GL_UNSIGNED_BYTE, 1, GL_RGBA, GL_RGBA8,
                                                               GL_RGBA, 1, 1, 0, 0, 1, 1, 0, 4, -1));

    AddWritableFiles({{"image", ""}});
    Run(seeds, 100000, [&](std::string_view input) {
        constexpr size_t CRN_HEADER_SIZE = 74;
        std::string file(input);
        // Only an input that starts as a CRN file and holds a whole header is sealed; a shorter
        // one goes to the readers as it is.
        if (file.starts_with("Hx") && file.size() >= CRN_HEADER_SIZE) {
            Support::SealCrn(file);
        }
        Write("image", file);
        for (const imageReader_t read : {LoadTGA, LoadPNG, LoadWEBP, LoadDDS, LoadCRN, LoadKTX}) {
            Support::DropMessage([&] { read("image", OPAQUE_ALPHA); });
        }
        // The check reads the input and not the sealed copy. The two differ only in files that
        // start with "Hx", which are no JPEG files.
        if (JpegIsSmall(input)) {
            Support::DropMessage([&] { LoadJPG("image", OPAQUE_ALPHA); });
        }
    });
}

TEST_F(RendererFuzz, Models)
{
    Content::SkeletalModel arm = Content::Arm();
    // One mesh and at most two frames per animation keep the seeds short, so more of the mutations
    // fall on headers and counts than on repeated data.
    arm.meshes.resize(1);
    for (Content::SkeletalModel::Animation& animation : arm.animations) {
        animation.frames.resize(std::min<size_t>(animation.frames.size(), 2));
    }
    std::vector<Content::AnimationFrame> drone = Content::Drone(3);
    drone.resize(2);

    const Fuzz::Inputs seeds = {Content::Md3Bytes(drone), Content::IqmBytes(arm), Content::Md5MeshText(arm),
                                Content::Md5AnimationText(arm, arm.animations[0])};
    Run(seeds, 5000, [](std::string_view input) {
        // The MD5 loaders take a C string, and a string_view promises no terminator. A zero byte
        // inside the input ends the text early for them.
        const std::string text(input);
        TryModelFormat([&] { R_LoadMD3(Util::AsBytes(input), "fuzz"); });
        TryModelFormat([&] { R_LoadIQModel(Util::AsBytes(input), "fuzz"); });
        TryModelFormat([&] { R_LoadMD5(text.c_str(), "fuzz"); });
        TryModelFormat([&] { R_LoadMD5Anim(text.c_str(), "fuzz"); });
    });
}

// An input is the body of a material, and may go on with other definitions.
TEST_F(RendererFuzz, Materials)
{
    Fuzz::Inputs seeds = {"{ deformVertexes wave 9 sin 0 1 0 1\n { map wall\n red t[time * 2] % 3\n if parm0 > 1\n"
                          "tcMod turb 0 1 0 1\n } }\ntable t { snap clamp { 0, 1 } }"};
    for (const char* path : {"game/maps/proving/scripts/proving.shader", "game/data/scripts/engine.shader"}) {
        const std::string script = Fuzz::SourceFile(path);
        // Cuts each block from the newline before its opening brace to its closing brace at the
        // start of a line. In "a\n{\nx\n}" start is 1 and the end is found at 5, so 5 + 2 - 1 = 6
        // characters are taken.
        for (size_t start = 0; (start = script.find("\n{", start)) != std::string::npos; start++) {
            seeds.push_back(script.substr(start, script.find("\n}", start) + 2 - start));
        }
    }

    AddWritableFiles({{"scripts/fuzz.shader", ""}});
    Run(seeds, 1300, [&](std::string_view input) {
        // Run has already raised inputCount, so the first name is fuzz1. A new name for each input
        // keeps the lookup from finding an earlier material, and 1300 inputs with three types make
        // up to 3900 lookups between restarts.
        const std::string name = "fuzz" + std::to_string(inputCount);
        Write("scripts/fuzz.shader", name + '\n' + std::string(input));
        // The scripts have to be scanned again, or the lookups below would not see the text just
        // written.
        ScanAndLoadShaderFiles();
        for (const shaderType_t type : {shaderType_t::Picture, shaderType_t::World, shaderType_t::Light}) {
            R_FindShader(name, type);
        }
    });
}

TEST_F(RendererFuzz, Worlds)
{
    // Defines the material that the seed world's fog volume names.
    AddScript("fog { fogParms ( 1 1 1 ) 100\n }");
    AddWritableFiles({{"maps/fuzz.bsp", ""}});
    Run({WorldWithEveryKindOfSurface(Room())}, 50, [&](std::string_view input) {
        // The queries share the guard with the load, so they are skipped when the map is refused.
        Support::DropMessage([&] {
            CM_LoadMapFromMemory("fuzz", Util::AsBytes(input));
            CM_PointContents(ROOM_CENTER, 0);
            CM_ClusterVisibility(CM_ClusterOfLeaf(CM_LeafOfPoint(ROOM_CENTER)));
        });
        // Outside the guard, so that the collision map is cleared even after a drop.
        CM_ClearMap();
        Write("maps/fuzz.bsp", input);
        // A restart for every world would take most of the time.
        tr.worldMapLoaded = false;
        // The flag and the pointer are reset together, so the renderer takes the next map as its
        // first.
        tr.world = nullptr;
        re.RE_LoadWorldMap("maps/fuzz.bsp");
        DrawScene(Camera());
    });
}

// An input is an outline font, and may go on with a glyph file for the same font at another size.
TEST_F(RendererFuzz, Fonts)
{
    // Just one size has a glyph file: 17 matches fuzz_17.dat, while 16 has none and has to be
    // drawn from the outline.
    constexpr int OUTLINE_SIZE = 16, GLYPH_FILE_SIZE = 17;
    glyphInfo_t glyph{};
    glyph.height = glyph.cellHeight = 12;
    glyph.pitch = glyph.cellWidth = 8;
    glyph.top = 10;
    glyph.advance = 9;
    glyph.s1 = glyph.t1 = 1;
    // This copies no terminator; the name ends because the glyph was zeroed above.
    std::ranges::copy(std::string_view("$whiteimage"), glyph.materialName);
    std::string glyphFile;
    for (int i = 0; i < GLYPHS_PER_CHUNK; i++) {
        glyphFile += Fuzz::BytesOf(glyph);
    }
    glyphFile += Fuzz::BytesOf(0.5f) + "fuzz";
    const Fuzz::Inputs seeds = {Fuzz::Join({Support::Shell("cat " HALVANE_SEED_FONT), glyphFile})};

    // A glyph file is named after the font's path without its extension.
    const std::string glyphPath = "fonts/fonts/fuzz_" + std::to_string(GLYPH_FILE_SIZE) + ".dat";
    AddWritableFiles({{"fonts/fuzz.ttf", ""}, {glyphPath, ""}});
    Run(seeds, 500, [&](std::string_view input) {
        const Fuzz::Inputs parts = Fuzz::Split(input);
        // A missing part is written as an empty file, or the previous input's font or glyphs would
        // be loaded again.
        Write("fonts/fuzz.ttf", parts.empty() ? "" : parts[0]);
        Write(glyphPath, parts.size() > 1 ? parts[1] : "");
        for (const int pointSize : {OUTLINE_SIZE, GLYPH_FILE_SIZE}) {
            fontInfo_t* font = re.RE_RegisterFont("fonts/fuzz.ttf", nullptr, pointSize);
            // A refused font at one size does not keep the other size from being tried.
            if (!font) {
                continue;
            }
            re.RE_BeginFrame();
            // Covers an ASCII letter, zero, Latin-1, Cyrillic, a symbol, a character beyond 16
            // bits and the last code point of Unicode, so glyphs from distant chunks are looked
            // up.
            for (const int codePoint : {0x41, 0, 0xE9, 0x416, 0x263A, 0x1F600, 0x10FFFF}) {
                glyphInfo_t drawn;
                re.RE_GlyphChar(font, codePoint, &drawn);
                re.RE_StretchPic(10, 10, drawn.cellWidth, drawn.cellHeight, drawn.s0, drawn.t0, drawn.s1, drawn.t1,
                                 drawn.material);
            }
            re.RE_EndFrame(nullptr, nullptr);
            // The next input uses the same path and sizes, so the font must leave the registry for
            // the new file to be read.
            re.RE_UnregisterFont(font);
        }
    });
}

TEST_F(RendererFuzz, Skins)
{
    // Holds an empty material, a quoted name with a space, both kinds of comment and a built-in
    // image, so the mutations start from each form of the syntax.
    const Fuzz::Inputs seeds = {"tag_head,\nbody,models/players/body.tga\nhead , \"gfx/2d/a b\"\n"
                                "md3_lower,models/lower.md3\n/* x */ // y\nlegs,$whiteimage\n"};
    AddWritableFiles({{"models/fuzz.skin", ""}});
    Run(seeds, 2000, [&](std::string_view input) {
        Write("models/fuzz.skin", input);
        // The registry keeps every skin by its name until the renderer restarts.
        R_InitSkins();
        re.RE_RegisterSkin("models/fuzz.skin");
    });
}

TEST_F(RendererFuzz, Lightmaps)
{
    // Two texels of three floats each, 24 bytes, to match the header's height of 2 and width of 1.
    // The second one has a negative and a huge component.
    const std::string pixels = Fuzz::BytesOf(glm::vec3(255, 127, 0), glm::vec3(100, -1, 1e30f));
    const Fuzz::Inputs seeds = {"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 1\n" + pixels};
    AddWritableFiles({{"maps/fuzz/lm_0000.hdr", ""}});
    Run(seeds, 100000, [&](std::string_view input) {
        Write("maps/fuzz/lm_0000.hdr", input);
        Support::DropMessage([] { R_LoadHdrLightmap("maps/fuzz/lm_0000.hdr"); });
    });
}
