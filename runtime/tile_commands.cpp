// Tile collision and tile query commands of the interpreter: building and
// changing the collision maps, selecting the collision map, the shape
// tables' tile size, the obstacle probes, the contact queries and their
// statistics, stamping collision into the map, and the size of a tilemap.
#include <cstdint>

#include "core/log.h"
#include "core/maths.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/tile_collision_maps.h"
#include "runtime/tile_mover.h"
#include "runtime/tile_probes.h"
#include "world/tilemaps.h"

static inline int32_t *own_slots(const ScriptCall &call) { return entity_table[call.entity].slots; }

// Passing true rebuilds the empty runs along with the collision planes. Earlier stamps and layer
// copies are lost, since everything is derived from the tile numbers again.
static void build_collision_maps_command(ScriptCall &) { build_all_collision_maps(true); }

static void copy_collision_layer_command(ScriptCall &call)
{
    // The script's numbers go through unchecked, because the callee returns without copying on a
    // bad map, layer or mode.
    copy_collision_layer(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                         read_call_value(call, 4));
}

// Pixel queries find their cell through the shape tables and not through the map's own tile size,
// so the size set here has to match the selected map's tiles.
static void set_collision_tile_size_command(ScriptCall &call) { build_shape_tables(read_call_value(call, 1)); }
static void select_collision_tilemap_command(ScriptCall &call) { select_collision_tilemap(read_call_value(call, 1)); }

static bool looks_ahead(const ScriptCall &call)
{
    // The mover reads the same bit, so one flag sets look-ahead for both the entity's probes and
    // its movement.
    return (own_slots(call)[TILE_COLLISION_FLAGS] & TILE_COLLISION_LOOK_AHEAD) != 0;
}

static void probe_obstacle_command(ScriptCall &call)
{
    // Here the return value is the answer, so null is passed for the distance; the distance
    // command makes the same call but drops the return value and keeps the distance.
    int result = probe_obstacle_distance(call.entity, read_call_value(call, 4), read_call_value(call, 5), true,
                                         looks_ahead(call), read_call_condition(call, 6), nullptr);
    write_call_variable(call, 1, result);
}

static void probe_obstacle_distance_command(ScriptCall &call)
{
    // A side that starts inside a wall gives no distance: 0, as touching.
    int distance = 0;
    probe_obstacle_distance(call.entity, read_call_value(call, 4), read_call_value(call, 5), true, looks_ahead(call),
                            false, &distance);
    write_call_variable(call, 1, distance);
}

static void check_tile_contacts_command(ScriptCall &call)
{
    // The arguments are read before the mode is known, so they keep the same places for every
    // mode; offset matters only to mode 2.
    int mode = read_call_value(call, 5), direction = read_call_value(call, 6);
    bool reset = read_call_condition(call, 7);
    int distance = read_call_value(call, 8), offset = read_call_value(call, 9);
    int count;
    switch (mode) {
    case 0: count = collect_side_contacts(call.entity, direction, distance, reset); break;
    case 1: count = collect_corner_contacts(call.entity, direction, distance, reset); break;
    case 2: count = collect_point_contact(call.entity, direction, distance, reset, offset); break;
    default:
        // The list stays as it was; the script reads its counts.
        show_error_message("INVALID CHECKING MODE!");
        count = touched_tiles.count;
        break;
    }
    write_call_variable(call, 1, count);
    // The second result comes from the shared touched_tiles list and not from the return value, so
    // it has to be read after the collecting call.
    write_call_variable(call, 2, touched_tiles.embedded_count);
}

static void check_pixel_contact_command(ScriptCall &call)
{
    // The callee takes arguments 6 and 7 before the conditions 4 and 5, so the order differs from
    // that on the script line.
    int result = collect_pixel_contact(call.entity, read_call_value(call, 6), read_call_value(call, 7),
                                       read_call_condition(call, 4), read_call_condition(call, 5));
    write_call_variable(call, 1, result);
}

static void apply_tile_stats_command(ScriptCall &call)
{
    apply_touched_tile_stats(call.entity, read_call_value(call, 1), read_call_value(call, 2));
}

static void get_touched_properties_command(ScriptCall &call) { write_call_variable(call, 1, get_touched_properties()); }

