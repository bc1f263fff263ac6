// Finds the granule positions at both ends of an Ogg stream, so that a sound too long to keep is refused before it is
// decoded. The file lies in memory: its end is scanned back from directly.
#include "audio/codecs/ogg_length.h"

#include "core/scope_guard.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>

namespace Audio {
namespace {

// Fed to the page finder at a time, so that a scan copies little more than it looks at. The largest page is 65307
// bytes, so the last stretch of this size nearly always holds the last page whole.
constexpr size_t SCAN_CHUNK = 64 * 1024;

// Header pages carry granule position 0, and pages on which no packet ends carry -1.
constexpr int64_t NO_SOUND_YET = 0;

// The first page of an Opus stream holds its identification header alone: the magic, a version byte, the channel count.
constexpr std::string_view OPUS_MAGIC = "OpusHead";
constexpr size_t OPUS_CHANNELS_OFFSET = 9;

// Calls `visit` with each page of the bytes, in order, until it returns true. libogg checks the capture pattern and the
// checksum of each page, so bytes within a packet that look like a page header are passed over.
template <typename Visit>
bool VisitPages(std::string_view bytes, Visit visit)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    const Util::ScopeGuard clear([&sync] { ogg_sync_clear(&sync); });
    for (size_t offset = 0; offset < bytes.size(); offset += SCAN_CHUNK) {
        const std::string_view chunk = bytes.substr(offset, SCAN_CHUNK);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(chunk.size()));
        if (!buffer) {
            return false;
        }
        std::memcpy(buffer, chunk.data(), chunk.size());
        ogg_sync_wrote(&sync, static_cast<long>(chunk.size()));
        ogg_page page;
        for (long found; (found = ogg_sync_pageseek(&sync, &page)) != 0;) {
            if (found > 0 && visit(page)) {
                return true;
            }
        }
    }
    return false;
}

struct StreamStart {
    int serial;
    int64_t granule;
};

// The first stream's first page on which sound ends.
std::optional<StreamStart> FindStart(std::string_view file)
{
    std::optional<int> serial;
    int64_t granule = NO_SOUND_YET;
    VisitPages(file, [&](ogg_page& page) {
        serial = serial.value_or(ogg_page_serialno(&page));
        granule = ogg_page_serialno(&page) == *serial ? ogg_page_granulepos(&page) : NO_SOUND_YET;
        return granule > NO_SOUND_YET;
    });
    return granule > NO_SOUND_YET ? std::optional(StreamStart{*serial, granule}) : std::nullopt;
}

// The granule position of the stream's last page on which a packet ends. The stretch searched doubles until it has one:
// later streams of a chained file, or a packet spread over many pages, may lie behind it.
std::optional<int64_t> FindEnd(std::string_view file, int serial)
{
    for (size_t stretch = SCAN_CHUNK;; stretch *= 2) {
        stretch = std::min(stretch, file.size());
        std::optional<int64_t> last;
        VisitPages(file.substr(file.size() - stretch), [&](ogg_page& page) {
            if (ogg_page_serialno(&page) == serial && ogg_page_granulepos(&page) >= 0) {
                last = ogg_page_granulepos(&page);
            }
            return false;
        });
        if (last || stretch == file.size()) {
            return last;
        }
    }
}

// The sum of the two, or the largest number when it would pass it: hostile granule positions may be anything.
int64_t SaturatingAdd(int64_t total, int64_t more)
{
    return more > std::numeric_limits<int64_t>::max() - total ? std::numeric_limits<int64_t>::max() : total + more;
}

} // namespace

int64_t OggStreamFrames(std::string_view file)
{
    const std::optional<StreamStart> start = FindStart(file);
    if (!start) {
        return 0;
    }
    const std::optional<int64_t> end = FindEnd(file, start->serial);
    return end && *end > start->granule ? *end - start->granule : 0;
}

int64_t OpusChainFrames(std::string_view file, int channels)
{
    // Per Opus stream of that channel count, the granule position that it has reached; none before its first page
    // of sound.
    std::unordered_map<int, std::optional<int64_t>> reached;
    int64_t total = 0;
    VisitPages(file, [&](ogg_page& page) {
        const int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page)) {
            const std::string_view body(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
            if (!body.starts_with(OPUS_MAGIC) || body.size() <= OPUS_CHANNELS_OFFSET) {
                return false;
            }
            if (static_cast<uint8_t>(body[OPUS_CHANNELS_OFFSET]) != channels) {
                return true; // the decoder ends the sound there
            }
            reached[serial] = std::nullopt;
            return false;
        }
        const auto stream = reached.find(serial);
        const int64_t granule = ogg_page_granulepos(&page);
        if (stream == reached.end() || granule <= NO_SOUND_YET) {
            return false;
        }
        std::optional<int64_t>& last = stream->second;
        if (last && granule > *last) {
            total = SaturatingAdd(total, granule - *last);
        }
        if (!last || granule > *last) {
            last = granule;
        }
        return false;
    });
    return total;
}

} // namespace Audio
