// The logger of package downloads, and their progress.
#include "client/download/progress.h"

#include "core/cvar/cvar.h"

#include <algorithm>

const Log::Logger downloadLogger("client.pakDownload", "", Log::Level::Notice);

namespace {

Cvar::Cvar<int> cl_downloadCount("cl_downloadCount", "bytes of a file downloaded", Cvar::NONE, 0);

} // namespace

void CL_ShowDownloadCount(int64_t bytes)
{
    cl_downloadCount.Set(static_cast<int>(std::min<int64_t>(bytes, INT32_MAX)));
}
