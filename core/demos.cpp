#include "core/demos.h"

// Demo slots come with the demo recorder; until then nothing records.
void reset_demo_slots() {}
void update_demo_slots() {}
void save_all_demos(const char *) {}
