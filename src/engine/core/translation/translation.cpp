// Chooses the language and serves translations from its catalogue.
#include "core/translation/translation.h"

#include "core/command/legacy_command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"
#include "core/storage.h"
#include "core/text/c_strings.h"
#include "core/translation/dictionary.h"
#include "core/translation/language.h"

using Translation::Dictionary;
using Translation::Language;

namespace {

// Matches the wanted language against two sets of catalogues, one that limits the choice and one
// that supplies the texts. Trans_SetLanguage picks the current language from the first set; a
// lookup goes through GameDictionary, which finds and loads the closest catalogue of the second
// set when that language is first needed. The lookups fall back to the caller's own text. The
// current language and the loaded dictionaries are shared, unguarded state.
constexpr std::string_view CLIENT_DIRECTORY = "translation/client";
constexpr std::string_view GAME_DIRECTORY = "translation/game";
constexpr std::string_view EXTENSION = ".po";

const Log::Logger LOG("translation");

Language currentLanguage("en");

// By language code; each is loaded at its first lookup and kept.
std::map<std::string, Dictionary> dictionaries;

void Trans_Error(std::string_view text)
{
    LOG.Notice("^1%s", text);
}

void Trans_Warning(std::string_view text)
{
    if (Cvar_VariableIntegerValue("trans_debug")) {
        LOG.Notice("^3%s", text);
    }
}

void Trans_Info(std::string_view text)
{
    if (Cvar_VariableIntegerValue("trans_debug")) {
        LOG.Notice(text);
    }
}

// The paths of a directory's catalogues, by language code.
std::map<std::string, std::string> ListCatalogues(std::string_view directory)
{
    std::map<std::string, std::string> paths;
    for (const std::string& name : Storage::ListGameFiles(directory)) {
        if (name.ends_with(EXTENSION)) {
            // Going through Language gives the key its normal spelling, so "DE_at.po" is listed as
            // "de_AT". If two files come to the same code, emplace keeps the first.
            const Language language(name.substr(0, name.size() - EXTENSION.size()));
            paths.emplace(language.Code(), Str::Format("%s/%s", directory, name));
        }
    }
    return paths;
}

Dictionary LoadGameDictionary(const Language& language)
{
    std::string bestPath;
    int bestScore = 0;
    for (const auto& [code, path] : ListCatalogues(GAME_DIRECTORY)) {
        // Starting from 0 shuts out other languages. A tie keeps the code that sorts first, as the
        // map is walked in order. For de_AT, "de" wins over "de_DE" by 6 to 3.
        if (const int score = language.Score(Language(code)); score > bestScore) {
            bestScore = score;
            bestPath = path;
        }
    }
    if (bestPath.empty()) {
        return {};
    }

    Trans_Info("Loading " + bestPath);
    // The file's text is needed only during this call: entries own their strings, and the reasons
    // in errors are literals.
    Translation::PoFile file = Translation::ReadPoFile(Storage::ReadGameFile(bestPath));
    for (const Translation::PoError& error : file.errors) {
        Trans_Error(Str::Format("%s:%d: %s", bestPath, error.line, error.reason));
    }
    return Dictionary(std::move(file.entries));
}

const Dictionary& GameDictionary()
{
    // The empty dictionary goes in first and is then replaced. It stays even if no catalogue was
    // found, so the directory is not searched again at every lookup. References into a map survive
    // later insertions.
    const auto [entry, isNew] = dictionaries.try_emplace(currentLanguage.Code());
    if (isNew) {
        entry->second = LoadGameDictionary(currentLanguage);
    }
    return entry->second;
}

std::string TranslationOr(const std::string* translation, std::string_view original)
{
    // An entry with an empty text counts as untranslated. WarnIfMissing does not report it, since
    // the entry does exist.
    return translation && !translation->empty() ? *translation : std::string(original);
}

const std::string* WarnIfMissing(const std::string* translation, std::string_view text)
{
    if (!translation) {
        Trans_Warning(Str::Format("Couldn't translate: %s", text));
    }
    return translation;
}

void PublishLanguagesOnOffer()
{
    const auto catalogues = ListCatalogues(CLIENT_DIRECTORY);
    std::string names;
    std::string codes;
    for (const auto& [code, path] : catalogues) {
        // Both lists follow the map's order, so the same position means the same language. A code
        // without a known name adds an empty pair of quotes, which keeps them in step.
        names += Str::Format("\"%s\" ", Language(code).EnglishName());
        codes += Str::Format("\"%s\" ", code);
    }
    Cvar_Set("trans_languages", names.substr(0, MAX_STRING_CHARS - 1));
    Cvar_Set("trans_encodings", codes.substr(0, MAX_STRING_CHARS - 1));
    LOG.Notice("Loaded %u language%s", catalogues.size(), catalogues.size() == 1 ? "" : "s");
}

void Trans_UpdateLanguage_f()
{
    Trans_SetLanguage(Cvar_VariableString("language"));
}

} // namespace

void Trans_Init()
{
    Cmd_AddCommand("updatelanguage", Trans_UpdateLanguage_f);
    const cvar_t* const language = Cvar_Get("language", "", Cvar::ARCHIVE);
    Cvar_Get("trans_debug", "0", Cvar::NONE);
    Cvar_Get("trans_languages", "", Cvar::ROM);
    Cvar_Get("trans_encodings", "", Cvar::ROM);

    PublishLanguagesOnOffer();
    // Trans_SetLanguage writes its choice to the cvar, so the environment counts only while the
    // cvar is empty.
    Trans_SetLanguage(language->string.empty() ? Translation::LanguageFromEnvironment() : language->string);
}

void Trans_SetLanguage(std::string_view code)
{
    const Language wanted(code);
    Language best("en");
    for (const auto& [offeredCode, path] : ListCatalogues(CLIENT_DIRECTORY)) {
        // English is the starting point even without a catalogue, and only a strictly better score
        // replaces it. For en_US, "en" scores 6 and an offered "en_US" 9; for a language not on
        // offer, every score is 0 and English stays.
        if (const Language offered(offeredCode); wanted.Score(offered) > wanted.Score(best)) {
            best = offered;
        }
    }
    if (wanted.Score(best) == 0) {
        LOG.Warn("Language \"%s\" (%s) not found. Default to \"English\" (en)",
                 wanted.EnglishName().empty() ? "Unknown Language" : wanted.EnglishName(), code);
    }

    currentLanguage = best;
    // This is the code of the language chosen, not of the one asked for: a wish for fr_CA that
    // only "fr" can meet leaves "fr" in the cvar. Dictionaries loaded earlier are kept for a
    // switch back.
    Cvar_Set("language", best.Code());
    LOG.Notice("Set language to %s", best.EnglishName());
}

std::string Trans_GettextGame(std::string_view text)
{
    // Unlike the two lookups below, this one gives no warning when an entry is missing.
    return TranslationOr(GameDictionary().Find(std::nullopt, text), text);
}

std::string Trans_PgettextGame(std::string_view context, std::string_view text)
{
    return TranslationOr(WarnIfMissing(GameDictionary().Find(std::string(context), text), text), text);
}

std::string Trans_GettextGamePlural(std::string_view singular, std::string_view plural, int n)
{
    // The cast to unsigned makes -1 into 4294967295 before it is widened to 64 bits. The fallback
    // follows the English rule instead: singular for exactly 1, otherwise plural.
    const std::string* const form = GameDictionary().FindPlural(singular, static_cast<unsigned>(n));
    return TranslationOr(WarnIfMissing(form, singular), n == 1 ? singular : plural);
}
