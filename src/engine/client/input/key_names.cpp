// The name tables of keys, and the conversions between keys and names.
#include "client/input/key_names.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <span>
#include <vector>

namespace Keyboard {
namespace {

using namespace std::string_view_literals;

// A name for a key number, a character or a scancode.
struct NamedValue {
    std::string name;
    int32_t value;
};
using ScancodeName = NamedValue;

constexpr std::string_view HEX_PREFIX = "0x";
constexpr std::string_view POSITION_PREFIX = "hw:";
constexpr std::string_view CHARACTER_PREFIX = "char:";

// What the positions from SDL_SCANCODE_A on type on a US keyboard.
constexpr std::string_view US_LAYOUT = "abcdefghijklmnopqrstuvwxyz1234567890\0\0\0\0 -=[]\\\0;'`,./"sv;
// The sv literal keeps its embedded zeros, which hold the places of positions that type nothing
// here, such as Enter and Tab. A missing or extra character would shift the positions after it;
// this catches a wrong length.
static_assert(SDL_SCANCODE_A + US_LAYOUT.size() == SDL_SCANCODE_SLASH + 1);

// Read by ParseCharacter and written by CharToString, so the semicolon's position is written as
// "hw:SEMICOLON".
const NamedValue SPECIAL_CHARACTER_NAMES[] = {
    {"SEMICOLON", ';'},
    {"BACKSLASH", '\\'},
    {"SPACE", ' '},
    {"DOUBLEQUOTE", '"'},
};

// The names carry their prefix because they are compared whole. Right Alt is read under two names
// and written as the first, "hw:RALT".
const ScancodeName leftRightFunctionKeys[] = {
    {"hw:LALT", SDL_SCANCODE_LALT},     {"hw:RALT", SDL_SCANCODE_RALT},     {"hw:ALTGR", SDL_SCANCODE_RALT},
    {"hw:LSHIFT", SDL_SCANCODE_LSHIFT}, {"hw:RSHIFT", SDL_SCANCODE_RSHIFT}, {"hw:LCTRL", SDL_SCANCODE_LCTRL},
    {"hw:RCTRL", SDL_SCANCODE_RCTRL},
};

// Of two names for one number, the first is the one written.
std::vector<NamedValue> BuildKeyNames()
{
    // KP_7 and KP_HOME are read as the same key, which is written as KP_HOME because that row
    // comes first. Swapping such rows would change the names that the bindings file gets.
    std::vector<NamedValue> names = {
        {"TAB", K_TAB},
        {"ENTER", K_ENTER},
        {"ESCAPE", K_ESCAPE},
        {"BACKSPACE", K_BACKSPACE},
        {"UPARROW", K_UPARROW},
        {"DOWNARROW", K_DOWNARROW},
        {"LEFTARROW", K_LEFTARROW},
        {"RIGHTARROW", K_RIGHTARROW},
        {"ALT", K_ALT},
        {"CTRL", K_CTRL},
        {"SHIFT", K_SHIFT},
        {"COMMAND", K_COMMAND},
        {"CAPSLOCK", K_CAPSLOCK},
        {"INS", K_INS},
        {"DEL", K_DEL},
        {"PGDN", K_PGDN},
        {"PGUP", K_PGUP},
        {"HOME", K_HOME},
        {"END", K_END},
        {"MWHEELUP", K_MWHEELUP},
        {"MWHEELDOWN", K_MWHEELDOWN},
        {"KP_HOME", K_KP_HOME},
        {"KP_7", K_KP_HOME},
        {"KP_UPARROW", K_KP_UPARROW},
        {"KP_8", K_KP_UPARROW},
        {"KP_PGUP", K_KP_PGUP},
        {"KP_9", K_KP_PGUP},
        {"KP_LEFTARROW", K_KP_LEFTARROW},
        {"KP_4", K_KP_LEFTARROW},
        {"KP_5", K_KP_5},
        {"KP_RIGHTARROW", K_KP_RIGHTARROW},
        {"KP_6", K_KP_RIGHTARROW},
        {"KP_END", K_KP_END},
        {"KP_1", K_KP_END},
        {"KP_DOWNARROW", K_KP_DOWNARROW},
        {"KP_2", K_KP_DOWNARROW},
        {"KP_PGDN", K_KP_PGDN},
        {"KP_3", K_KP_PGDN},
        {"KP_ENTER", K_KP_ENTER},
        {"KP_INS", K_KP_INS},
        {"KP_0", K_KP_INS},
        {"KP_DEL", K_KP_DEL},
        {"KP_PERIOD", K_KP_DEL},
        {"KP_SLASH", K_KP_SLASH},
        {"KP_MINUS", K_KP_MINUS},
        {"KP_PLUS", K_KP_PLUS},
        {"KP_NUMLOCK", K_KP_NUMLOCK},
        {"KP_STAR", K_KP_STAR},
        {"KP_EQUALS", K_KP_EQUALS},
        {"PAUSE", K_PAUSE},
        {"WINDOWS", K_WINDOWS},
        {"COMPOSE", K_COMPOSE},
        {"MODE", K_MODE},
        {"HELP", K_HELP},
        {"PRINT", K_PRINT},
        {"SYSREQ", K_SYSREQ},
        {"SCROLLLOCK", K_SCROLLLOCK},
        {"BREAK", K_BREAK},
        {"MENU", K_MENU},
        {"POWER", K_POWER},
        {"EURO", K_EURO},
        {"UNDO", K_UNDO},
        {"CONTROLLER_A", K_CONTROLLER_A},
        {"CONTROLLER_B", K_CONTROLLER_B},
        {"CONTROLLER_X", K_CONTROLLER_X},
        {"CONTROLLER_Y", K_CONTROLLER_Y},
        {"CONTROLLER_LB", K_CONTROLLER_LB},
        {"CONTROLLER_RB", K_CONTROLLER_RB},
        {"CONTROLLER_START", K_CONTROLLER_START},
        {"CONTROLLER_GUIDE", K_CONTROLLER_GUIDE},
        {"CONTROLLER_LS", K_CONTROLLER_LS},
        {"CONTROLLER_RS", K_CONTROLLER_RS},
        {"CONTROLLER_BACK", K_CONTROLLER_BACK},
        {"CONTROLLER_LT", K_CONTROLLER_LT},
        {"CONTROLLER_RT", K_CONTROLLER_RT},
        {"CONTROLLER_DPAD_UP", K_CONTROLLER_DPAD_UP},
        {"CONTROLLER_DPAD_RIGHT", K_CONTROLLER_DPAD_RIGHT},
        {"CONTROLLER_DPAD_DOWN", K_CONTROLLER_DPAD_DOWN},
        {"CONTROLLER_DPAD_LEFT", K_CONTROLLER_DPAD_LEFT},
    };
    // Both ends count, and the key numbers from first to last must be consecutive: K_F1 gives
    // "F1", and the number after it "F2".
    const auto addNumbered = [&names](std::string_view stem, int32_t first, int32_t last) {
        for (int32_t number = first; number <= last; number++) {
            names.push_back({Str::Format("%s%d", stem, number - first + 1), number});
        }
    };
    addNumbered("F", K_F1, K_F15);
    addNumbered("MOUSE", K_MOUSE1, K_MOUSE5);
    addNumbered("JOY", K_JOY1, K_JOY32);
    addNumbered("AUX", K_AUX1, K_AUX16);
    return names;
}

// Filled during static initialization, so a static initializer in another source file must not
// rely on it.
const std::vector<NamedValue> keynames = BuildKeyNames();

// 0 when the table lacks the name.
int32_t ValueOf(std::span<const NamedValue> table, std::string_view name)
{
    const auto row = std::find_if(table.begin(), table.end(),
                                  [name](const NamedValue& entry) { return Str::IsIEqual(entry.name, name); });
    // Since 0 stands for a missing name, a row with the value 0 could not be told from none.
    return row == table.end() ? 0 : row->value;
}

const std::string* NameOf(std::span<const NamedValue> table, int32_t value)
{
    const auto row =
        std::find_if(table.begin(), table.end(), [value](const NamedValue& entry) { return entry.value == value; });
    return row == table.end() ? nullptr : &row->name;
}

int32_t LowerAscii(int32_t c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

Key PositionThatTypes(int32_t c)
{
    // The current layout decides first: on a French keyboard "w" gives the position of the US "z".
    // A character that SDL finds on no key takes its US position, if it has one.
    const int32_t scancode = SDL_GetScancodeFromKey(c);
    return Key::FromScancode(scancode ? scancode : AsciiToScancode(c));
}

Key ParseHexPosition(std::string_view name)
{
    if (!name.starts_with(HEX_PREFIX)) {
        return {};
    }
    int32_t scancode = 0;
    for (const char c : name.substr(HEX_PREFIX.size())) {
        const int digit = Str::HexDigitValue(c);
        // Testing the value before each further digit ends a long run of digits early instead of
        // letting the number grow. "0x1a" gives 1 * 16 + 10 = 26, the position of the US "w".
        if (digit < 0 || scancode > Key::MAX_SCANCODE) {
            return {};
        }
        scancode = scancode * 16 + digit;
    }
    return Key::FromScancode(scancode);
}

Key ParseNamedPosition(std::string_view name)
{
    // The modifiers are looked up first, since otherwise the text after the prefix must name a
    // single character. Unlike a bare "w", "hw:w" means position 26 on every layout.
    const int32_t modifier = ValueOf(leftRightFunctionKeys, name);
    return Key::FromScancode(modifier ? modifier
                                      : AsciiToScancode(ParseCharacter(name.substr(POSITION_PREFIX.size()))));
}

std::string PositionName(int32_t scancode)
{
    // Position 26 becomes "hw:w" and right Alt "hw:RALT". Enter, whose place in the US table holds
    // a zero, passes both lookups and becomes "0x28".
    if (const int32_t c = ScancodeToAscii(scancode)) {
        return std::string(POSITION_PREFIX) + CharToString(c);
    }
    const std::string* name = NameOf(leftRightFunctionKeys, scancode);
    return name ? *name : Str::Format("0x%02x", scancode);
}

std::string KeyNumName(int32_t number)
{
    if (const std::string* name = NameOf(keynames, number)) {
        return *name;
    }
    Log::Warn("Unknown keynum %d", number);
    return "<UNKNOWN KEYNUM>";
}

} // namespace

int32_t ParseCharacter(std::string_view text)
{
    if (const int32_t special = ValueOf(SPECIAL_CHARACTER_NAMES, text)) {
        return special;
    }
    // Longer text is not a character: "TAB" has 3 bytes where "T" takes 1, so it gives 0, and
    // StringToKey goes on to the key names instead of reading a "t".
    if (text.empty() || text.size() > static_cast<size_t>(Str::UTF8Width(text.front()))) {
        return 0;
    }
    return LowerAscii(static_cast<int32_t>(Mv_UTF8_CodePoint(text)));
}

std::string CharToString(int32_t codePoint)
{
    if (const std::string* name = NameOf(SPECIAL_CHARACTER_NAMES, codePoint)) {
        return *name;
    }
    return codePoint < 0 || codePoint > Key::MAX_CODE_POINT ? "" : Str::UTF32To8(static_cast<char32_t>(codePoint));
}

int32_t AsciiToScancode(int32_t c)
{
    // This also keeps 0 out of the search, which would otherwise find the first zero in the table
    // and return the position of Enter.
    if (c < ' ' || c > '~') {
        return 0;
    }
    // 'W' becomes 'w' at index 22, and SDL_SCANCODE_A + 22 is 26. A symbol such as '!', which a US
    // keyboard types with Shift, is not in the table and gives 0.
    const size_t index = US_LAYOUT.find(static_cast<char>(LowerAscii(c)));
    return index == US_LAYOUT.npos ? 0 : SDL_SCANCODE_A + static_cast<int32_t>(index);
}

int32_t ScancodeToAscii(int32_t scancode)
{
    return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_SLASH ? US_LAYOUT[scancode - SDL_SCANCODE_A] : 0;
}

int32_t GetCharForScancode(int32_t scancode)
{
    if (!Key::FromScancode(scancode).IsValid()) {
        return 0;
    }
    const SDL_Keycode c = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    // SDL sets a high bit in the keycodes of keys such as the arrows, which puts them above the
    // limit, and Enter's lies below the blank. Both fall back to the US table, which has no
    // character for them.
    return c >= ' ' && c <= Key::MAX_CODE_POINT ? c : ScancodeToAscii(scancode);
}

// The order matters: a single character, or a word such as "SPACE", is taken as a position before
// any prefix or key name is tried. The layout is consulted only here, so the key that "w" gave
// keeps its position when the layout changes later.
Key StringToKey(std::string_view name)
{
    if (const int32_t c = ParseCharacter(name)) {
        return PositionThatTypes(c);
    }
    if (Str::IsIPrefix(HEX_PREFIX, name)) {
        return ParseHexPosition(name);
    }
    if (Str::IsIPrefix(POSITION_PREFIX, name)) {
        return ParseNamedPosition(name);
    }
    if (Str::IsIPrefix(CHARACTER_PREFIX, name)) {
        return Key::FromCharacter(ParseCharacter(name.substr(CHARACTER_PREFIX.size())));
    }
    return Key::FromKeyNum(ValueOf(keynames, name));
}

std::string KeyToString(Key key)
{
    // The form tells the kind, so that StringToKey can restore it: without "char:", the name "w"
    // would come back as a position.
    switch (key.kind) {
    case Key::Kind::CHARACTER:
        return std::string(CHARACTER_PREFIX) + CharToString(key.id);
    case Key::Kind::KEYNUM:
        return KeyNumName(key.id);
    case Key::Kind::SCANCODE:
        return PositionName(key.id);
    default:
        return "<INVALID KEY>";
    }
}

void CompleteKeyName(Cmd::CompletionResult& candidates, std::string_view prefix)
{
    // Second names such as KP_7 are offered too, but not single characters or hexadecimal
    // positions, which are in neither table.
    for (const NamedValue& key : keynames) {
        Cmd::AddToCompletion(candidates, prefix, {{key.name, ""}});
    }
    for (const ScancodeName& modifier : leftRightFunctionKeys) {
        Cmd::AddToCompletion(candidates, prefix, {{modifier.name, ""}});
    }
}

} // namespace Keyboard
