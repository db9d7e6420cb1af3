// Our sound layer over Allegro's digital sound: 32 channels mixed at
// 44100 Hz, samples played on voices, streams decoded while they play.
//
// A channel number names one sound on one channel: it carries the
// channel's slot and a generation count, so a number kept after its sound
// ended never reaches the next sound on that slot. Numbers run from 0 up;
// -1 is none. Every operation on a number that names no playing sound
// (made up, stale, -1) does nothing, and reads give 0.
//
// Without a sound device the layer runs all the same, only unheard: plays
// give the channel numbers, volumes read back, and sounds end (streams after
// their loops) when they would have been heard to their end, counted by a
// clock in place of the device. A script, and a demo recorded where sound is
// heard, then go the same way on a machine without sound.
#pragma once

#define SOUND_CHANNEL_COUNT 32
#define SOUND_MIX_RATE 44100
#define SOUND_REASON_SIZE 160

struct SoundSample;
struct SoundStream;

// Starts output on the platform's device (Allegro's install_sound with a
// voice for each of the 32 channels and one for the layer's own clock).
// When there is none, false with Allegro's reason in why, and the output
// runs unheard.
bool start_sound_output(char *why);
// Stops every channel and the output.
void stop_sound_output();
bool is_sound_output_running();
bool is_sound_output_heard();
// The unheard output's clock: the frames a device would have mixed by now.
// The steady clock at 44100 frames a second unless another is given (null
// gives it back); a change takes effect from now for every playing sound.
void set_silent_output_clock(long long (*frames_mixed)());

// Samples, converted to 16 bits on load: from a WAV file, or from a WAV
// file's bytes in memory (copied). Null with the reason when refused.
SoundSample *load_sound_sample_file(const char *path, char *why);
SoundSample *load_sound_sample_memory(const void *data, long size, char *why);
// Stops every channel that plays it, then frees it.
void free_sound_sample(SoundSample *sample);

// Streams from a WAV or an Ogg Vorbis file, or from such a file's bytes in
// memory, which stay the caller's and must outlive the stream. Null with the
// reason when refused.
SoundStream *open_sound_stream_file(const char *path, char *why);
SoundStream *open_sound_stream_memory(const void *data, long size, char *why);
// Stops it when playing, then closes it.
void close_sound_stream(SoundStream *stream);
// Looping and the loop count take effect at the next play: with looping on,
// a count above 0 plays the stream that many times more after the first, a
// count below 0 repeats it until stopped; with looping off or a count of 0
// it plays once.
void set_sound_stream_looping(SoundStream *stream, bool looping);
void set_sound_stream_loop_count(SoundStream *stream, int count);
// A stream plays on one channel at a time: playing it again starts it anew
// on a new channel.
void stop_sound_stream(SoundStream *stream);
// A stream that failed while decoding stops where the fault is and refuses
// later plays.
bool has_sound_stream_failed(const SoundStream *stream);

// Starts a sound on a free channel with the given attributes (volume 0 to
// 255, frequency in Hz, pan 0 left to 255 right; out of range values are
// held to their range). The channel number, or -1 when no channel is free,
// the output was not started, or the sound is null or failed.
int play_sound_sample(SoundSample *sample, int volume, int frequency, int pan, bool looping);
int play_sound_stream(SoundStream *stream, int volume, int frequency, int pan);

void set_sound_channel_volume(int channel, int volume);
// The current volume: what was set last, 0 once the sound has ended.
int get_sound_channel_volume(int channel);
void set_sound_channel_frequency(int channel, int frequency);
void set_sound_channel_pan(int channel, int pan);
void stop_sound_channel(int channel);
bool is_sound_channel_playing(int channel);

// Faults found while streams decode, queued when the stream stops: the
// stream and the reason of the oldest one not yet taken, or false when there
// is none. The stream may have been closed since; it is only a key.
bool take_sound_fault(const SoundStream **stream, char *text, int size);
