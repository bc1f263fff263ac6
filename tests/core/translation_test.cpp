// Catalogues, compared with GNU gettext's own tools, and the choice of the language.
#include "core/cvar/legacy_cvar.h"
#include "core/translation/dictionary.h"
#include "core/translation/translation.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace Translation;

namespace {

// Builds a .po text whose plural message has to stay last, because the loop appends its forms to
// the end. Form 2 reads "form 2", so a lookup shows which form the rule picked.
std::string Catalogue(std::string_view charset, int formCount, std::string_view rule, std::string_view entries)
{
    std::string text =
        Str::Format("#, fuzzy\r\nmsgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=%s\\n\"\n"
                    "\"Plural-Forms: nplurals=%d; plural=%s;\\n\"\n%s\nmsgid \"one\"\nmsgid_plural \"many\"\n",
                    charset, formCount, rule, entries);
    for (int form = 0; form < formCount; form++) {
        text += Str::Format("msgstr[%d] \"form %d\"\n", form, form);
    }
    return text;
}

// The string is raw, so \t, \x41 and \102 reach the .po reader undecoded; the last two stand for A
// and B. "plain" occurs without a context, with "menu" and with an empty context, which is not the
// same as none.
constexpr std::string_view ENTRIES = R"(
msgid "plain"
msgstr "" "two "
  "pieces\t\x41\102\""
msgctxt "menu"
msgid "plain"
msgstr "in context"
msgctxt ""
msgid "plain"
msgstr "in the empty context"
#, fuzzy, c-format
msgid "fuzzy"
msgstr "unsure"
#~ msgid "old"
#~ msgstr "gone"
msgid "empty"
msgstr ""
)";

TEST(Translation, AgreesWithGettext)
{
    // The French rule needs unsigned arithmetic: for n = 0, n - 2 + 1 wraps to a huge number,
    // which is not below 1, and gives form 1. Signed arithmetic would give form 0.
    const std::pair<std::string, std::string> catalogues[] = {
        {"pl", Catalogue("UTF-8", 3, "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)", ENTRIES)},
        {"ru",
         Catalogue("UTF-8", 3, "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", "")},
        {"ar",
         Catalogue("UTF-8", 6, "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5", "")},
        {"fr", Catalogue("ISO-8859-1", 2, "!(n - 2 * 3 / 3 + 1 < 1)", "msgid \"plain\"\nmsgstr \"\xE9t\xE9\"")},
    };
    const Support::ScratchFileSystem fs;
    for (const auto& [code, text] : catalogues) {
        fs.Home().Write("translation/client/" + code + ".po", "");
        fs.Home().Write("translation/game/" + code + ".po", text);
        Trans_SetLanguage(code);

        std::string ours;
        std::string script = Str::Format("cd %s && mkdir -p %s/LC_MESSAGES && export LC_ALL=C.UTF-8 LANGUAGE=%s "
                                         "TEXTDOMAINDIR=. TEXTDOMAIN=game && msgfmt -o %s/LC_MESSAGES/game.mo "
                                         "translation/game/%s.po && exec >theirs",
                                         fs.Home().Path(), code, code, code, code);
        // Neither side puts a separator between results, so both must make the same lookups in the
        // same order.
        for (const char* id : {"plain", "fuzzy", "old", "empty"}) {
            ours += Trans_GettextGame(id) + Trans_PgettextGame("menu", id) + Trans_PgettextGame("", id);
            script += Str::Format("; gettext %s; gettext -c menu %s; gettext --context= %s", id, id, id);
        }
        // In Polish 12 gives form 2, since 12 % 100 is neither below 10 nor at least 20, but 22
        // gives form 1. "ox" is in no catalogue, which tests the fallback to the arguments.
        for (const int n : {0, 1, 2, 3, 5, 11, 12, 21, 22, 100, 101, 102, 111}) {
            ours += Trans_GettextGamePlural("one", "many", n) + Trans_GettextGamePlural("ox", "oxen", n);
            script += Str::Format("; ngettext one many %d; ngettext ox oxen %d", n, n);
        }
        ASSERT_EQ(std::system(script.c_str()), 0);
        EXPECT_EQ(ours, fs.Home().Read("theirs")) << code;
    }
}

TEST(Translation, MalformedEntriesAreSkippedWithTheirLine)
{
    const PoFile file =
        ReadPoFile("\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"open\nmsgid \"b\"\nmsgid \"c\"\nmsgid_plural \"\"\n"
                   "msgstr[101] \"\"\nmsgctxt \"d\"\nmsgstr \"\"\nmsgid \"good\"\nmsgstr \"fine\"\nmsgid \"\\");
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].forms, std::vector<std::string>{"fine"});
    std::vector<int> lines;
    for (const PoError& error : file.errors) {
        lines.push_back(error.line);
    }
    EXPECT_THAT(lines, testing::ElementsAre(2, 3, 6, 7, 11));
}

TEST(Translation, BadPluralRulesGiveTheFirstForm)
{
    // The long chains of signs and brackets would evaluate to 1, so form 0 shows that they were
    // refused. 9 lies outside the three forms.
    for (const std::string& rule :
         {std::string("1/0"), std::string("1+"), std::string("1 1"), std::string("9"), std::string(100000, '!') + "1",
          std::string(200, '(') + "1" + std::string(200, ')')}) {
        EXPECT_EQ(PluralRule("nplurals=3; plural=" + rule).Form(1), 0u) << rule.substr(0, 9);
    }
    // For n = 1 the left side decides, and the division by zero is not reached.
    EXPECT_EQ(PluralRule("nplurals=3; plural=n || 1/0").Form(1), 1u);
}

TEST(Translation, TheClosestLanguageOnOfferIsChosen)
{
    const Support::ScratchFileSystem fs;
    fs.LoadPak("base", {{"translation/client/pt_BR.po", ""},
                        {"translation/client/pt.po", ""},
                        {"translation/client/ja_JP.po", ""},
                        {"translation/client/xx.po", ""}});
    Cvar_Set("language", "");
    // An empty LC_ALL counts as unset, so LC_MESSAGES decides.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ja-ja.UTF-8:de", 1);
    Trans_Init();
    EXPECT_STREQ(Cvar_VariableString("language"), "ja_JP");
    EXPECT_STREQ(Cvar_VariableString("trans_languages"),
                 R"*("Japanese (Japan)" "Portuguese" "Portuguese (Brazil)" "" )*");

    // pt_PT falls back on the bare language, pt_BR loses its charset and modifier, and de, which
    // is not on offer, ends at en.
    for (const auto& [wanted, chosen] : {std::pair{"pt_PT", "pt"}, {"pt_BR.UTF-8@x", "pt_BR"}, {"de", "en"}}) {
        EXPECT_THAT(Support::RunScript(Str::Format("set language %s; updatelanguage; echo $language$", wanted)),
                    testing::EndsWith(chosen + std::string(" \n")));
    }
}

} // namespace
