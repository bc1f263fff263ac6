// An editable line of code points, with a cursor and a view that scrolls sideways.
#pragma once

#include <climits>
#include <string>
#include <string_view>

namespace Util {

class LineEditData {
public:
    const std::u32string& GetText() const { return line; }
    int GetCursorPos() const { return cursor; }

    // The index of the first visible character.
    int GetScroll() const { return scroll; }

    // How many characters fit in the view.
    int GetWidth() const { return width; }
    void SetWidth(int characters);

    void AddChar(char32_t c) { Insert({&c, 1}); }
    void Insert(std::u32string_view text);
    void DeletePrev(int count = 1);
    void DeleteNext(int count = 1);

    void CursorLeft() { SetCursor(cursor - 1); }
    void CursorRight() { SetCursor(cursor + 1); }
    void CursorStart();
    void CursorEnd() { SetCursor(Length()); }

    // Kept within the line, and brought into view.
    void SetCursor(int position);

    void Clear();

    // The cursor goes to the end.
    void SetText(std::u32string text);

protected:
    int Length() const { return static_cast<int>(line.size()); }

private:
    // How many characters the view keeps ahead of the cursor when it has to scroll.
    static constexpr int scrollSize = 16;

    std::u32string line;
    int width = INT_MAX;
    int scroll = 0;
    int cursor = 0;
};

} // namespace Util
