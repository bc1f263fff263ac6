// The logger of package downloads, and the progress that the user interface shows.
#pragma once

#include "core/log/log.h"

#include <cstdint>

extern const Log::Logger downloadLogger;

// Sets "cl_downloadCount".
void CL_ShowDownloadCount(int64_t bytes);
