// Translation of the game's texts. "translation/client" decides which languages are on offer, "translation/game"
// holds the texts. A text without a translation comes back unchanged. Main thread only.
#pragma once

#include <string>
#include <string_view>

// Lists the languages and chooses one, by the cvar "language" or else by the environment.
void Trans_Init();

// Chooses the language on offer that comes closest, and writes its code to the cvar "language".
void Trans_SetLanguage(std::string_view code);

std::string Trans_GettextGame(std::string_view text);
std::string Trans_PgettextGame(std::string_view context, std::string_view text);
std::string Trans_GettextGamePlural(std::string_view singular, std::string_view plural, int n);
