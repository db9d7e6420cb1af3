// The sample game made ready to play in a test, as a source run makes it:
// in a TempFolder(true) with the GL test screen open, zentha's scripts
// compiled, its word lists, settings and resources loaded, the messages
// recorded from the start.
#pragma once

void load_sample_game_from_sources();
