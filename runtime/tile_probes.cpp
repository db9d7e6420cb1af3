/*
 * Measures the gap between an entity's tile-collision box and the solid tiles on one side of it,
 * and gathers touched tiles so that their statistics and properties can be used. Each directional
 * query builds the mover's probe set, turns direction and distance into a target pixel and walks
 * its probes towards it. The collectors append to the shared touched_tiles list, which
 * apply_touched_tile_stats and get_touched_properties read later, so collecting has to come first.
 * The functions that take a tile number or a pixel of the map bypass that list and read the
 * collision tileset directly.
 */
#include "runtime/tile_probes.h"

#include <cstdint>

#include "core/maths.h"
#include "runtime/command_helpers.h"
#include "runtime/entities.h"
#include "runtime/tile_collision_maps.h"
#include "runtime/tile_mover.h"
#include "world/tilesets.h"

// One list serves all entities, so its content belongs to whichever query filled it last; reset or
// read it before another entity's query runs.
TouchedTiles touched_tiles;

void clear_touched_tiles()
{
    // Old entries stay in the array; readers stop at count, so zeroing it is enough.
    touched_tiles.count = 0;
    touched_tiles.embedded_count = 0;
}

static inline int query_axis(int direction) { return direction == 1 || direction == 3 ? 0 : 1; }
static inline bool query_forward(int direction) { return direction == 1 || direction == 2; }

// The probe's target: distance pixels beyond the edge in the direction.
static inline int query_target(const ProbeSet &set, int distance)
{
    // Widened before the sum so that a large script distance is clamped instead of overflowing
    // int.
    long long d = distance;
    return clamp_tile_pixel((long long)set.edge + (set.forward ? d : -d));
}

// Keeps the shortest signed gap over the probes: positive to the right or down, negative to the
// left or up. With edge 100 and distance 10 to the right, the target is 110; a probe stopping at
// 104 gives best 4, result 1 and out 4. To the left the target is 90, and a stop at 96 gives best
// -4, also reported as 4.
int probe_obstacle_distance(int entity, int direction, int distance, bool every_row, bool look_ahead,
                            bool move_to_contact, int *out)
{
    int32_t *e = entity_table[entity].slots;
    const int layer = e[TILE_LAYER], mask = e[TILE_MASK];
    ProbeSet set;
    make_move_probe_set(entity, query_axis(direction), query_forward(direction), every_row, &set);
    const int edge = set.edge, t = query_target(set, distance);
    bool found = false;
    // Starting from the full distance means only a probe that stops short of the target can
    // replace it.
    long long best = set.forward ? distance : -(long long)distance;
    const int count = count_probes(set);
    for (int i = 0; i < count; i++) {
        int p, bits;
        get_probe(set, i, &p, &bits);
        int q = walk_probe(set, layer, mask, t, p, bits, look_ahead);
        if (set.forward) {
            // The side starts inside a wall: no answer.
            if (q < edge) return 0;
            if (q < t && q - edge < best) {
                best = q - edge;
                found = true;
            }
        } else if (t < q && q <= edge && q - edge > best) {
            best = q - edge;
            found = true;
        }
    }
    if (!found) {
        if (out) *out = distance;
        return 0;
    }
    if (move_to_contact && best != 0) {
        const int shift = e[FIXED_SHIFT] & 31;
        const int fixed = set.axis == 0 ? FIXED_X : FIXED_Y, pixels = set.axis == 0 ? X : Y;
        // The whole-pixel gap is added to the fixed-point position, and the pixel position is then
        // derived from the sum, so the two stay in agreement.
        e[fixed] = wrap_int32((long long)e[fixed] + pixels_to_fixed((int32_t)best, shift));
        e[pixels] = fixed_to_pixels(e[fixed], shift);
    }
    if (out) *out = (int)(best < 0 ? -best : best);
    return best == 0 ? 2 : 1;
}

void add_touched_tile(int layer, int x, int y, int excluded_properties)
{
    // Repeats aren't filtered: a tile hit by two probes takes two entries and weighs twice in a
    // later average.
    if (touched_tiles.count >= TOUCHED_TILE_LIMIT) return;
    const CollisionMap &m = collision_map;
    if (!m.tiles || !shape_tables_built()) return;
    const int s = shape_tables.tile_shift;
    // With a tile_shift of 4, pixel (35, 20) lies in column 2, row 1. A negative pixel shifts to a
    // negative column or row, which the next test rejects.
    const int column = x >> s, row = y >> s;
    if (column < 0 || column >= m.width || row < 0 || row >= m.height || layer < 0 || layer >= m.layers) return;
    const int tile = m.tiles[column + m.width * row + m.layer_cells * layer];
    // A tile number without a property entry counts as having no properties, so it is never
    // excluded.
    const int properties =
        tile >= 0 && tile < shape_tables.tile_property_count ? shape_tables.tile_properties[tile] : 0;
    if (properties & excluded_properties) return;
    touched_tiles.entries[touched_tiles.count++] = {tile, column, row};
}

