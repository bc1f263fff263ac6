// Reads the material scripts at start-up, indexes their definitions and builds their tables.
#include "renderer/tr_shader/scripts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/log/log.h"
#include "core/scope_guard.h"
#include "core/text/c_strings.h"
#include "core/text/script_tokens.h"
#include "core/text/strings.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/expression.h"
#include "renderer/tr_shader/names.h"
#include "renderer/tr_shader/text_storage.h"

namespace {

constexpr int MAX_SHADER_FILES = 4096;
constexpr size_t MAX_TABLE_VALUES = 1024;
constexpr size_t TABLE_BUCKETS = 1024;

// From a material's name to the text behind it, which lies on the hunk.
Str::IMap<const char*> shaderTextHashTable;

// Each bucket heads a chain linked through `next`. Insertion and lookup must hash with the same
// TABLE_BUCKETS, or tables would not be found again.
std::array<shaderTable_t*, TABLE_BUCKETS> shaderTableHashTable;

// Reads a name, or "table" and a name. The cursor is null afterwards when the text had none left.
struct DefinitionHead {
    explicit DefinitionHead(const char*& cursor) : name(COM_ParseExt2(&cursor, true))
    {
        isTable = Str::IsIEqual(name, "table");
        if (isTable) {
            name = COM_ParseExt2(&cursor, true);
        }
    }

    std::string name;
    bool isTable;
};

// The change in nesting depth that a token brings; summing these steps tells where a block ends.
int BraceStep(std::string_view token)
{
    return token == "{" ? 1 : token == "}" ? -1 : 0;
}

// False when no block starts here, or when it does not end.
bool SkipBracedBlock(const char*& cursor)
{
    if (std::string_view(COM_ParseExt2(&cursor, true)) != "{") {
        return false;
    }
    // Stops at the matching brace or when the text runs out. For "{ a { b } }" the depth goes 1,
    // 2, 1, 0.
    for (int depth = 1; depth > 0 && cursor;) {
        depth += BraceStep(COM_ParseExt(&cursor, true));
    }
    return cursor != nullptr;
}

// Expects heads and braced blocks in turn until a head finds no more text, so an empty script
// passes. It runs on the text as read, before comments are removed.
bool HasCorrectSyntax(const char* cursor)
{
    while (true) {
        const DefinitionHead head(cursor);
        if (!cursor) {
            return true;
        }
        if (!SkipBracedBlock(cursor)) {
            return false;
        }
    }
}

// Also turns backslashes into slashes. Nothing takes a comment's place, and quotes do not protect one.
std::string WithoutComments(std::string text)
{
    // Done before the scan, so two backslashes in a row also start a comment.
    std::ranges::replace(text, '\\', '/');

    std::string result;
    result.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t consumed = 1;
        if (rest.starts_with("//")) {
            // The line break itself stays, so the words on either side of it remain apart.
            consumed = rest.find('\n');
        } else if (rest.starts_with("/*")) {
            const size_t end = rest.find("*/", 2);
            consumed = end == std::string_view::npos ? end : end + 2;
        } else {
            result += rest.front();
        }
        // An unclosed comment gives npos, which is clamped here and so removes the rest of the
        // text.
        rest.remove_prefix(std::min(consumed, rest.size()));
    }
    return result;
}

std::optional<std::string> ReadScript(const char* fileName)
{
    const std::string path = Str::Format("scripts/%s", fileName).substr(0, MAX_QPATH - 1);
    Log::Debug("loading '%s' shader file", path);

    std::optional<std::string> text = R_ReadTextFile(path);
    if (!text) {
        Log::Warn("Couldn't load shader file %s", path);
    } else if (!HasCorrectSyntax(text->c_str())) {
        Log::Warn("Bad shader file %s has incorrect syntax.", path);
        // One bad block rejects the whole file, so none of its definitions are indexed.
        text.reset();
    }
    return text;
}

// Each file stays a text of its own, so that an open comment or quote in one cannot reach into another.
std::vector<const char*> LoadScriptTexts()
{
    int count = 0;
    char** fileNames = ri.FS_ListFiles("scripts", ".shader", &count);
    // Set up before the early return so that the list is freed on every way out, and only after
    // the loop has finished with the names.
    const Util::ScopeGuard freeList([&] {
        if (fileNames) {
            ri.FS_FreeFileList(fileNames);
        }
    });
    if (!fileNames || count == 0) {
        Log::Warn("no shader files found");
        return {};
    }

    std::vector<const char*> texts;
    for (const char* fileName : std::span(fileNames, std::min(count, MAX_SHADER_FILES))) {
        if (std::optional<std::string> text = ReadScript(fileName)) {
            // The index keeps pointers into this text, so it must outlive the local string.
            texts.push_back(R_HunkString(WithoutComments(std::move(*text)) + '\n'));
        }
    }
    return texts;
}

