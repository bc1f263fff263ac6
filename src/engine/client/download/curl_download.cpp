// One HTTP request through libcurl's multi interface.
#include "client/download/curl_download.h"

#include "client/download/progress.h"
#include "core/cvar/legacy_cvar.h"
#include "core/version.h"
#include "network/protocol.h"

#include <curl/curl.h>

namespace {

using enum dlStatus_t;

constexpr long HTTP_OK = 200;

// Any count but the one offered ends a transfer.
constexpr size_t STOP_TRANSFER = static_cast<size_t>(-1);

// A web server that stops sending must not hold the player in the download for ever. Below this average rate over
// that many seconds the transfer counts as stalled: a package of a few megabytes would take hours at that rate, and
// a stall costs little, as the game server then sends the file in blocks. The window is long enough to ride out a
// congested link or a frame that takes a few seconds, such as a renderer restart.
constexpr long LOW_SPEED_LIMIT = 1024; // bytes a second
constexpr long LOW_SPEED_TIME = 10;    // seconds

// A connection to a reachable host is made in well under a second, even across the world; libcurl would otherwise
// try for five minutes.
constexpr long CONNECT_TIMEOUT = 10; // seconds

template <typename Value>
bool SetOption(CURL* easy, CURLoption option, std::string_view name, Value value)
{
    if (curl_easy_setopt(easy, option, value) != CURLE_OK) {
        downloadLogger.Warn("Setting %s failed", name);
        return false;
    }
    return true;
}

bool Succeeded(CURLMcode code, std::string_view call)
{
    if (code != CURLM_OK) {
        downloadLogger.Warn("%s error: %s", call, curl_multi_strerror(code));
    }
    return code == CURLM_OK;
}

} // namespace

CurlDownload::CurlDownload(const std::string& url, std::optional<int64_t> maxSize) : url(url)
{
    static_assert(sizeof(errorText) >= CURL_ERROR_SIZE);
    if (!(multi = curl_multi_init())) {
        downloadLogger.Warn("curl_multi_init returned null");
    } else if (!(easy = curl_easy_init())) {
        downloadLogger.Warn("curl_easy_init returned null");
    } else if (SetOptions(maxSize) && Succeeded(curl_multi_add_handle(multi, easy), "curl_multi_add_handle")) {
        added = true;
        status = DL_CONTINUE;
    }
}

CurlDownload::~CurlDownload()
{
    if (added) {
        Succeeded(curl_multi_remove_handle(multi, easy), "curl_multi_remove_handle");
    }
    curl_easy_cleanup(easy);
    if (multi) {
        Succeeded(curl_multi_cleanup(multi), "curl_multi_cleanup");
    }
}

bool CurlDownload::SetOptions(std::optional<int64_t> maxSize)
{
    const std::string agent = Str::Format("%s/%s %s", Version::PRODUCT_NAME, Version::Release(), curl_version());
    const std::string referer = Str::Format("%s%s", URI_SCHEME, Cvar_VariableString("cl_currentServerIP"));
    return SetOption(easy, CURLOPT_USERAGENT, "CURLOPT_USERAGENT", agent.c_str()) &&
           SetOption(easy, CURLOPT_REFERER, "CURLOPT_REFERER", referer.c_str()) &&
           SetOption(easy, CURLOPT_URL, "CURLOPT_URL", url.c_str()) &&
           SetOption(easy, CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS", "http") &&
           SetOption(easy, CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", LibcurlWriteCallback) &&
           SetOption(easy, CURLOPT_WRITEDATA, "CURLOPT_WRITEDATA", this) &&
           SetOption(easy, CURLOPT_FAILONERROR, "CURLOPT_FAILONERROR", 1L) &&
           SetOption(easy, CURLOPT_ERRORBUFFER, "CURLOPT_ERRORBUFFER", errorText.data()) &&
           SetOption(easy, CURLOPT_LOW_SPEED_LIMIT, "CURLOPT_LOW_SPEED_LIMIT", LOW_SPEED_LIMIT) &&
           SetOption(easy, CURLOPT_LOW_SPEED_TIME, "CURLOPT_LOW_SPEED_TIME", LOW_SPEED_TIME) &&
           SetOption(easy, CURLOPT_CONNECTTIMEOUT, "CURLOPT_CONNECTTIMEOUT", CONNECT_TIMEOUT) &&
           // To libcurl 0 means no bound; WriteCallback keeps that one.
           (!maxSize || *maxSize == 0 ||
            SetOption(easy, CURLOPT_MAXFILESIZE_LARGE, "CURLOPT_MAXFILESIZE_LARGE", static_cast<curl_off_t>(*maxSize)));
}

size_t CurlDownload::LibcurlWriteCallback(char* data, size_t size, size_t count, void* self)
{
    CurlDownload& download = *static_cast<CurlDownload*>(self);
    download.status = download.ResponseIsOk() ? download.WriteCallback({data, size * count}) : DL_FAILED;
    return download.status == DL_CONTINUE ? count : STOP_TRANSFER;
}

dlStatus_t CurlDownload::Advance()
{
    if (status != DL_CONTINUE) {
        return status;
    }
    int running = 0;
    if (!Succeeded(curl_multi_perform(multi, &running), "curl_multi_perform")) {
        status = DL_FAILED;
    } else if (status == DL_CONTINUE && running == 0) {
        status = Conclude();
    }
    return status;
}

dlStatus_t CurlDownload::Conclude()
{
    int remaining;
    while (const CURLMsg* message = curl_multi_info_read(multi, &remaining)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        if (message->data.result != CURLE_OK) {
            downloadLogger.Notice("Download request terminated with failure status '%s'", message->data.result);
            const char* reason = errorText[0] ? errorText.data() : curl_easy_strerror(message->data.result);
            downloadLogger.Notice("Download of '%s' stopped: %s", url, reason);
            return DL_FAILED;
        }
        return ResponseIsOk() ? EndOfBody() : DL_FAILED;
    }
    downloadLogger.Warn("Unexpected lack of CURLMSG_DONE");
    return DL_FAILED;
}

bool CurlDownload::ResponseIsOk() const
{
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    if (code != HTTP_OK) {
        downloadLogger.Notice("Download failed: returned HTTP %d", code);
    }
    return code == HTTP_OK;
}