// One contact probe at (along the axis) t: adds the tile when the surface
// lies exactly at t; the count of embedded probes grows when the solid run
// reaches on into the entity's side.
static void contact_probe(const ProbeSet &set, int layer, int mask, int t, int coordinate, int bits, int excluded,
                          bool count_embedded)
{
    // The walk ends on the last free pixel before the surface, so a solid pixel exactly at t
    // leaves q one short of it. With edge 100, distance 1 and a move to the right, t is 101 and
    // touch 100: q 100 is a contact, q 99 or less is embedded.
    int q = walk_probe(set, layer, mask, t, coordinate, bits, false);
    const int touch = set.forward ? t - 1 : t + 1;
    const bool embedded = set.forward ? q < touch : q > touch;
    if (q == touch) {
        // The pixel handed over is t itself, the first solid one, since touch still lies in front
        // of the tile. On the y axis t is the y coordinate, hence the swapped arguments.
        if (set.axis == 0) add_touched_tile(layer, t, coordinate, excluded);
        else add_touched_tile(layer, coordinate, t, excluded);
    } else if (embedded && count_embedded) {
        touched_tiles.embedded_count++;
    }
}

int collect_corner_contacts(int entity, int direction, int distance, bool reset)
{
    if (reset) clear_touched_tiles();
    const int32_t *e = entity_table[entity].slots;
    const int layer = e[TILE_LAYER], mask = e[TILE_MASK];
    ProbeSet set;
    make_move_probe_set(entity, query_axis(direction), query_forward(direction), false, &set);
    const int t = query_target(set, distance);
    // Upwards and downwards each corner ignores a different slope property; sideways both corners
    // ignore the same one, chosen by the direction.
    int excluded[2];
    switch (direction & 3) {
    case 0:
    case 2:
        excluded[0] = TILE_PROPERTY_SLOPE_LEFT;
        excluded[1] = TILE_PROPERTY_SLOPE_RIGHT;
        break;
    case 3: excluded[0] = excluded[1] = TILE_PROPERTY_SLOPE_RIGHT; break;
    default: excluded[0] = excluded[1] = TILE_PROPERTY_SLOPE_LEFT; break;
    }
    for (int i = 0; i < 2; i++)
        contact_probe(set, layer, mask, t, set.corner_coordinate[i], set.corner_bits[i], excluded[i], true);
    return touched_tiles.count;
}

int collect_side_contacts(int entity, int direction, int distance, bool reset)
{
    if (reset) clear_touched_tiles();
    const int32_t *e = entity_table[entity].slots;
    const int layer = e[TILE_LAYER], mask = e[TILE_MASK];
    ProbeSet set;
    const int axis = query_axis(direction);
    make_move_probe_set(entity, axis, query_forward(direction), false, &set);
    // The side without its corner pixels, probed in every tile it crosses.
    set.corner_count = 0;
    // The span starts and ends one pixel inside the box: Y 100 with top and bottom 16 gives rows
    // 85 to 115.
    long long low = axis == 0 ? (long long)e[Y] - e[TILE_BOX_TOP] + 1 : (long long)e[X] - e[TILE_BOX_LEFT] + 1;
    long long high = axis == 0 ? (long long)e[Y] + e[TILE_BOX_BOTTOM] - 1 : (long long)e[X] + e[TILE_BOX_RIGHT] - 1;
    set_middle_probes(&set, clamp_tile_pixel(low), clamp_tile_pixel(high), axis == 0 ? e[Y] : e[X], true);
    const int t = query_target(set, distance);
    const int count = count_probes(set);
    for (int i = 0; i < count; i++) {
        int p, bits;
        get_probe(set, i, &p, &bits);
        contact_probe(set, layer, mask, t, p, bits, 0, true);
    }
    return touched_tiles.count;
}

int collect_point_contact(int entity, int direction, int distance, bool reset, int offset)
{
    // Only the list is emptied. This probe doesn't count embedding, so embedded_count keeps the
    // value of the last corner or side query.
    if (reset) touched_tiles.count = 0;
    const int32_t *e = entity_table[entity].slots;
    const int layer = e[TILE_LAYER], mask = e[TILE_MASK];
    ProbeSet set;
    const int axis = query_axis(direction);
    make_move_probe_set(entity, axis, query_forward(direction), false, &set);
    const int t = query_target(set, distance);
    const int coordinate = clamp_tile_pixel((long long)(axis == 0 ? e[Y] : e[X]) + offset);
    contact_probe(set, layer, mask, t, coordinate, set.middle_bits, 0, false);
    return touched_tiles.count;
}

