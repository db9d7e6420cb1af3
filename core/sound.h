// Sound effects and music streams.
#pragma once

// Volume factors for effects and music: value 0 to 10000 gives value / 10000.
void set_effects_volume(int value);
void set_music_volume(int value);
// The factors back as 0 to 10000 (factor x 10000, truncated).
int get_effects_volume();
int get_music_volume();

// Set-up and shutdown (loading sequence and shutdown).
void init_sound();
void load_sound_effects();
void load_streams();
void shutdown_sound();
// Once per game logic step: drop released persistent channels from the end
// of their list, then fade the fader channels.
void trim_persistent_channels();
void update_fader_channels();
extern int persistent_channel_count;
extern int fader_channel_count;
