#include "core/sound.h"

// The sound layer comes later; until then the volumes of "config.txt" are
// taken and dropped.
void set_effects_volume(int) {}
void set_music_volume(int) {}
