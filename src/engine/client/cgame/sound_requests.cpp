// The module's sound records and its one sound request. The audio system checks entities, samples and slots itself.
#include "audio/audio.h"
#include "client/cgame/handlers.h"
#include "vm/messages/cgame/records.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {

// Connects the module's sound messages to the audio system through two tables. The request returns
// a sample number to the module through its output parameter, while the records only hand their
// data over. Neither function plays a sound itself; they only register handlers.
void AddSoundRequests(RequestTable& table)
{
    table.Add<RegisterSoundMsg>([](const std::string& name, int& sample) { sample = Audio::RegisterSFX(name); });
}

void AddSoundRecords(RecordTable& table)
{
    // The audio functions serve as handlers directly, without a wrapper, so a changed parameter
    // list there has to fit the message here.
    table.Add<StartSoundMsg>(Audio::StartSound);
    table.Add<StartLocalSoundMsg>(Audio::StartLocalSound);
    table.Add<ClearLoopingSoundsMsg>(Audio::ClearAllLoopingSounds);
    table.Add<AddLoopingSoundMsg>(Audio::AddEntityLoopingSound);
    table.Add<StopLoopingSoundMsg>(Audio::ClearLoopingSoundsForEntity);
    table.Add<SetEntityPositionMsg>(Audio::UpdateEntityPosition);
    table.Add<SetEntityVelocityMsg>(Audio::UpdateEntityVelocity);
    table.Add<SetListenerMsg>(Audio::UpdateListener);
    table.Add<StartMusicMsg>(Audio::StartMusic);
    table.Add<StopMusicMsg>(Audio::StopMusic);
    table.Add<SetReverbMsg>(Audio::UpdateReverbSlot);
    table.Add<BeginSampleRegistrationMsg>(Audio::BeginRegistration);
    table.Add<EndSampleRegistrationMsg>(Audio::EndRegistration);
}

} // namespace CGame
