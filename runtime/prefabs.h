// Prefabs: named sets of entity slot values applied to an entity or to the
// template. One per entry of the PREFABS word list, in its order; read from
// the text sources of the folder "prefabs" in the source configuration and
// from "prefabs.dat" otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#define PREFAB_PAIR_LIMIT 256
// Source lines are read up to this many characters; the rest of a longer
// line is dropped, and the file named damaged.
#define PREFAB_LINE_SIZE 512

struct Prefab {
    int count;
    int32_t slots[PREFAB_PAIR_LIMIT];  // VARIABLE values; -1 for a word in no list
    int32_t values[PREFAB_PAIR_LIMIT];
    bool source_damaged;  // its source was read damaged: not all of it is here
};

extern Prefab *prefabs;
extern int prefab_count;

void load_prefab_sources();
// One source file into the prefab; a missing file gives an empty prefab.
// name is what the messages call it. What the file holds that is not read
// as it says (core/text_damage.h: a line cut by its length or a NUL byte, a
// number term that does not read whole, a term begun as a number that is
// none, no '#START' or no '#END' line) names the file damaged once it is
// read as far as it goes. A word term that names no entry of CONSTANT, and
// so counts as -1 (UNSET, the name of nothing, is none), is kept for the
// prepare to tell (core/unresolved_names.h), not shown: a run reads it in
// silence.
void parse_prefab_source(const char *path, const char *name, Prefab *prefab);
// The whole "prefabs.dat"; a missing file leaves no prefabs, a damaged one
// is refused whole with a message.
void read_prefabs_dat();
// Unpacks an image of "prefabs.dat" into the table after checking every
// count against its size; false (with a message, no prefabs) when damaged.
bool load_prefabs_image(const unsigned char *bytes, long size);
// Left as it is, with a line in the log, while a prefab's source was read
// damaged: packed, the prefab would lose there what its source lost.
void write_prefabs_dat();
void free_prefabs();
// Each pair in order: the template's (or the entity's) slot := value. A
// later pair for the same slot wins.
void apply_prefab_to_template(int prefab);
void apply_prefab_to_entity(int prefab, int entity);
