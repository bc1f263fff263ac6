// Hands sources to sounds and takes them back.
#include "audio/source_pool.h"

namespace Audio {
namespace {

// Keeps a fixed set of sources and lends each to one sound at a time. AddSound picks a record
// through FindRecord, frees it if it is taken and starts the new sound on its source; UpdateSounds
// steps the sounds each frame and gives back the sources of those that have ended. A streamed
// sound is shared between its record and its slot in the stream array, so both must let go of it
// before it is destroyed. InitSounds has to run first, since with no records FindRecord returns
// null and AddSound drops the sound.
struct SourceRecord {
    std::shared_ptr<Sound> sound; // none while the record is free; declared first, to outlive the source
    AL::Source source;
    int priority = 0;
};

std::vector<SourceRecord> sources;
std::array<std::shared_ptr<StreamingSound>, NUM_STREAMS> streams;

// The buffer is detached first, because the sound may hold the last reference to its sample.
void Free(SourceRecord& record)
{
    record.sound->Stop();
    record.source.RemoveAllQueuedBuffers();
    record.source.SetBuffer(nullptr);
    record.sound.reset();
}

SourceRecord* FindRecord(int priority)
{
    SourceRecord* lowest = nullptr;
    for (SourceRecord& record : sources) {
        if (!record.sound) {
            return &record;
        }
        // With priority 2 and records at 3, 2, 1 and 1, the 3 is passed over, the 2 is taken, then
        // the first 1; the strict comparison keeps the earlier of equals.
        if (lowest ? record.priority < lowest->priority : record.priority <= priority) {
            lowest = &record;
        }
    }
    return lowest;
}

} // namespace

void InitSounds()
{
    sources = std::vector<SourceRecord>(NUM_SOURCES);
}

void ShutdownSounds()
{
    StopSounds();
    streams = {};
    sources.clear();
}

void AddSound(std::shared_ptr<Emitter> emitter, std::shared_ptr<Sound> sound, int priority)
{
    SourceRecord* record = FindRecord(priority);
    if (!record) {
        return;
    }
    if (record->sound) {
        Free(*record);
    }
    record->sound = std::move(sound);
    record->priority = priority;
    record->sound->Start(record->source, std::move(emitter));
}

void UpdateSounds()
{
    for (SourceRecord& record : sources) {
        if (record.sound && record.sound->IsPlaying()) {
            record.sound->Update();
        }
        // Asked again because Update may have ended the sound, whose source is then free in the
        // same frame.
        if (record.sound && !record.sound->IsPlaying()) {
            Free(record);
        }
    }
    for (std::shared_ptr<StreamingSound>& stream : streams) {
        if (stream && !stream->IsPlaying()) {
            stream.reset();
        }
    }
}

void StopSounds()
{
    // The records stay occupied here; the next UpdateSounds frees them.
    for (SourceRecord& record : sources) {
        if (record.sound) {
            record.sound->Stop();
        }
    }
}

void StreamData(int slot, const AudioData& block, float gain)
{
    if (!initialized) {
        return;
    }
    std::shared_ptr<StreamingSound>& stream = streams[slot];
    if (!stream) {
        stream = std::make_shared<StreamingSound>();
        AddSound(GetLocalEmitter(), stream);
    }
    stream->Append(block, gain);
}

} // namespace Audio
