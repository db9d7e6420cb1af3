// Spawn points: the records, their names and uids, and the family links.
#include "world/spawn_points.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/word_lists.h"
#include "world/tilemap_report.h"
#include "world/tilemaps.h"

// Holds each map's points in one array addressed by index, which may move when a point is created
// and closes up when one is deleted. Uids survive both, so relations are edited as uids and
// linking turns them into indexes afterwards. Repair then settles contradictory relations with the
// help of those indexes, and resolving looks up the values behind the stored names. Whoever adds,
// deletes or relates points must link again before the indexes are read, and must not keep a
// pointer across a creation.
static SpawnPoint *point_at(int map, int point)
{
    Tilemap *m = get_tilemap(map);
    return (m && point >= 0 && point < m->spawn_point_count) ? &m->spawn_points[point] : nullptr;
}

// Takes 64-bit arguments so that a map's extent, tile size times width, can be computed without
// overflowing before it is compared.
static int clamp(int64_t v, int64_t low, int64_t high) { return (int)(v < low ? low : v > high ? high : v); }

// ---- Records

int allocate_spawn_point_uid(int map)
{
    Tilemap *m = get_tilemap(map);
    return m ? m->next_spawn_point_uid++ : -1;
}

// "%s%3d" of base and n with every blank turned into '0', the base cut so
// that the number always fits a name.
static void compose_numbered_name(char *buffer, const char *base, int n)
{
    char digits[16];
    snprintf(digits, sizeof digits, "%3d", n);
    // The number's width decides how much of the base survives: 7 takes three characters ("  7"),
    // 1000 takes four, and one byte is left for the terminator.
    int keep = WORLD_NAME_SIZE - 1 - (int)strlen(digits);
    snprintf(buffer, WORLD_NAME_SIZE, "%.*s%s", keep, base, digits);
    for (char *c = buffer; *c; c++)
        if (*c == ' ') *c = '0';
}

// Trailing digits of the base are dropped and numbering starts at 0: "GUARD007" gives "GUARD000",
// or "GUARD001" if that is taken. Without a map the first candidate is returned unchecked.
void make_unique_spawn_point_name(int map, char *buffer, const char *base)
{
    char stem[WORLD_NAME_SIZE];
    copy_world_name(stem, base);
    size_t length = strlen(stem);
    while (length > 0 && stem[length - 1] >= '0' && stem[length - 1] <= '9') stem[--length] = 0;
    Tilemap *m = get_tilemap(map);
    int n = 0;
    char candidate[WORLD_NAME_SIZE];
    compose_numbered_name(candidate, stem, n);
    bool matched = true;
    // After a clash the raised number may equal a name already passed in this scan, so the scan
    // repeats until a whole pass finds no match.
    while (matched && m) {
        matched = false;
        for (int p = 0; p < m->spawn_point_count; p++)
            if (strcmp(candidate, m->spawn_points[p].name) == 0) {
                compose_numbered_name(candidate, stem, ++n);
                matched = true;
            }
    }
    copy_world_name(buffer, candidate);
}

int create_spawn_point(int map, int x, int y, const char *base_name, int tile_size)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return -1;
    char name[WORLD_NAME_SIZE];
    make_unique_spawn_point_name(map, name, base_name);
    // Growing may move the array, which invalidates every SpawnPoint pointer taken earlier. The
    // result goes to a separate variable so that the old array is not lost on failure.
    SpawnPoint *grown = (SpawnPoint *)realloc(m->spawn_points, (size_t)(m->spawn_point_count + 1) * sizeof(SpawnPoint));
    if (!grown) {
        show_error_message("Could not allocate memory for a new spawn point!");
        return -1;
    }
    m->spawn_points = grown;
    int index = m->spawn_point_count++;
    SpawnPoint &point = m->spawn_points[index];
    memset(&point, 0, sizeof point);
    // Both ends are allowed: with 16 pixel tiles and a width of 100, x is held to 0..1600.
    point.x = clamp(x, 0, (int64_t)tile_size * m->width);
    point.y = clamp(y, 0, (int64_t)tile_size * m->height);
    point.uid = allocate_spawn_point_uid(map);
    copy_world_name(point.name, name);
    copy_world_name(point.type_name, "UNSET");
    copy_world_name(point.script_name, "UNSET");
    point.type = -1;
    point.script = -1;
    point.next_sibling_uid = point.parent_uid = -1;
    point.parent = point.child = point.prev_sibling = point.next_sibling = -1;
    point.parameter_count = 0;
    point.parameters = nullptr;
    point.selection = SPAWN_POINT_NOT_SELECTED;
    point.last_spawn_frame = point.last_spawn_entity = -1;
    return index;
}

void add_spawn_point_parameter(int map, int point, const char *variable_name, const char *list_name,
                               const char *value_name)
{
    SpawnPoint *p = point_at(map, point);
    if (!p) return;
    // On failure the old array and its count remain valid and the new parameter is dropped without
    // a message.
    Parameter *grown = (Parameter *)realloc(p->parameters, (size_t)(p->parameter_count + 1) * sizeof(Parameter));
    if (!grown) return;
    p->parameters = grown;
    Parameter &parameter = p->parameters[p->parameter_count++];
    copy_world_name(parameter.variable_name, variable_name);
    copy_world_name(parameter.list_name, list_name);
    copy_world_name(parameter.value_name, value_name);
    // Both values stay -1 until resolve_spawn_point_names looks the names up.
    parameter.variable = -1;
    parameter.value = -1;
}

