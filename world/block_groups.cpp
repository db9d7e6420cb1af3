// Block groups of the map editor's block grouping mode.
#include "world/block_groups.h"
