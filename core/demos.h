// Demo recording and playback slots, stepped once per input update.
#pragma once

void reset_demo_slots();
void update_demo_slots();
// Stops every slot that records and saves it under the stem, an underscore
// and the player's index.
void save_all_demos(const char *stem);
