// Sound effects and music streams: the project's samples and streams by
// list position, the persistent and fader channel lists, and the two volume
// factors that scale every volume scripts give. Playing and mixing are the
// sound layer's (platform/sound_layer.h).
#pragma once

#define SOUND_HANDLE_LIMIT 1024
#define PERSISTENT_CHANNEL_LIMIT 32
#define FADER_CHANNEL_LIMIT 128
#define FADE_STEP 3

struct SoundSample;
struct SoundStream;

// By position in the SOUND_FX and STREAMS lists; null where nothing loaded.
extern SoundSample *sample_handles[SOUND_HANDLE_LIMIT];
extern SoundStream *stream_handles[SOUND_HANDLE_LIMIT];

extern int persistent_channels[PERSISTENT_CHANNEL_LIMIT];
extern unsigned char persistent_channel_used[PERSISTENT_CHANNEL_LIMIT];
extern int persistent_channel_count;
extern int fader_channels[FADER_CHANNEL_LIMIT];
extern int fader_channel_count;

extern float effects_volume_factor;
extern float music_volume_factor;

// Volume factors: value 0 to 10000 gives value / 10000; read back as the
// factor times 10000.
void set_effects_volume(int value);
void set_music_volume(int value);
int get_effects_volume();
int get_music_volume();

// Set-up and shutdown (loading sequence and shutdown). Without a sound
// device init_sound says so once, on standard error and in the log (with
// Allegro's reason), and sounds play unheard: they take channels and end as
// they would have been heard.
#define NO_SOUND_DEVICE_TEXT "No sound device: the run goes on without sound."
void init_sound();
void load_sound_effects();
void load_streams();
void shutdown_sound();
// Every loaded sample and stream freed, the output left running.
void free_sound_handles();
// The handles freed and the channel lists and volumes as at start; the
// output is left as it is.
void reset_sound_state();

// Playing. The volume is scaled by the music factor when music is set, else
// by the effects factor. The channel, or -1.
int play_sound_effect(int sample, int volume, int frequency, int pan, int loop, int music);
void set_channel_attributes(int channel, int volume, int frequency, int pan, int music);
void stop_channel(int channel);
int play_stream(int stream, int volume, int frequency, int pan, int loop_count, int music);
void stop_stream(int stream);

// The channel lists. Additions beyond their size are ignored.
void add_persistent_channel(int channel);
void release_persistent_channel(int channel);
void stop_persistent_channels();
void fade_persistent_channels();
void add_fader_channel(int channel);
// Once per game logic step: drop released persistent channels from the end
// of their list, then fade the fader channels (and report any stream that
// failed while it played).
void trim_persistent_channels();
void update_fader_channels();
