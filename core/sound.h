// Sound effects and music streams.
#pragma once

// Volume factors for effects and music: value 0 to 10000 gives value / 10000.
void set_effects_volume(int value);
void set_music_volume(int value);