static void stamp_tile_under_box_command(ScriptCall &call)
{
    const int32_t *e = own_slots(call);
    // The box slots are distances from the entity's position, so left and top are subtracted: X
    // 100 with BOX_LEFT 8 and BOX_RIGHT 7 covers pixels 92 to 107. Cells touched only in part are
    // stamped whole. The sums are made in long long so that they cannot overflow before the clamp.
    stamp_tile_collision_px(e[TILE_LAYER], clamp_tile_pixel((long long)e[X] - e[BOX_LEFT]),
                            clamp_tile_pixel((long long)e[Y] - e[BOX_TOP]),
                            clamp_tile_pixel((long long)e[X] + e[BOX_RIGHT]),
                            clamp_tile_pixel((long long)e[Y] + e[BOX_BOTTOM]), read_call_value(call, 1));
}

static void stamp_tile_collision_command(ScriptCall &call)
{
    // A corner and a size become an inclusive range, hence the - 1: column 3 with width 2 gives
    // columns 3 to 4, and width 0 gives 3 to 2, which stamps nothing. The wide type keeps column +
    // width from overflowing.
    long long column = read_call_value(call, 1), row = read_call_value(call, 2);
    long long width = read_call_value(call, 3), height = read_call_value(call, 4);
    stamp_tile_collision(own_slots(call)[TILE_LAYER], clamp_tile_pixel(column), clamp_tile_pixel(row),
                         clamp_tile_pixel(column + width - 1), clamp_tile_pixel(row + height - 1),
                         read_call_value(call, 5));
}

// The tilemap the size commands ask about: the collision map on a line of
// exactly five arguments, else the one the line names. -1 when there is no
// such map (after a message).
static int sized_tilemap(const ScriptCall &call)
{
    int tilemap;
    if (call.argument_count == 5) {
        // Only an unset selection is caught here. Selecting stores any number, even one past the
        // maps, so current_tilemap must still pass the range check below.
        if (current_tilemap == -1) {
            show_error_message(
                "Trying to use collision map when getting width and height when collision map is unset!");
            return -1;
        }
        tilemap = current_tilemap;
    } else {
        tilemap = read_call_value(call, 5);
    }
    if (tilemap < 0 || tilemap >= tilemap_count) {
        show_error_message("Trying to get the width or height of a tilemap that does not exist!");
        return -1;
    }
    return tilemap;
}

static void get_tilemap_width_command(ScriptCall &call)
{
    int tilemap = sized_tilemap(call);
    // After a failure the variable gets 0 instead of keeping an old value, and argument 4 is read
    // only for a map that exists.
    write_call_variable(call, 1, tilemap == -1 ? 0 : get_tilemap_width(tilemap, read_call_condition(call, 4)));
}

static void get_tilemap_height_command(ScriptCall &call)
{
    int tilemap = sized_tilemap(call);
    write_call_variable(call, 1, tilemap == -1 ? 0 : get_tilemap_height(tilemap, read_call_condition(call, 4)));
}

// Ties each opcode to its handler and runs none of them; a handler added above stays out of reach
// until it has a line here.
void register_tile_commands()
{
    set_command_handler(OPCODE_BUILD_COLLISION_MAPS, build_collision_maps_command);
    set_command_handler(OPCODE_COPY_COLLISION_LAYER, copy_collision_layer_command);
    set_command_handler(OPCODE_SET_COLLISION_TILE_SIZE, set_collision_tile_size_command);
    set_command_handler(OPCODE_SELECT_COLLISION_TILEMAP, select_collision_tilemap_command);
    set_command_handler(OPCODE_PROBE_OBSTACLE, probe_obstacle_command);
    set_command_handler(OPCODE_CHECK_TILE_CONTACTS, check_tile_contacts_command);
    set_command_handler(OPCODE_CHECK_PIXEL_CONTACT, check_pixel_contact_command);
    set_command_handler(OPCODE_APPLY_TILE_STATS, apply_tile_stats_command);
    set_command_handler(OPCODE_GET_TOUCHED_PROPERTIES, get_touched_properties_command);
    set_command_handler(OPCODE_STAMP_TILE_UNDER_BOX, stamp_tile_under_box_command);
    set_command_handler(OPCODE_STAMP_TILE_COLLISION, stamp_tile_collision_command);
    set_command_handler(OPCODE_PROBE_OBSTACLE_DISTANCE, probe_obstacle_distance_command);
    set_command_handler(OPCODE_GET_TILEMAP_WIDTH, get_tilemap_width_command);
    set_command_handler(OPCODE_GET_TILEMAP_HEIGHT, get_tilemap_height_command);
}
