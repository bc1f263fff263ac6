// Makes Zip64 entries readable with minizip 1.1.
//
// Such an entry has 0xFFFFFFFF for its sizes and offset, and the true values in an extra field. On 64-bit hosts that
// version of the library misses the marker and takes it for the value.

#pragma once

#include "filesystem/zip/stream.h"

namespace FS {

// Shows the library the central-directory record at that offset with the true values in place of the markers. A record
// whose values do not fit into 32 bits, or that is malformed, is left as it is.
void NarrowZip64Record(ZipStream& stream, uint64_t offset);

} // namespace FS
