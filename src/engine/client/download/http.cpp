// An HTTP download in its two stages: the marker file, then the package.
#include "client/download/http.h"

#include "client/download/curl_download.h"
#include "client/download/progress.h"
#include "core/cvar/legacy_cvar.h"
#include "filesystem/free_space.h"
#include "filesystem/home_path.h"

#include <curl/curl.h>

#include <optional>

namespace {

using enum dlStatus_t;

// Appended directly to the base URL, which is why IsBaseOf insists on a closing slash.
constexpr std::string_view PAKSERVER_FILE_NAME = "PAKSERVER";
constexpr std::string_view PAKSERVER_FILE_CONTENT_PREFIX = "ALLOW_UNRESTRICTED_DOWNLOAD";

// Matches the marker's text piece by piece as it arrives. It needs no size limit, because the
// verdict falls after 27 characters at the latest.
class PakserverCheck final : public CurlDownload {
public:
    using CurlDownload::CurlDownload;

private:
    dlStatus_t WriteCallback(std::string_view data) override
    {
        // Text after the expected prefix is ignored. If "ALLOW_" comes first, 21 characters
        // remain; a next piece "UNRESTRICTED_DOWNLOAD" with a line break is cut to those 21,
        // matches, and gives DL_DONE.
        data = data.substr(0, expected.size());
        if (!expected.starts_with(data)) {
            return DL_FAILED;
        }
        expected.remove_prefix(data.size());
        // DL_DONE also makes libcurl stop with a write error, but Advance returns the stored
        // status before it would look at that result.
        return expected.empty() ? DL_DONE : DL_CONTINUE;
    }

    // Reached only while part of the prefix is still outstanding, so a truncated or empty marker
    // file counts as a refusal.
    dlStatus_t EndOfBody() override { return DL_FAILED; }

    std::string_view expected = PAKSERVER_FILE_CONTENT_PREFIX;
};

class FileDownload final : public CurlDownload {
public:
    FileDownload(const std::string& url, int64_t maxSize, FS::File file, std::string name)
        : CurlDownload(url, maxSize), file(std::move(file)), name(std::move(name)), maxSize(maxSize)
    {
    }

    int64_t Received() const { return received; }

private:
    dlStatus_t WriteCallback(std::string_view data) override
    {
        // Without a declared length, or with a false one, only the count of what arrives can tell.
        if (received + static_cast<int64_t>(data.size()) > maxSize) {
            downloadLogger.Notice("Download of '%s' stopped: the server sent more than the %d bytes it announced",
                                  Url(), maxSize);
            // The whole piece is dropped, not just its excess. With a limit of 100 and 90 bytes
            // received, a piece of 10 still passes and one of 11 fails.
            return DL_FAILED;
        }
        // The refusal has warned.
        if (!room.Allows(name, data.size())) {
            return DL_FAILED;
        }
        std::error_code err;
        file.Write(data.data(), data.size(), err);
        received += static_cast<int64_t>(data.size());
        return Failed(err) ? DL_FAILED : DL_CONTINUE;
    }

    // Closing can bring up a write error that was held back, so success is reported only after it.
    // A body shorter than announced passes here; the checksum test in CL_InstallDownload has to
    // catch it.
    dlStatus_t EndOfBody() override
    {
        std::error_code err;
        file.Close(err);
        return Failed(err) ? DL_FAILED : DL_DONE;
    }

    static bool Failed(std::error_code err)
    {
        if (err) {
            downloadLogger.Notice("Error writing to download file: %s", err.message());
        }
        return static_cast<bool>(err);
    }

    FS::File file;
    std::string name; // in the home path
    FS::FreeSpace::Stream room{FS::bulk_t::DOWNLOAD};
    int64_t maxSize;
    int64_t received = 0;
};

// At most one of the two requests exists: first the check, then the transfer that replaces it.
// With neither, the downloader is idle. Both are built in place, as a CurlDownload cannot be
// copied.
struct DownloadState {
    std::optional<PakserverCheck> check;
    std::optional<FileDownload> transfer;
    std::string url;
    std::string destination;
    int64_t maxSize = 0;

