// The hunk allocator.
#include "core/hunk.h"

#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "core/log/log.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

// Under the address sanitizer everything that is not handed out is poisoned; otherwise its macros do nothing.
#include <sanitizer/asan_interface.h>

namespace {

// Hands out memory from one mapped block that fills from both ends towards the middle, by moving
// byte counts rather than searching a free list. hunk_permanent and hunk_temp say which end serves
// which kind; the two trade roles only while no temporary bytes are held. Hunk_Init has to run
// before Hunk_Alloc, whereas temporary memory comes from the C heap until then. Permanent blocks
// go only with Hunk_Clear.
constexpr int MEGABYTE = 1 << 20;
constexpr int MIN_HUNK_MEGS = 256;
// 2047 MB is 2146435072 bytes, which an int still holds; 2048 MB would overflow s_hunkTotal.
constexpr int MAX_HUNK_MEGS = 2047;
constexpr int PERMANENT_ALIGNMENT = 32;
constexpr int TEMP_ALIGNMENT = 8;
constexpr int REPORT_STEP = 2500; // "com_hunkused" may trail by this many bytes

constexpr uint32_t TEMP_MAGIC = 0x89537892;
constexpr uint32_t TEMP_FREED_MAGIC = 0x89537893;

// Lies right before each temporary block; its 8 bytes keep the block behind it aligned to
// TEMP_ALIGNMENT.
struct TempHeader {
    uint32_t magic;
    int32_t size; // this header included
};

// One end of the block, in bytes counted from that end.
struct hunkUsed_t {
    int permanent = 0;
    int temp = 0; // the permanent bytes and the temporary blocks on top of them
    int tempHighwater = 0;

    int UnusedHighwater() const { return tempHighwater - permanent; }
};

uint8_t* s_hunkData = nullptr;
int s_hunkTotal = 0;
hunkUsed_t hunk_low;
hunkUsed_t hunk_high;
hunkUsed_t* hunk_permanent = &hunk_low;
hunkUsed_t* hunk_temp = &hunk_high;
cvar_t* com_hunkused = nullptr;

// The address of the `size` bytes that lie `offset` bytes from an end.
uint8_t* BlockAt(const hunkUsed_t* end, int offset, int size)
{
    // The high end counts downwards: of 1000 bytes in total, 64 bytes at offset 100 start at 836.
    return end == &hunk_low ? s_hunkData + offset : s_hunkData + s_hunkTotal - offset - size;
}

// Permanent blocks go where temporary ones have been, so that fewer pages are ever touched.
void ExchangeEndsIfWorthwhile()
{
    // Not while temporary bytes are held, as Hunk_FreeTempMemory compares addresses at the current
    // temporary end alone.
    if (hunk_temp->temp == hunk_temp->permanent && hunk_temp->UnusedHighwater() > hunk_permanent->UnusedHighwater()) {
        std::swap(hunk_temp, hunk_permanent);
    }
}

// The bytes that a request takes. Sizes that could never fit are passed on as they are.
int64_t FootprintOf(int64_t size, int overhead, int alignment)
{
    // 100 bytes with an 8-byte header and alignment 8 take (100 + 8 + 7) / 8 * 8 = 112.
    return size < 0 || size > INT32_MAX ? size : (size + overhead + alignment - 1) / alignment * alignment;
}

bool Fits(int64_t footprint)
{
    // Both temp counts include the permanent bytes, so the difference is the gap between the ends.
    return footprint >= 0 && footprint <= s_hunkTotal - hunk_low.temp - hunk_high.temp;
}

void ReportUse(int used)
{
    // Set by name, as the clear within Hunk_Init comes before com_hunkused points to the cvar.
    Cvar_Set("com_hunkused", std::to_string(used));
}

void PrintFigure(std::string_view format, int bytes)
{
    Log::defaultLogger.WithoutSuppression().Notice(format, bytes, static_cast<float>(bytes) / MEGABYTE);
}

void PrintEnd(const std::string& name, const hunkUsed_t& end)
{
    PrintFigure("%9i bytes (%6.2f MB) " + name + " permanent\n", end.permanent);
    if (end.temp != end.permanent) {
        PrintFigure("%9i bytes (%6.2f MB) " + name + " temp\n", end.temp);
    }
    PrintFigure("%9i bytes (%6.2f MB) " + name + " tempHighwater\n", end.tempHighwater);
}

} // namespace

void Hunk_Init()
{
    if (s_hunkData) {
        return;
    }
    const int megs = Cvar_Get("com_hunkMegs", "512", Cvar::LEGACY_LATCH)->integer;
    if (megs < MIN_HUNK_MEGS) {
        Log::Notice("Minimum com_hunkMegs is 256, allocating 256MB.");
    }
    s_hunkTotal = std::clamp(megs, MIN_HUNK_MEGS, MAX_HUNK_MEGS) * MEGABYTE;

    void* const block = mmap(nullptr, s_hunkTotal, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        Sys::Error("Hunk data failed to allocate %iMB", s_hunkTotal / MEGABYTE);
    }
    s_hunkData = static_cast<uint8_t*>(block);
    Hunk_Clear();
    com_hunkused = Cvar_Get("com_hunkused", "0", Cvar::NONE);
}

