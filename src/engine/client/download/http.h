// Fetching one file by HTTP, a step per frame and without ever blocking.
//
// A game server may name any URL. So that it cannot aim its players at an unwilling web server, nothing is fetched
// from one that does not consent through the marker file "PAKSERVER" at its base URL.
#pragma once

#include <cstdint>
#include <string_view>

enum class dlStatus_t { DL_CONTINUE, DL_DONE, DL_FAILED };

// Replaces a running transfer. `destination` lies in the home path, and the first `prefixLength` characters of `url`
// are the base URL. A body of more than `maxSize` bytes fails the transfer before the excess reaches the disk.
bool DL_BeginDownload(std::string_view destination, std::string_view url, int prefixLength, int64_t maxSize);

// After DL_DONE or DL_FAILED the file is closed and nothing runs.
dlStatus_t DL_DownloadLoop();

// Ends a running transfer and releases the library.
void DL_Shutdown();
