// The sample game made ready to play in a test, as a source run makes it:
// in a TempFolder(true) with the GL test screen open, zentha's scripts
// compiled, its word lists, settings and resources loaded, the messages
// recorded from the start.
#pragma once
#include "core/input.h"

void load_sample_game_from_sources();
// The same for any project of the working folder.
void load_project_from_sources(const char *project);

// One step of the game loop without its render: the input update (a feed
// set with set_input_feed drives it), the frame counter, the game step, and the window queues
// emptied as drawing empties them.
void step_sample_game();

// Starts the loaded project's game at the next step, its input the feed,
// which is emptied: no key or button down.
void start_fed_game(RawInput *feed);
