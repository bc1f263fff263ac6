// The state of package downloads, as it is kept in `clc` and `cls`.
#pragma once

#include "filesystem/game_paks.h"
#include "filesystem/handles.h"

#include <deque>
#include <set>
#include <string>

struct pakDownload_t {
    missingPak_t pak;
    std::string remoteName; // what the server is asked for
    std::string localPath;  // below "pkg/" in the home path
};

struct downloadProgress_t {
    std::deque<pakDownload_t> downloadList; // still to be requested
    pakDownload_t currentDownload{};

    fileHandle_t downloadFile = 0; // receives the blocks
    int32_t downloadBlock = 0;     // the next one expected
    int64_t downloadCount = 0;     // bytes received
    int32_t downloadSize = 0;      // bytes announced

    bool wwwDownload = false;         // the current file was redirected to HTTP
    bool wwwDownloadAborting = false; // that failed, and the server is to start over

    // The remote names of files that HTTP delivered corrupt; their redirects are refused.
    std::set<std::string> badChecksumList;
};

struct downloadNames_t {
    std::string downloadName;     // the local path, or the URL during a redirect
    std::string downloadTempName; // not empty exactly while a file is requested
    bool downloadRestart = false; // something was fetched, so the packages have to be loaded again
};
