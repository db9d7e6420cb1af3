// A variable preset named in a world file: the entity slot to preset and the
// value it receives, both as names (resolved to word-list values after
// loading). Spawn points and the dead scripts of tiles carry them.
#pragma once
#include <cstdint>

#define WORLD_NAME_SIZE 64

struct Parameter {
    char variable_name[WORLD_NAME_SIZE];  // a word of VARIABLE
    int32_t variable;                     // its value (the slot), -1 until resolved
    char list_name[WORLD_NAME_SIZE];      // the word list of the value
    char value_name[WORLD_NAME_SIZE];     // the value word
    int32_t value;                        // its value in that list ("NUMBER": the number)
};

// Copies text into a name field, cut to WORLD_NAME_SIZE - 1 characters.
void copy_world_name(char *dest, const char *text);
