// The module's requests for quoting and translation.
#include "client/cgame/handlers.h"
#include "core/command/legacy_command.h"
#include "core/translation/translation.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {

// Answers the module's text requests, each of which names the size of the buffer awaiting the
// result. The handlers quote or translate first, then cut the result to that size; a size below 1
// drops.
void CheckBufferSize(int size)
{
    if (size < 1) {
        Sys::Drop("Mv_strncpyz: destsize < 1");
    }
}

std::string CutToBufferSize(std::string_view text, int size)
{
    CheckBufferSize(size);
    // One character is left for the terminator: size 4 turns "hello" into "hel", and size 1 gives
    // an empty text. Size 0 would become a huge length and cut nothing, hence the check before.
    return std::string(text.substr(0, text.find('\0')).substr(0, size - 1));
}

void AddTextRequests(RequestTable& table)
{
    using std::string;
    table.Add<QuoteStringMsg>([](int size, const string& text, string& result) {
        result = CutToBufferSize(Cmd_QuoteString(text.c_str()), size);
    });
    table.Add<GettextMsg>(
        [](int size, const string& text, string& result) { result = CutToBufferSize(Trans_GettextGame(text), size); });
    table.Add<PgettextMsg>([](int size, const string& context, const string& text, string& result) {
        result = CutToBufferSize(Trans_PgettextGame(context, text), size);
    });
    table.Add<GettextPluralMsg>([](int size, const string& singular, const string& plural, int number, string& result) {
        result = CutToBufferSize(Trans_GettextGamePlural(singular, plural, number), size);
    });
}

} // namespace CGame
