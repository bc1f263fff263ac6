// Loggers and their level cvars.
#include "core/log/log.h"

#include "core/cvar/cvar.h"
#include "core/immortal.h"
#include "core/log/suppression.h"

#include <map>

template <>
struct Cvar::ValueTraits<Log::Level> {
    static constexpr std::string_view typeName = "log level";

    // A level is written as the first of its names.
    static constexpr std::pair<std::string_view, Log::Level> NAMES[] = {
        {"debug", Log::Level::Debug},   {"all", Log::Level::Debug},   {"verbose", Log::Level::Verbose},
        {"notice", Log::Level::Notice}, {"info", Log::Level::Notice}, {"warning", Log::Level::Warning},
        {"warn", Log::Level::Warning},
    };

    static std::optional<Log::Level> ParseCvarValue(std::string_view text)
    {
        for (const auto& [name, level] : NAMES) {
            if (name == text) {
                return level;
            }
        }
        return std::nullopt;
    }

    static std::string SerializeCvarValue(Log::Level value)
    {
        for (const auto& [name, level] : NAMES) {
            if (level == value) {
                return std::string(name);
            }
        }
        return "";
    }
};

namespace Log {
namespace {

// The cvar belongs to the main thread, so it copies its value to an atomic that any thread may read. Unlike a setting
// that anyone's text may change, it is the player's: at debug a logger writes what a package's or a module's text makes
// it log, every command's text among it, past the bounds on what they log themselves.
class LevelCvar : public Cvar::Callback<Cvar::Cvar<Level>> {
public:
    LevelCvar(const std::string& name, std::atomic<Level>& threshold)
        : Callback("logs.logLevel." + name,
                   "Log::Level - logs from '" + name + "' below the level specified are filtered", ::Cvar::PLAYER_ONLY,
                   threshold, [&threshold](Level level) { threshold = level; })
    {
    }
};

// What all loggers of one name share.
struct Source {
    Source(const std::string& name, std::string prefix, Level defaultLevel)
        : prefix(std::move(prefix)), threshold(defaultLevel), cvar(name, threshold)
    {
    }

    std::string prefix;
    std::atomic<Level> threshold;
    LevelCvar cvar;
};

constinit std::atomic<Level> defaultThreshold = Level::Notice;
LevelCvar defaultLevelCvar("default", defaultThreshold);

void DispatchByLevel(std::string message, Level level)
{
    message.insert(0, level == Level::Warning ? "^3Warn: " : level == Level::Debug ? "^5Debug: " : "");
    Dispatch({std::move(message)});
}

} // namespace

constinit const Logger defaultLogger(&defaultThreshold);

Logger::Logger(std::string_view name, std::string newPrefix, Level defaultLevel)
{
    const std::string key(name);
    auto& sources = Util::Immortal<std::map<std::string, Source>>();
    const Source& source = sources.try_emplace(key, key, std::move(newPrefix), defaultLevel).first->second;
    threshold = &source.threshold;
    prefix = source.prefix;
}

Logger Logger::WithoutSuppression() const
{
    Logger copy = *this;
    copy.suppressRepeats = false;
    return copy;
}

std::string Logger::Prefix(std::string message) const
{
    return prefix.empty() ? std::move(message) : std::string(prefix) + ' ' + message;
}

void Logger::Dispatch(std::string message, Level level, std::string_view format) const
{
    const Verdict verdict = suppressRepeats && level != Level::Debug ? CountOccurrence(format) : Verdict::Show;
    if (verdict == Verdict::ShowLast) {
        message += " [further messages like this will be suppressed]";
    }
    if (verdict != Verdict::Suppress) {
        DispatchByLevel(Prefix(std::move(message)), level);
    }
}

} // namespace Log
