#include "core/sound.h"

// The sound layer comes later; until then the volume factors of
// "config.txt" are only kept, for scripts that write them back.
static float effects_volume_factor = 1.0f;
static float music_volume_factor = 1.0f;
void set_effects_volume(int value) { effects_volume_factor = (float)value / 10000.0f; }
void set_music_volume(int value) { music_volume_factor = (float)value / 10000.0f; }
int get_effects_volume() { return (int)(effects_volume_factor * 10000.0f); }
int get_music_volume() { return (int)(music_volume_factor * 10000.0f); }
int persistent_channel_count = 0;
int fader_channel_count = 0;
void init_sound() {}
void load_sound_effects() {}
void load_streams() {}
void shutdown_sound() {}
void trim_persistent_channels() {}
void update_fader_channels() {}
