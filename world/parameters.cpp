/*
 * Bounded copy of a name; null text becomes an empty string.
 */
#include "world/parameters.h"

#include <cstdio>

void copy_world_name(char *dest, const char *text) { snprintf(dest, WORLD_NAME_SIZE, "%s", text ? text : ""); }