// The point owns its parameter array. Clearing pointer and count together lets a later add start
// afresh, as realloc of a null pointer allocates.
void free_spawn_point_parameters(int map, int point)
{
    SpawnPoint *p = point_at(map, point);
    if (!p) return;
    free(p->parameters);
    p->parameters = nullptr;
    p->parameter_count = 0;
}

void clear_spawn_point_parameters(int map, int point) { free_spawn_point_parameters(map, point); }

// Directions 1 to 4 place the copy 4 pixels left, right, below or above and relate it as previous
// sibling, next sibling, child or parent; any other value copies in place without a relation. Only
// uids are written and the copy's names are not looked up, so the caller must link and resolve.
int duplicate_spawn_point(int map, int point, int direction, int tile_size)
{
    SpawnPoint *source = point_at(map, point);
    if (!source) return -1;
    int x = source->x, y = source->y;
    switch (direction) {
    case 1: x -= 4; break;
    case 2: x += 4; break;
    case 3: y += 4; break;
    case 4: y -= 4; break;
    default: break;
    }
    char base[WORLD_NAME_SIZE];
    copy_world_name(base, source->name);
    int copy = create_spawn_point(map, x, y, base, tile_size);
    if (copy < 0) return -1;
    // The store may have moved: look both points up again.
    source = point_at(map, point);
    SpawnPoint *made = point_at(map, copy);
    copy_world_name(made->type_name, source->type_name);
    copy_world_name(made->script_name, source->script_name);
    for (int k = 0; k < source->parameter_count; k++) {
        const Parameter &parameter = point_at(map, point)->parameters[k];
        // This grows the copy's own parameter array, not the array of points, so source stays
        // valid through the loop.
        add_spawn_point_parameter(map, copy, parameter.variable_name, parameter.list_name, parameter.value_name);
    }
    source = point_at(map, point);
    made = point_at(map, copy);
    switch (direction) {
    case 1: made->next_sibling_uid = source->uid; break;
    // Replaces whatever next sibling the source had before.
    case 2: source->next_sibling_uid = made->uid; break;
    case 3: made->parent_uid = source->uid; break;
    case 4: source->parent_uid = made->uid; break;
    default: break;
    }
    return copy;
}

// Swaps whole records, so each parameter array moves with its owner. Relation indexes held by
// other points are not adjusted.
void swap_spawn_points(int map, int a, int b)
{
    SpawnPoint *pa = point_at(map, a), *pb = point_at(map, b);
    if (!pa || !pb) return;
    SpawnPoint kept = *pa;
    *pa = *pb;
    *pb = kept;
}

void delete_spawn_point(int map, int point)
{
    Tilemap *m = get_tilemap(map);
    if (!point_at(map, point)) return;
    // The point is carried to the end by neighbour swaps, which keeps the others in order:
    // deleting 1 of 0, 1, 2, 3 gives 0, 2, 3, 1 before the last is dropped. Its parameters must be
    // freed while the count still covers it.
    for (int p = point; p < m->spawn_point_count - 1; p++) swap_spawn_points(map, p, p + 1);
    free_spawn_point_parameters(map, m->spawn_point_count - 1);
    m->spawn_point_count--;
}

void delete_selected_spawn_points(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    int p = 0;
    while (p < m->spawn_point_count) {
        // After a deletion the next point has slid into slot p, so p advances only when nothing
        // was removed.
        if (m->spawn_points[p].selection == SPAWN_POINT_SELECTED) delete_spawn_point(map, p);
        else p++;
    }
    // Deleting shifted the indexes, and relations to the deleted points are reset to -1 here.
    link_spawn_point_family(map);
}

void rename_spawn_point(int map, const char *old_name, const char *new_name)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    for (int p = 0; p < m->spawn_point_count; p++)
        if (strcmp(m->spawn_points[p].name, old_name) == 0) copy_world_name(m->spawn_points[p].name, new_name);
}

bool is_spawn_point_name_used(int map, int except, const char *name)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return false;
    for (int p = 0; p < m->spawn_point_count; p++)
        if (p != except && strcmp(m->spawn_points[p].name, name) == 0) return true;
    return false;
}

// ---- Linking and resolving

