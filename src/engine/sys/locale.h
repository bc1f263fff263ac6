// The process's locale.
#pragma once

namespace Sys {

// Makes character classification UTF-8. Numbers stay in the "C" locale, on which every text format relies.
void SetUtf8Locale();

} // namespace Sys
