// Sine tones at half of full scale, made by independent encoders.
#pragma once

#include "core/text/format.h"
#include "support/scratch_directory.h"
#include "support/shell.h"

struct Tone {
    int hertz = 440;
    double seconds = 0.3;
    int channels = 1;
    int bits = 16;

    std::string Wav() const { return Encode("cat tone.wav"); }
    std::string Ogg() const { return Encode(Str::Format("oggenc -Q -s %d -o - tone.wav", hertz)); }
    std::string Opus() const { return Encode(Str::Format("opusenc --quiet --serial %d tone.wav -", hertz)); }

private:
    std::string Encode(std::string_view encoder) const
    {
        const Support::ScratchDirectory directory;
        return Support::Shell(
            Str::Format("cd %s && sox -R -n -r 44100 -b %d -c %d tone.wav synth %f sine %d vol 0.5 && %s",
                        directory.Path(), bits, channels, seconds, hertz, encoder));
    }
};

// Opus of silence in one logical stream, made in well under a second whatever its length: one minute is encoded at the
// lowest bit rate and its packets are copied over and over.
inline std::string SilentOpus(int minutes)
{
    const Support::ScratchDirectory directory;
    return Support::Shell(
        Str::Format("cd %s && sox -R -n -r 48000 -b 16 -c 1 -t raw - trim 0 60 | "
                    "opusenc --quiet --raw --raw-chan 1 --bitrate 6 --comp 0 --framesize 60 - minute.opus && "
                    "ffmpeg -loglevel error -stream_loop %d -i minute.opus -c copy -f ogg -",
                    directory.Path(), minutes - 1));
}