void link_spawn_point_family(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    int count = m->spawn_point_count;
    SpawnPoint *points = m->spawn_points;
    // Cleared in a pass of its own, because the loop below also writes child and prev_sibling into
    // other points; clearing inside it would wipe links already made.
    for (int i = 0; i < count; i++)
        points[i].parent = points[i].child = points[i].prev_sibling = points[i].next_sibling = -1;
    for (int i = 0; i < count; i++) {
        bool parent_found = false, sibling_found = false;
        for (int j = 0; j < count; j++) {
            // A point cannot be its own relative, and skipping uid -1 keeps a relation of "none"
            // from matching a point without a uid.
            if (j == i || points[j].uid == -1) continue;
            if (points[i].parent_uid == points[j].uid) {
                points[i].parent = j;
                // With several children the last one in the array is kept as child, though each
                // child still has its own parent index.
                points[j].child = i;
                parent_found = true;
            }
            if (points[i].next_sibling_uid == points[j].uid) {
                points[i].next_sibling = j;
                points[j].prev_sibling = i;
                sibling_found = true;
            }
        }
        if (!parent_found) {
            // The uid is handed over before the next line overwrites it with -1.
            keep_unlinked_spawn_point_uid(map, i, "parent", points[i].parent_uid);
            points[i].parent_uid = -1;
        }
        if (!sibling_found) {
            keep_unlinked_spawn_point_uid(map, i, "next sibling", points[i].next_sibling_uid);
            points[i].next_sibling_uid = -1;
        }
    }
}

// The point passed in wins each conflict and the other side loses its relation. The loop compares
// uids but the checks after it compare derived indexes, so link_spawn_point_family has to run
// first.
void repair_spawn_point_links(int map, int point)
{
    SpawnPoint *a = point_at(map, point);
    if (!a) return;
    Tilemap *m = get_tilemap(map);
    int parent = -1, sibling = -1;
    for (int i = 0; i < m->spawn_point_count; i++) {
        if (i == point) continue;
        SpawnPoint &other = m->spawn_points[i];
        if (other.uid == a->parent_uid) parent = i;
        if (other.uid == a->next_sibling_uid) sibling = i;
        // Two points never share a next sibling: the point repaired keeps it.
        if (a->next_sibling_uid != -1 && other.next_sibling_uid == a->next_sibling_uid) other.next_sibling_uid = -1;
    }
    // If points 0 and 1 each name the other as parent, repairing 0 clears the parent uid of 1,
    // which breaks the circle.
    if (parent >= 0 && m->spawn_points[parent].parent == point) m->spawn_points[parent].parent_uid = -1;
    if (sibling >= 0 && m->spawn_points[sibling].next_sibling == point) m->spawn_points[sibling].next_sibling_uid = -1;
}

void resolve_spawn_point_names(int map, int point)
{
    SpawnPoint *p = point_at(map, point);
    if (!p) return;
    for (int k = 0; k < p->parameter_count; k++) {
        Parameter &parameter = p->parameters[k];
        parameter.variable = get_parameter_value("VARIABLE", parameter.variable_name);
        // The list to search is itself named by the parameter, unlike the fixed lists used for
        // variables, scripts and types.
        parameter.value = get_parameter_value(parameter.list_name, parameter.value_name);
    }
    p->script = get_parameter_value("SCRIPTS", p->script_name);
    p->type = get_parameter_value("SPAWN_POINT_TYPES", p->type_name);
}

void resolve_all_spawn_points()
{
    for (int m = 0; m < tilemap_count; m++) {
        link_spawn_point_family(m);
        for (int p = 0; p < tilemaps[m].spawn_point_count; p++) {
            repair_spawn_point_links(m, p);
            resolve_spawn_point_names(m, p);
        }
    }
}

// ---- Script accessors

void set_spawn_point_flag(int point, int value)
{
    SpawnPoint *p = point_at(current_tilemap, point);
    if (p) p->flag = value;
}

int get_spawn_point_flag(int point)
{
    SpawnPoint *p = point_at(current_tilemap, point);
    return p ? p->flag : 0;
}

// ---- Uid helpers

void replace_spawn_point_uid(int map, int old_uid, int new_uid)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    for (int p = 0; p < m->spawn_point_count; p++) {
        SpawnPoint &point = m->spawn_points[p];
        if (point.uid == old_uid) point.uid = new_uid;
        if (point.next_sibling_uid == old_uid) point.next_sibling_uid = new_uid;
        if (point.parent_uid == old_uid) point.parent_uid = new_uid;
    }
}

static bool has_spawn_point_uid(const Tilemap *m, int64_t uid)
{
    for (int p = 0; p < m->spawn_point_count; p++)
        if (m->spawn_points[p].uid == uid) return true;
    return false;
}

// With uids 5, 6, 7 and 9, starting from 5 gives 7. The start itself is returned when the uid
// after it is free, whether or not the start is in use.
int find_end_of_spawn_point_uid_run(int map, int uid)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return uid;
    // Held in 64 bits so that adding 1 cannot overflow at the top of the 32-bit range.
    int64_t end = uid;
    // Each step needs a further point, so the walk ends within the count.
    while (end < INT32_MAX && has_spawn_point_uid(m, end + 1)) end++;
    return (int)end;
}

// The points are in no uid order, so all are searched for the smallest uid above the given one:
// from 3, uids 3, 8 and 5 give 5. -1 means there is none.
int find_next_spawn_point_uid_above(int map, int uid)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return -1;
    int best = -1;
    for (int p = 0; p < m->spawn_point_count; p++) {
        int u = m->spawn_points[p].uid;
        if (u > uid && (best == -1 || u < best)) best = u;
    }
    return best;
}
