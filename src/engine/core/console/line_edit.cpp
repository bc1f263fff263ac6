// An editable line.
#include "core/console/line_edit.h"

#include <algorithm>

namespace Util {

// Holds the cursor within the line and the view around the cursor: edits and text changes end in a
// cursor move, which also corrects the scroll, except where nothing left of the cursor changes.
void LineEditData::SetWidth(int characters)
{
    width = std::max(characters, 1);
}

void LineEditData::Insert(std::u32string_view text)
{
    line.insert(cursor, text);
    SetCursor(cursor + static_cast<int>(text.size()));
}

void LineEditData::DeletePrev(int count)
{
    count = std::min(count, cursor);
    line.erase(cursor - count, count);
    SetCursor(cursor - count);
}

void LineEditData::DeleteNext(int count)
{
    line.erase(cursor, count);
}

void LineEditData::CursorStart()
{
    cursor = 0;
    scroll = 0;
}

void LineEditData::SetCursor(int position)
{
    cursor = std::clamp(position, 0, Length());
    if (cursor < scroll) {
        scroll = std::clamp(scroll - scrollSize, 0, cursor);
    } else if (cursor - scroll > width) {
        // At width 80, a cursor at 81 scrolls to 81 - 80 + 16 = 17. In a view narrower than 17,
        // the minimum stops the scroll short of the cursor.
        scroll = cursor - width + std::min(scrollSize, width - 1);
    }
}

void LineEditData::Clear()
{
    line.clear();
    CursorStart();
}

void LineEditData::SetText(std::u32string text)
{
    line = std::move(text);
    scroll = 0;
    CursorEnd();
}

} // namespace Util
