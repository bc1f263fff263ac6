// Reads the navigation debug drawing that the client game module sends, and draws it.
#include "renderer/tr_main/debug_stream.h"

#include "core/byte_reader.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "renderer/tr_backend/debug/debug_draw.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"

namespace {

enum class Opcode : uint8_t {
    Begin,          // mode byte, size
    End,            // draws the batch
    DepthMask,      // byte; bit 0 turns depth writes on
    Vertex,         // position, colour bytes
    TexturedVertex, // position, colour bytes, s, t
    EndOfStream,
};

std::vector<char> botDebugDrawCommands;

class StreamDrawer {
public:
    explicit StreamDrawer(const std::vector<char>& stream) : reader(std::string_view(stream.data(), stream.size())) {}

    // False when it stopped at a record that makes no sense.
    bool DrawRecords()
    {
        for (auto opcode = reader.Read<Opcode>(); opcode != Opcode::EndOfStream; opcode = reader.Read<Opcode>()) {
            if (!DrawRecord(opcode)) {
                return false;
            }
        }
        return true;
    }

    // The rest of the frame must find neither the vertices of an unfinished batch nor the stream's depth mask.
    void CleanUp()
    {
        Tess_Clear();
        EndBatch();
        GL_SetDepthMask(glState.stateWord & GLS_DEPTH_WRITE);
    }

private:
    bool DrawRecord(Opcode opcode)
    {
        switch (opcode) {
        case Opcode::Begin: {
            const auto mode = reader.Read<debugDrawMode_t>();
            BeginBatch(mode, reader.Read<float>());
            return true;
        }
        case Opcode::End:
            EndBatch();
            return true;
        case Opcode::DepthMask:
            GL_SetDepthMask(reader.Read<uint8_t>() & 1);
            return true;
        case Opcode::Vertex:
        case Opcode::TexturedVertex:
            return AddVertex(opcode == Opcode::TexturedVertex);
        default:
            return false;
        }
    }

    void BeginBatch(debugDrawMode_t mode, float size)
    {
        EndBatch();
        DebugDrawBegin(mode, size);

        // An unknown mode keeps the limit of the last known one, if there has been any.
        batchOpen = maxDebugVerts > 0;
    }

    void EndBatch()
    {
        if (std::exchange(batchOpen, false)) {
            DebugDrawEnd();
        }
    }

    bool AddVertex(bool textured)
    {
        tessVertex_t vertex{};
        vertex.xyz = reader.Read<glm::vec3>();
        vertex.color = reader.Read<glm::u8vec4>();
        if (textured) {
            const auto texCoords = reader.Read<glm::vec2>();
            vertex.texCoords = floatToHalf(texCoords.s, texCoords.t, 0, 0);
        }
        if (!batchOpen) {
            return false;
        }
        if (static_cast<int>(tess.numVertexes) >= maxDebugVerts) {
            BeginBatch(currentDebugDrawMode, currentDebugSize);
        }
        tess.indexes[tess.numIndexes++] = tess.numVertexes;
        tess.verts[tess.numVertexes++] = vertex;
        return true;
    }

    Util::ByteReader reader;
    bool batchOpen = false;
};

} // namespace

void RE_SendBotDebugDrawCommands(std::vector<char> stream)
{
    botDebugDrawCommands = std::move(stream);
}

void R_DrawDebugStream()
{
    R_FinishPendingCommands();
    GL_BindNullProgram();
    GL_BindToUnit(0, tr.whiteImage);
    GL_Cull(CULL_FRONT_SIDED);
    GL_State(GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA);
    if (botDebugDrawCommands.empty()) {
        return;
    }

    const std::vector<char> stream = std::exchange(botDebugDrawCommands, {});
    StreamDrawer drawer(stream);
    const Util::ScopeGuard cleanUp([&] { drawer.CleanUp(); });
    try {
        if (!drawer.DrawRecords()) {
            Log::Warn("malformed bot debug draw commands");
        }
    } catch (const Util::OutOfBounds&) {
        Sys::Drop("IPC: Unexpected end of message");
    }
}
