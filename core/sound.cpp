#include "core/sound.h"

// The sound layer comes later; until then the volumes of "config.txt" are
// taken and dropped.
void set_effects_volume(int) {}
void set_music_volume(int) {}
int persistent_channel_count = 0;
int fader_channel_count = 0;
void init_sound() {}
void load_sound_effects() {}
void load_streams() {}
void shutdown_sound() {}
void trim_persistent_channels() {}
void update_fader_channels() {}
