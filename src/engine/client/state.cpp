// The client's three records.
#include "client/state.h"

#include "core/text/strings.h"

#include <memory>

clientActive_t cl;
clientConnection_t clc;
clientStatic_t cls;

namespace {

// In place: the records are too large for a temporary on the stack.
template <typename Record>
void Reset(Record& record)
{
    std::destroy_at(&record);
    std::construct_at(&record);
}

} // namespace

void CL_ClearState()
{
    Reset(cl);
}

void CL_ClearConnection()
{
    Reset(clc);
}

void CL_ClearStatic()
{
    Reset(cls);
}

bool CL_ServerIsLocal()
{
    return Str::IsIEqual(cls.servername, "loopback");
}
