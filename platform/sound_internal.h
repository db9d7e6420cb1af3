// What the layer's files share: the records behind SoundSample and
// SoundStream, the channel slots, the stream decoders and feeding, and the
// one lock that every operation and the stream thread take.
#pragma once
#include <mutex>
#include <vorbis/vorbisfile.h>

#include "platform/sound_bytes.h"
#include "platform/sound_layer.h"
#include "platform/wav_format.h"

#define HIGHEST_FREQUENCY (SOUND_MIX_RATE * 16)
// Allegro's mixer keeps a voice's step as its frequency with 12 bits of
// fraction in an int: a voice at 2^19 Hz or more overflows it, and the
// mixer's thread crashes (at 524,288 Hz, not at 524,287). A stream above
// this takes every other frame into its ring and plays it at half the
// frequency, and a sample plays a copy of itself with every other frame.
#define HIGHEST_VOICE_FREQUENCY ((1 << 19) - 1)

struct SAMPLE;

struct SoundSample {
    SAMPLE *allegro_sample;  // 16-bit, unsigned as Allegro's mixer wants
    SAMPLE *halved;          // every other frame, made at the first play above the voices' ceiling
};

struct SoundStream {
    SoundBytes bytes;
    bool is_ogg;
    WavLayout wav;       // WAV streams
    long wav_frame;      // next frame to decode
    OggVorbis_File ogg;  // Ogg streams
    bool ogg_open;       // ogg holds an open decoder
    int channels;
    int rate;
    bool looping;
    int loop_count;
    bool failed;
    char fault[SOUND_REASON_SIZE];  // why it failed, queued when it stops
    // While it plays (positions count frames from the start of the play):
    int slot;                 // channel slot, -1 when not playing
    SAMPLE *ring;             // what its voice loops over; null without a device
    int ring_factor;          // the ring holds this many times its frames at 1x
    int ring_step;            // 1, or 2: every other frame goes into the ring
    int step_phase;           // frames to skip before the next kept one
    long long heard;          // frames its voice has played
    long long queued;         // frames put in the ring (data, or silence after a gap)
    long long end_at;         // where the data ends in the ring; -1 until known
    int last_position;        // the voice's place in the ring at the last look
    bool move_unseen;         // the voice was moved to last_position and not yet seen there
    int moved_from;           // where it was then
    long long move_travel;    // ring frames it has played since, counted up to move_clock
    long long move_clock;     // count_frames_mixed then
    int loops_left;           // below 0: for ever
    long frames_since_start;  // frames decoded since the last (re)start
    bool decoding_done;
};

// One channel. Without a device a sound plays on no voice: its place is
// counted from the output's clock at its frequency instead, so it ends when
// it would have been heard to its end.
struct ChannelSlot {
    int generation;  // of the sound now on it; 0 before the first
    bool busy;       // a sound was started and has not been found ended
    int voice;       // Allegro's voice; -1 without a device
    SoundSample *sample;
    int step;  // samples: 2 while the voice plays the halved copy, else 1
    SoundStream *stream;
    int volume;
    int frequency;
    bool looping;        // samples
    long length;         // samples: frames
    double position;     // without a device: frames played
    long long clock_at;  // without a device: the clock when position was counted
};

extern std::mutex sound_lock;
extern ChannelSlot channel_slots[SOUND_CHANNEL_COUNT];
extern bool output_running;
extern bool output_heard;  // a device takes the mix

int clamp_to(int value, int low, int high);
// Claims the first free slot for a new sound (its generation moves on);
// -1 when every slot is busy.
int claim_free_slot();
int channel_number(int slot);
// Allocates a voice on the sample and starts it with the slot's volume and
// frequency; -1 when no voice is free.
// step: the frames of the sound per frame of the sample (1, or 2 for a
// stream's ring at a high frequency).
int start_slot_voice(SAMPLE *sample, const ChannelSlot &slot, int pan, bool looping, int step);
// The frequency of the slot's voice for a sample of the given step.
int voice_frequency(int frequency, int step);
void stop_slot(ChannelSlot &slot);
// Without a device: the frames the slot's sound has played by now.
double count_silent_position(ChannelSlot &slot);
// Without a device: starts the slot's count at 0 from now.
void start_silent_position(ChannelSlot &slot);

// The mixing clock (mixing_clock.cpp): a voice of its own, beside the
// channels'. Started after the device (without it when there is no memory
// or voice for it), stopped before the device.
void start_mixing_clock();
void stop_mixing_clock();
// The frames the mixer has made since the clock started; -1 without the
// clock. Counted from its voice's place, which laps every 12 s of mixing:
// two calls further apart than that count the laps short.
long long count_frames_mixed();

// Streams on channels (sound_streams.cpp). Brings the stream on the slot up
// to where its voice is, and ends it there when its data has played; with
// fill_ahead, decodes on as far ahead as the ring allows (the stream
// thread), else only as far as what was played (a query).
void feed_stream_slot(ChannelSlot &slot, bool fill_ahead);
// Frees what a stopped stream played on and reports its fault, if any.
void release_stream_slot(ChannelSlot &slot);
// After the slot's frequency changed: a stream's ring grows when it no
// longer holds as much time as at 1x.
void fit_stream_ring(ChannelSlot &slot, int pan);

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

// Sends ALSA's own error lines nowhere (alsa_errors.cpp); called before
// Allegro's sound first opens the device.
void quiet_alsa_errors();
