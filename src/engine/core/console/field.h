// The line on which a user types commands, in the graphical console and on the terminal. Main thread only.
#pragma once

#include "core/console/line_edit.h"

#include <cstdint>

namespace Console {

class Field : public Util::LineEditData {
public:
    void HistoryPrev();
    void HistoryNext();

    // Buffers the line and clears it. A line without a leading slash becomes the argument of `defaultCommand`, if
    // there is one.
    void RunCommand(std::string_view defaultCommand);

    // Completes the word before the cursor, and lists the candidates when there are several.
    void AutoComplete();

private:
    size_t historyIndex = SIZE_MAX; // past the last entry while not browsing
    std::string savedLine;          // what was being typed when browsing began
};

} // namespace Console
