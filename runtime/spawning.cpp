// Spawning from spawn points. Every index that reaches here from a script or
// a map file (tilemap, zone, spawn point, preset slot) is checked; one out of
// range does nothing.
#include "runtime/spawning.h"

#include <cstdio>

#include "core/log.h"
#include "core/maths.h"
#include "core/run_flags.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/script_loader.h"
#include "world/tilemaps.h"

static inline int32_t *slots_of(int entity) { return entity_table[entity].slots; }

static SpawnPoint *spawn_point_at(int tilemap, int point)
{
    Tilemap *m = get_tilemap(tilemap);
    if (m == nullptr || point < 0 || point >= m->spawn_point_count) return nullptr;
    return &m->spawn_points[point];
}

static Zone *zone_at(int tilemap, int zone)
{
    Tilemap *m = get_tilemap(tilemap);
    if (m == nullptr || zone < 0 || zone >= m->zone_count) return nullptr;
    return &m->zones[zone];
}

int create_entity_at_spawn_point(int tilemap, int spawn_point, int script, int x, int y, int insert_mode, int creator)
{
    if (!allocate_or_log()) return -1;
    int n = new_entity;
    int32_t *ns = slots_of(n);
    // By the modes of creation, but the pass cursor stays where it is, and a
    // mode that cannot be honoured (no other entity, a creator no longer
    // alive, an unknown number) links at the tail rather than losing the
    // entity outside every list.
    link_used_entity(n, insert_mode, creator, -1);
    if (is_entity_index(creator)) {
        const int32_t *cs = slots_of(creator);
        ns[GROUP] = cs[GROUP];
        ns[WINDOW] = cs[WINDOW];
        ns[LAYER] = cs[LAYER];
    }
    ns[STATE] = ENTITY_STATE_NEW;
    if (script < 0 || script >= program_script_count) {
        show_error_format("Spawn point %i of tilemap %i has script %i, which does not exist!", spawn_point, tilemap,
                          script);
    }
    ns[SCRIPT] = script;
    ns[RESUME_LINE] = get_script_first_line(script);
    ns[X] = x;
    ns[Y] = y;
    ns[SPAWN_POINT] = spawn_point;
    ns[SPAWN_TILEMAP] = tilemap;
    // The family links keep the template's values; the links to other
    // spawned entities are made by the spawning of the family.
    return n;
}

// The entity of a related point: the one it made this frame, or a new spawn.
static int relative_entity(int tilemap, int point, int creator, int insert_mode)
{
    SpawnPoint *p = spawn_point_at(tilemap, point);
    if (p == nullptr) return -1;
    if (p->last_spawn_frame == frame_counter) return p->last_spawn_entity;
    return spawn_with_relatives(tilemap, point, creator, insert_mode);
}

int spawn_with_relatives(int tilemap, int spawn_point, int creator, int insert_mode)
{
    SpawnPoint *s = spawn_point_at(tilemap, spawn_point);
    if (s == nullptr) return -1;
    s->last_spawn_frame = frame_counter;
    int n = create_entity_at_spawn_point(tilemap, spawn_point, s->script, s->x, s->y, insert_mode, creator);
    s->last_spawn_entity = n;
    if (n == -1) return -1;
    int32_t *ns = slots_of(n);
    for (int i = 0; i < s->parameter_count; i++) {
        const Parameter &p = s->parameters[i];
        if (p.variable >= 0 && p.variable < ENTITY_SLOT_COUNT) ns[p.variable] = p.value;
    }
    // Read before the relatives spawn: their spawns only stamp their own
    // records, but the links are what this point had when it spawned.
    int parent = s->parent, child = s->child, next = s->next_sibling, prev = s->prev_sibling;
    int e = parent == -1 ? -1 : relative_entity(tilemap, parent, n, INSERT_BEFORE_CREATOR);
    if (is_entity_index(e)) {
        ns[PARENT] = e;
        slots_of(e)[FIRST_CHILD] = slots_of(e)[LAST_CHILD] = n;
    }
    e = child == -1 ? -1 : relative_entity(tilemap, child, n, INSERT_AFTER_CREATOR);
    if (is_entity_index(e)) {
        slots_of(e)[PARENT] = n;
        ns[FIRST_CHILD] = ns[LAST_CHILD] = e;
    }
    e = next == -1 ? -1 : relative_entity(tilemap, next, n, INSERT_AFTER_CREATOR);
    if (is_entity_index(e)) {
        slots_of(e)[PREV_SIBLING] = n;
        ns[NEXT_SIBLING] = e;
    }
    e = prev == -1 ? -1 : relative_entity(tilemap, prev, n, INSERT_BEFORE_CREATOR);
    if (is_entity_index(e)) {
        ns[PREV_SIBLING] = e;
        slots_of(e)[NEXT_SIBLING] = n;
    }
    return n;
}

void spawn_zone_spawn_points(int tilemap, int zone, int creator, int insert_mode, int spawn_point_type)
{
    Zone *z = zone_at(tilemap, zone);
    if (z == nullptr) return;
    int last = -1;
    for (int i = 0; i < z->spawn_point_list_count; i++) {
        SpawnPoint *s = spawn_point_at(tilemap, z->spawn_point_list[i]);
        if (s == nullptr || s->last_spawn_frame == frame_counter || s->type != spawn_point_type) continue;
        last = spawn_with_relatives(tilemap, z->spawn_point_list[i], creator, insert_mode);
    }
    // Hands the command the last entity made; no family link is set.
    if (last != -1 && is_entity_index(creator)) slots_of(creator)[LAST_CHILD] = last;
}

int find_zone_at(int tilemap, int x, int y, int zone_type)
{
    Tilemap *m = get_tilemap(tilemap);
    ZoneGridCell *cell = get_zone_grid_cell(tilemap, x, y);
    if (m == nullptr || cell == nullptr) return -1;
    for (int i = 0; i < cell->zone_index_count; i++) {
        int index = cell->zone_indexes[i];
        if (index < 0 || index >= m->zone_count) continue;
        const Zone &z = m->zones[index];
        if (z.type == zone_type && point_in_rect(z.pixel_x, z.pixel_y, z.pixel_width, z.pixel_height, x, y))
            return index;
    }
    return -1;
}

int count_zone_spawn_points(int tilemap, int zone, int spawn_point_type)
{
    Zone *z = zone_at(tilemap, zone);
    if (z == nullptr) return 0;
    int count = 0;
    for (int i = 0; i < z->spawn_point_list_count; i++) {
        SpawnPoint *s = spawn_point_at(tilemap, z->spawn_point_list[i]);
        if (s != nullptr && s->type == spawn_point_type) count++;
    }
    return count;
}
