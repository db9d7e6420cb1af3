// What the layer's files share: the records behind SoundSample and
// SoundStream, the stream decoders and the one lock that every operation
// and the stream thread take.
#pragma once
#include <mutex>
#include <vorbis/vorbisfile.h>

#include "platform/sound_bytes.h"
#include "platform/wav_format.h"

struct SAMPLE;
struct AUDIOSTREAM;

struct SoundSample {
    SAMPLE *allegro_sample; // 16-bit, unsigned as Allegro's mixer wants
};

struct SoundStream {
    SoundBytes bytes;
    bool is_ogg;
    WavLayout wav;          // WAV streams
    long wav_frame;         // next frame to decode
    OggVorbis_File ogg;     // Ogg streams
    bool ogg_open;          // ogg holds an open decoder
    int channels;
    int rate;
    bool looping;
    int loop_count;
    bool failed;
    // While it plays:
    int slot;               // channel slot, -1 when not playing
    AUDIOSTREAM *audio;
    int loops_left;         // below 0: for ever
    long frames_since_start;// frames decoded since the last (re)start
    bool decoding_done;
    int silent_fills;       // buffers of silence given after the end
};

extern std::mutex sound_lock;

// Opens the decoder on bytes already set in the stream; false with the
// reason.
bool open_stream_decoder(SoundStream *stream, char *why);
void close_stream_decoder(SoundStream *stream);
// Decodes up to frames frames as signed 16-bit interleaved samples. The
// frames decoded, 0 at the end, -1 with the reason on a fault.
long decode_stream_frames(SoundStream *stream, short *out, long frames, char *why);
bool rewind_stream_decoder(SoundStream *stream);

// Queues a fault of a playing stream for take_sound_fault.
void queue_sound_fault(SoundStream *stream, const char *text);