    // Destroys the requests and with them their libcurl handles, so it must not be reached from
    // inside a write callback. Calling it while idle does no harm.
    void Reset()
    {
        transfer.reset();
        check.reset();
        url.clear();
        destination.clear();
        maxSize = 0;
    }
} download;

bool curlInitialized = false;

// Runs the global set-up on the first download and again after DL_Shutdown. A failure leaves the
// flag unset, so the next download tries again.
bool InitializeCurl()
{
    if (curlInitialized) {
        return true;
    }
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        downloadLogger.Warn("Error initializing libcurl");
        return false;
    }
    downloadLogger.Debug("Client download subsystem initialized");
    return curlInitialized = true;
}

// The length comes from the server and is checked before it serves as an index. A URL of 20
// characters admits lengths from 2 to 18; the signed size makes the upper bound negative for a
// very short URL instead of wrapping round.
bool IsBaseOf(std::string_view url, int prefixLength)
{
    constexpr int MIN_PART_LENGTH = 2;
    return prefixLength >= MIN_PART_LENGTH && prefixLength <= std::ssize(url) - MIN_PART_LENGTH &&
           url[prefixLength - 1] == '/';
}

bool StartFileDownload()
{
    if (!FS::FreeSpace::HasRoomFor(FS::bulk_t::DOWNLOAD, download.destination, download.maxSize)) {
        return false;
    }
    std::error_code err;
    // Made anew: a link put at the temporary name since the redirect removed what was there is not written through.
    FS::File file = FS::HomePath::CreateExclusive(download.destination, err);
    if (err) {
        downloadLogger.Notice("DL_BeginDownload unable to open '%s' for writing: %s", download.destination,
                              err.message());
        return false;
    }
    downloadLogger.Debug("Starting HTTP download of %s", download.url);
    download.transfer.emplace(download.url, download.maxSize, std::move(file), download.destination);
    return true;
}

dlStatus_t Step()
{
    if (download.check) {
        const dlStatus_t status = download.check->Advance();
        if (status == DL_FAILED) {
            downloadLogger.Notice("Download server failed PAKSERVER check");
        }
        if (status != DL_DONE) {
            return status;
        }
        // The check's connection ends before the package is requested, and the transfer takes its
        // first step in this same call.
        download.check.reset();
        if (!StartFileDownload()) {
            return DL_FAILED;
        }
    }
    if (!download.transfer) {
        downloadLogger.Warn("DL_DownloadLoop: unexpected call with no active request");
        return DL_DONE;
    }
    const dlStatus_t status = download.transfer->Advance();
    // Not from the write callback: a cvar's change may reach a game module, and no drop may pass through the library.
    CL_ShowDownloadCount(download.transfer->Received());
    return status;
}

} // namespace

// Requests only the marker; the package's URL and destination are kept until Step has seen
// consent. A request that could not be set up does not show here but as DL_FAILED from the first
// DL_DownloadLoop.
bool DL_BeginDownload(std::string_view destination, std::string_view url, int prefixLength, int64_t maxSize)
{
    download.Reset();
    if (!InitializeCurl()) {
        return false;
    }
    if (!IsBaseOf(url, prefixLength)) {
        downloadLogger.Notice("Bad download base path specification");
        return false;
    }
    const std::string_view base = url.substr(0, prefixLength);
    downloadLogger.Debug("Checking for PAKSERVER file in %s", base);
    download.check.emplace(Str::Format("%s%s", base, PAKSERVER_FILE_NAME));
    download.url = url;
    download.destination = destination;
    download.maxSize = maxSize;
    Cvar_Set("cl_downloadName", url);
    return true;
}

dlStatus_t DL_DownloadLoop()
{
    const dlStatus_t status = Step();
    if (status != DL_CONTINUE) {
        // Releases the file before the caller hears the result, since it goes on to rename or
        // delete it.
        download.Reset();
    }
    return status;
}

void DL_Shutdown()
{
    if (curlInitialized) {
        // The handles have to be gone before the library's global state is. Without the flag there
        // are none, as DL_BeginDownload creates requests only after InitializeCurl has succeeded.
        download.Reset();
        curl_global_cleanup();
        curlInitialized = false;
    }
}
