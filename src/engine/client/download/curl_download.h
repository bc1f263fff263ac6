// One non-blocking HTTP request.
#pragma once

#include "client/download/http.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CurlDownload {
public:
    // Failures are logged and show in the result of Advance. A body declared longer than `maxSize` bytes is refused
    // before any of it arrives; one that turns out longer has to be stopped by WriteCallback.
    explicit CurlDownload(const std::string& url, std::optional<int64_t> maxSize = {});
    CurlDownload(const CurlDownload&) = delete;
    CurlDownload& operator=(const CurlDownload&) = delete;
    virtual ~CurlDownload();

    // DL_DONE needs the response code 200.
    dlStatus_t Advance();

protected:
    // Takes the next piece of the body. Any result but DL_CONTINUE ends the transfer.
    virtual dlStatus_t WriteCallback(std::string_view data) = 0;

    // The verdict when the body has ended before WriteCallback gave one.
    virtual dlStatus_t EndOfBody() = 0;

    const std::string& Url() const { return url; }

private:
    static size_t LibcurlWriteCallback(char* data, size_t size, size_t count, void* self);

    bool SetOptions(std::optional<int64_t> maxSize);
    dlStatus_t Conclude();
    bool ResponseIsOk() const;

    std::string url;
    std::array<char, 256> errorText{}; // libcurl's account of a failure
    void* multi = nullptr;
    void* easy = nullptr;
    bool added = false;
    dlStatus_t status = dlStatus_t::DL_FAILED;
};
