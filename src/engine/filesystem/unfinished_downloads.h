// The downloads that an earlier run left unfinished in "pkg/" of the home path.

#pragma once

namespace FS {

// Deletes every file of "pkg/" in the home path whose name ends with TEMP_SUFFIX, and logs each. Only for the running
// instance: one engine serves one home path, so once this one holds it, no download of another can be in progress.
void RemoveUnfinishedDownloads();

} // namespace FS