void Hunk_Clear()
{
    hunk_low = {};
    hunk_high = {};
    hunk_permanent = &hunk_low;
    hunk_temp = &hunk_high;
    ASAN_POISON_MEMORY_REGION(s_hunkData, s_hunkTotal);
    ReportUse(0);
    Log::Debug("Hunk_Clear: reset the hunk ok");
}

void* Hunk_Alloc(int64_t size, ha_pref)
{
    if (!s_hunkData) {
        Sys::Error("Hunk_Alloc: Hunk memory system not initialized");
    }
    ExchangeEndsIfWorthwhile();
    const int64_t footprint = FootprintOf(size, 0, PERMANENT_ALIGNMENT);
    if (!Fits(footprint)) {
        Sys::Drop("Hunk_Alloc failed on %i", footprint);
    }

    uint8_t* const block = BlockAt(hunk_permanent, hunk_permanent->permanent, static_cast<int>(footprint));
    hunk_permanent->permanent += static_cast<int>(footprint);
    // Fits and the exchange of ends go by temp, so it has to follow the permanent bytes.
    hunk_permanent->temp = hunk_permanent->permanent;
    // Opens the requested bytes only: of 100 bytes in a footprint of 128, the last 28 stay
    // poisoned.
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    // Temporary blocks may have left their bytes here.
    std::memset(block, 0, size);

    // From a reported 0, a use of 2496 bytes is not yet reported, and one of 2528 is.
    if (const int used = hunk_low.permanent + hunk_high.permanent; used - REPORT_STEP > com_hunkused->integer) {
        ReportUse(used);
    }
    return block;
}

void* Hunk_AllocateTempMemory(int64_t size)
{
    // A negative size goes on to Fits and is dropped. A block from calloc must be freed before
    // Hunk_Init, as Hunk_FreeTempMemory chooses free by s_hunkData too.
    if (!s_hunkData && size >= 0) {
        return std::calloc(size, 1);
    }
    ExchangeEndsIfWorthwhile();
    const int64_t footprint = FootprintOf(size, sizeof(TempHeader), TEMP_ALIGNMENT);
    if (!Fits(footprint)) {
        Sys::Drop("Hunk_AllocateTempMemory: failed on %i", footprint);
    }

    const TempHeader header{TEMP_MAGIC, static_cast<int32_t>(footprint)};
    uint8_t* const block = BlockAt(hunk_temp, hunk_temp->temp, header.size);
    hunk_temp->temp += header.size;
    hunk_temp->tempHighwater = std::max(hunk_temp->tempHighwater, hunk_temp->temp);
    ASAN_UNPOISON_MEMORY_REGION(block, sizeof(header) + size);
    std::memcpy(block, &header, sizeof(header));
    return block + sizeof(header);
}

void Hunk_FreeTempMemory(void* block)
{
    if (!s_hunkData) {
        std::free(block);
        return;
    }
    TempHeader* const header = static_cast<TempHeader*>(block) - 1;
    if (header->magic != TEMP_MAGIC) {
        Sys::Error("Hunk_FreeTempMemory: bad magic");
    }
    header->magic = TEMP_FREED_MAGIC;
    // The header stays readable, so that a second free can meet the freed magic.
    ASAN_POISON_MEMORY_REGION(block, header->size - sizeof(TempHeader));

    // After blocks of 112 and then 64 bytes at an empty end, temp is 176. Freeing the second
    // matches offset 112, which becomes temp; freeing the first instead tries offset 64, does not
    // match, and its bytes stay taken until Hunk_Clear.
    const int offset = hunk_temp->temp - header->size;
    if (offset >= 0 && reinterpret_cast<uint8_t*>(header) == BlockAt(hunk_temp, offset, header->size)) {
        hunk_temp->temp = offset;
    } else {
        Log::Notice("Hunk_FreeTempMemory: not the final block\n");
    }
}

void Com_Meminfo_f()
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    PrintFigure("%9i bytes (%6.2f MB) total hunk\n", s_hunkTotal);
    log.Notice("\n");
    PrintEnd("low", hunk_low);
    log.Notice("\n");
    PrintEnd("high", hunk_high);
    log.Notice("\n");
    PrintFigure("%9i bytes (%6.2f MB) total hunk in use\n", hunk_low.permanent + hunk_high.permanent);
    // An end whose permanent bytes have passed its temporary peak counts as 0 instead of lowering
    // the sum.
    PrintFigure("%9i bytes (%6.2f MB) unused highwater\n",
                std::max(hunk_low.UnusedHighwater(), 0) + std::max(hunk_high.UnusedHighwater(), 0));
}