int collect_pixel_contact(int entity, int dx, int dy, bool test_solid, bool reset)
{
    if (reset) clear_touched_tiles();
    const int32_t *e = entity_table[entity].slots;
    const int x = clamp_tile_pixel((long long)e[X] + dx);
    const int y = clamp_tile_pixel((long long)e[Y] + dy);
    // Without test_solid the tile under the pixel is added even where its shape leaves that pixel
    // free.
    if (!test_solid || get_pixel_solid(e[TILE_LAYER], x, y, e[TILE_MASK])) add_touched_tile(e[TILE_LAYER], x, y, 0);
    return touched_tiles.count;
}

static int touched_properties(int tile)
{
    // The list holds tile numbers only, so properties come from the shape tables in place at the
    // time of the call, not from those in use when the tile was collected.
    return tile >= 0 && tile < shape_tables.tile_property_count ? shape_tables.tile_properties[tile] : 0;
}

// The tile field a statistic averages; false for a tile outside the
// collision tileset.
static bool tile_stat_field(const Tileset &set, int tile, int stat, long long *value)
{
    if (tile < 0 || tile >= set.tile_count) return false;
    const Tile &t = set.tiles[tile];
    // The order must match the stat codes switched on in apply_stat_average. Callers check that
    // stat is 0 to 5 before this index is used.
    const int32_t fields[6] = {t.accel_x, t.accel_y, t.convey_x, t.convey_y, t.friction, t.friction};
    *value = fields[stat];
    return true;
}

// Needs n above 0. Statistics 0 to 3 replace the entity's value, while friction scales the current
// velocity as a percentage, so applying it twice compounds. Tiles of 90 and 95 average to 92, the
// division dropping the fraction, and a VEL_X of 200 becomes 184.
static void apply_stat_average(int entity, int stat, long long sum, long long n)
{
    const int32_t average = wrap_int32(sum / n);
    int32_t *e = entity_table[entity].slots;
    switch (stat) {
    case 0: e[TILE_ACCEL_X] = average; break;
    case 1: e[TILE_ACCEL_Y] = average; break;
    case 2: e[CONVEYOR_X] = average; break;
    case 3: e[CONVEYOR_Y] = average; break;
    case 4: e[VEL_X] = wrap_int32((long long)average * e[VEL_X] / 100); break;
    default: e[VEL_Y] = wrap_int32((long long)average * e[VEL_Y] / 100); break;
    }
}

void apply_touched_tile_stats(int entity, int stat, int property_mask)
{
    if (stat < 0 || stat > 5) return;
    const Tileset *set = get_collision_tileset();
    if (!set || !set->tiles) return;
    long long sum = 0, n = 0;
    for (int i = 0; i < touched_tiles.count; i++) {
        int tile = touched_tiles.entries[i].tile;
        long long value;
        // A property_mask of 0 matches no tile, and skipped tiles don't count in n, so they don't
        // dilute the average.
        if ((touched_properties(tile) & property_mask) == 0 || !tile_stat_field(*set, tile, stat, &value)) continue;
        sum += value;
        n++;
    }
    if (n > 0) apply_stat_average(entity, stat, sum, n);
}

// The -1 stands for no second tile, which makes the divisor 1.
void apply_tile_stat(int entity, int stat, int tile) { apply_tile_pair_stat(entity, stat, tile, -1); }

void apply_tile_pair_stat(int entity, int stat, int first_tile, int second_tile)
{
    if (stat < 0 || stat > 5 || !is_entity_index(entity)) return;
    const Tileset *set = get_collision_tileset();
    if (!set || !set->tiles) return;
    long long first, second = 0;
    if (!tile_stat_field(*set, first_tile, stat, &first)) return;
    const bool pair = second_tile != -1;
    // A second tile other than -1 that lies outside the tileset cancels the whole change; the
    // first tile isn't applied alone.
    if (pair && !tile_stat_field(*set, second_tile, stat, &second)) return;
    apply_stat_average(entity, stat, first + second, pair ? 2 : 1);
}

// The tile record of the collision tileset, null outside it.
static const Tile *collision_tile(int tile)
{
    const Tileset *set = get_collision_tileset();
    if (!set || !set->tiles || tile < 0 || tile >= set->tile_count) return nullptr;
    return &set->tiles[tile];
}

int get_collision_tile_sides(int tile)
{
    const Tile *t = collision_tile(tile);
    return t ? t->solid_sides : 0;
}

int get_collision_tile_properties(int tile)
{
    const Tile *t = collision_tile(tile);
    return t ? t->properties : 0;
}

int get_collision_tile_sides_at(int layer, int x, int y)
{
    return get_collision_tile_sides(find_collision_tile_at(layer, x, y));
}

int get_collision_tile_properties_at(int layer, int x, int y)
{
    return get_collision_tile_properties(find_collision_tile_at(layer, x, y));
}

int get_touched_properties()
{
    // Bits are merged over the whole list, so the result tells that some touched tile has a
    // property, not which one; an empty list gives 0.
    int properties = 0;
    for (int i = 0; i < touched_tiles.count; i++) properties |= touched_properties(touched_tiles.entries[i].tile);
    return properties;
}
