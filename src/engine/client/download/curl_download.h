// One non-blocking HTTP request.
#pragma once

#include "client/download/http.h"

#include <string>

class CurlDownload {
public:
    // Failures are logged and show in the result of Advance.
    explicit CurlDownload(const std::string& url);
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

private:
    static size_t LibcurlWriteCallback(char* data, size_t size, size_t count, void* self);

    bool SetOptions(const std::string& url);
    dlStatus_t Conclude();
    bool ResponseIsOk() const;

    void* multi = nullptr;
    void* easy = nullptr;
    bool added = false;
    dlStatus_t status = dlStatus_t::DL_FAILED;
};
