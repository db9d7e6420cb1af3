#include "render/entity_census_text.h"

#include <cstdio>
#include <cstdlib>

#include "core/word_lists.h"
#include "render/primitives.h"
#include "runtime/entities.h"

static int32_t *slots_of(int entity) { return entity_table[entity].slots; }

void draw_script_census(int y)
{
    int script_count = get_parameter_list_size("SCRIPTS");
    if (script_count <= 0) return;
    int *counts = (int *)(std::calloc(script_count, sizeof(int)));
    if (counts == nullptr) return;
    int walked = 0;
    // The walked cap ends the loop even if the links form a cycle.
    for (int e = first_used_entity; is_entity_index(e) && walked < MAX_ENTITIES; e = entity_list_next[e], walked++) {
        int script = slots_of(e)[SCRIPT];
        if (script >= 0 && script < script_count) counts[script]++;
    }
    char line[PARAMETER_NAME_SIZE + 16];
    for (int s = 0; s < script_count; s++) {
        if (counts[s] == 0) continue;
        std::snprintf(line, sizeof line, "%3i * %s", counts[s], get_parameter_entry_name_at("SCRIPTS", s));
        draw_text(0, y, line, 0, 255, 0, 10000);
        y += 8;
    }
    std::free(counts);
}

void draw_flag_values(int x, int y)
{
    int count = get_parameter_list_size("FLAG");
    // Names past flag_value_count have no value to read.
    if (count > flag_value_count) count = flag_value_count;
    char line[PARAMETER_NAME_SIZE + 16];
    for (int f = 0; f < count; f++) {
        std::snprintf(line, sizeof line, "%3i * %s", flag_values[f], get_parameter_entry_name_at("FLAG", f));
        draw_text(x, y, line, 0, 255, 0, 10000);
        y += 8;
    }
}
