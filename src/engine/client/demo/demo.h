// Demos: the messages of a server, recorded as they arrive and played back through the same parser.
//
// A file is a sequence of records, each a demoRecordHeader_t and that many bytes. The first holds a game state.
#pragma once

#include "core/byte_reader.h"

#include <string>

struct demoRecordHeader_t {
    int32_t sequence;
    int32_t length;
};
static_assert(sizeof(demoRecordHeader_t) == 8);

constexpr demoRecordHeader_t DEMO_END_RECORD = {-1, -1};

// An empty name stands for the map, the server and the time.
void CL_Record(std::string name);
void CL_StopRecord();
// A demo is bulk data (filesystem/free_space.h). One that has lost a message, on a full disk or one down to its
// reserve, stops.
void CL_WriteDemoMessage(int32_t sequence, Util::ByteSpan message);

// Parses the next record. The end of the demo is a drop that is no error.
void CL_ReadDemoMessage();
