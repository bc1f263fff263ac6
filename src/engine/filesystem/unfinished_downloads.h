// The downloads that an earlier run left unfinished in "pkg/" of the home path.

#pragma once

namespace FS {

// Deletes every file or link in "pkg/" of the home path and its sub-directories whose name ends with TEMP_SUFFIX, and
// logs each; a link is neither followed into a directory nor to its target. Only for the running instance: one engine
// serves one home path, so once this one holds it, no download of another can be in progress.
void RemoveUnfinishedDownloads();

} // namespace FS