// Takes numbers at any depth and the words "snap" and "clamp" among them. "{ snap { 0, 1 } }" sets
// `snap` and gives the values 0 and 1.
std::vector<float> ParseTableBody(const char*& cursor, shaderTable_t& table)
{
    std::vector<float> values;
    int depth = 0;
    // The depth is still 0 before the first brace, so it can only be tested after a token has been
    // read.
    do {
        const std::string_view token = COM_ParseExt2(&cursor, true);
        if (Str::IsIEqual(token, "snap")) {
            table.snap = true;
        } else if (Str::IsIEqual(token, "clamp")) {
            table.clamp = true;
        } else if (const int step = BraceStep(token)) {
            // Nested braces only move the depth; the values inside them all go into one list.
            depth += step;
        } else if (cursor && token != ",") {
            // Once the text has run out the cursor is null, and the token read then must not be
            // stored as a value.
            values.push_back(Str::ToFloat(token));
        }
    } while (depth > 0 && cursor);

    // An overlong table is kept with its first 1024 values.
    if (values.size() > MAX_TABLE_VALUES) {
        Log::Warn("FUNCTABLE_SIZE hit");
        values.resize(MAX_TABLE_VALUES);
    }
    return values;
}

void GeneratePermanentShaderTable(const shaderTable_t& parsed, std::span<const float> values)
{
    Log::Debug("...generating '%s'", parsed.name);
    if (tr.numTables == MAX_SHADER_TABLES) {
        Log::Warn("GeneratePermanentShaderTable - MAX_SHADER_TABLES hit");
        return;
    }

    // The parsed values belong to the caller's vector, which is gone once ParseTable returns, so
    // the table gets its own copy.
    const std::span<float> storedValues = R_HunkArray<float>(values.size());
    std::ranges::copy(values, storedValues.begin());

    shaderTable_t* table = R_HunkRecord<shaderTable_t>();
    *table = parsed;
    table->values = storedValues.data();
    table->numValues = static_cast<uint16_t>(values.size());
    table->index = static_cast<uint16_t>(tr.numTables);
    // Puts the table at the head of its bucket and links the former head behind it. This must
    // follow the copy from `parsed`, which would overwrite `next`.
    table->next = std::exchange(shaderTableHashTable[MaterialNameHash(table->name, TABLE_BUCKETS)], table);
    tr.shaderTables[tr.numTables++] = table;
}

void ParseTable(const char*& cursor, std::string_view name)
{
    shaderTable_t table;
    Mv_strncpyz(table.name, name);
    // The body is parsed even if the table turns out to be a duplicate, because the cursor has to
    // move past it.
    const std::vector<float> values = ParseTableBody(cursor, table);
    if (!R_FindShaderTable(table.name)) {
        GeneratePermanentShaderTable(table, values);
    }
}

// Builds tables at once, but for a material only remembers where its text starts.
void IndexScript(const char* cursor)
{
    while (true) {
        DefinitionHead head(cursor);
        if (!cursor) {
            return;
        }
        if (head.isTable) {
            ParseTable(cursor, head.name);
        } else {
            // An existing entry is left alone, so the first definition indexed wins. The cursor
            // must be stored before the block is skipped, since it has to point at the block's
            // start.
            shaderTextHashTable.try_emplace(std::move(head.name), cursor);
            SkipBracedBlock(cursor);
        }
    }
}

} // namespace

void ScanAndLoadShaderFiles()
{
    Log::Debug("----- ScanAndLoadShaderFiles -----");
    // Entries from an earlier scan point to old texts and tables, so both indexes and the count
    // are reset before anything is read.
    shaderTextHashTable.clear();
    shaderTableHashTable.fill(nullptr);
    tr.numTables = 0;

    const std::vector<const char*> texts = LoadScriptTexts();
    // Goes backwards because the first definition indexed wins. If the first and the last file
    // both define "x", the last file's is indexed first and the other is ignored; ParseTable
    // treats tables the same way.
    std::for_each(texts.rbegin(), texts.rend(), IndexScript);
}

const char* FindShaderInShaderText(std::string_view name)
{
    const auto definition = shaderTextHashTable.find(name);
    return definition == shaderTextHashTable.end() ? nullptr : definition->second;
}

const shaderTable_t* R_FindShaderTable(std::string_view name)
{
    // A longer name is looked up by its first MATERIAL_NAME_SIZE - 1 characters.
    name = name.substr(0, MATERIAL_NAME_SIZE - 1);
    const shaderTable_t* table = shaderTableHashTable[MaterialNameHash(name, TABLE_BUCKETS)];
    // Different names can share a bucket, so each one in the chain is compared, ignoring case.
    while (table && !Str::IsIEqual(table->name, name)) {
        table = table->next;
    }
    return table;
}
