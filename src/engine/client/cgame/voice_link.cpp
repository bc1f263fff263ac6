// Writes the player's place into the shared memory of the voice application Mumble.
#include "client/cgame/voice_link.h"

#include "client/cvars.h"
#include "client/state.h"
#include "core/geometry/angles.h"
#include "core/log/log.h"
#include "vm/ipc/descriptor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shares the player's position and view directions with another process through mapped memory.
// Opening maps the record, clears it and writes the name; each update then derives a placement
// from the current snapshot and stores it. Closing unmaps the record. The three calls share one
// pointer, which is null while no link exists.
constexpr uint32_t LINK_VERSION = 2;
constexpr std::u32string_view LINK_NAME = U"Vostrel";
constexpr int PRINT_UPDATES = 2; // a value of "cl_useMumble"

// In metres, with Y up.
struct Placement {
    glm::vec3 position;
    glm::vec3 front;
    glm::vec3 top;
};

// Another process reads these bytes, so the order and sizes of the fields are fixed.
struct LinkRecord {
    uint32_t version;
    uint32_t tick;
    Placement avatar;
    char32_t name[256];
    Placement camera;
    char32_t identity[256];
    uint32_t contextLength;
    uint8_t context[256];
    char32_t description[2048];
};
// Nothing is padded: 4 + 4 + 36 puts the name at 44, and its 1024 bytes put the camera at 1068.
static_assert(sizeof(LinkRecord) == 10580);
static_assert(offsetof(LinkRecord, name) == 44 && offsetof(LinkRecord, camera) == 1068);

LinkRecord* lm = nullptr;

LinkRecord* MapLink()
{
    // Without O_CREAT this opens only an object that already exists.
    const IPC::Handle object(shm_open(Str::Format("/MumbleLink.%d", getuid()).c_str(), O_RDWR, S_IRUSR | S_IWUSR));

    // Touching the mapping beyond the end of a shorter object would be a bus error.
    struct stat status;
    if (fstat(object.Get(), &status) != 0 || status.st_size < static_cast<off_t>(sizeof(LinkRecord))) {
        return nullptr;
    }
    void* mapping = mmap(nullptr, sizeof(LinkRecord), PROT_READ | PROT_WRITE, MAP_SHARED, object.Get(), 0);
    return mapping != MAP_FAILED ? static_cast<LinkRecord*>(mapping) : nullptr;
}

Placement PlayerPlacement()
{
    // Swaps Y and Z, so (1, 2, 3) becomes (1, 3, 2). Only the position is scaled, as the axes are
    // mere directions.
    const auto yUp = [](const glm::vec3& v) { return glm::vec3(v.x, v.z, v.y); };
    const glm::mat3 axes = AxesFromAngles(cl.snap.ps.viewAngles);
    return {yUp(cl.snap.ps.origin * cl_mumbleScale->value), yUp(axes[AXIS_FORWARD]), yUp(axes[AXIS_UP])};
}

uint32_t WallClockMilliseconds()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

void CL_OpenVoiceLink()
{
    if (!cl_useMumble->integer || lm) {
        return;
    }
    lm = MapLink();
    if (!lm) {
        Log::Notice("Mumble: Linking to Mumble application failed");
        return;
    }
    *lm = {};
    // No terminator is copied; the clearing above has left zeros behind the name.
    std::copy(LINK_NAME.begin(), LINK_NAME.end(), lm->name);
    Log::Notice("Mumble: Linking to Mumble application okay");
}

void CL_UpdateVoiceLink()
{
    if (!cl_useMumble->integer) {
        return;
    }
    const Placement player = PlayerPlacement();
    // Prints even when no link could be opened.
    if (cl_useMumble->integer >= PRINT_UPDATES) {
        const auto text = [](const glm::vec3& v) { return Str::Format("%f %f %f", v.x, v.y, v.z); };
        std::fprintf(stderr, "%s, %s, %s\n", text(player.position).c_str(), text(player.front).c_str(),
                     text(player.top).c_str());
    }
    if (lm) {
        lm->avatar = player;
        lm->camera = player;
        lm->version = LINK_VERSION;
        lm->tick = WallClockMilliseconds();
    }
}

void CL_CloseVoiceLink()
{
    if (cl_useMumble->integer && lm) {
        Log::Notice("Mumble: Unlinking from Mumble application");
        // Resetting the pointer stops later updates from writing to unmapped memory and lets the
        // next opening map again.
        munmap(std::exchange(lm, nullptr), sizeof(LinkRecord));
    }
}
