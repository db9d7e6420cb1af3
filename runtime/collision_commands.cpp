// Collision grid, zone, spawn point and spawning commands of the interpreter.
// The tile commands of the same family are in tile_commands.cpp. Zones and
// spawn points are those of current_tilemap.
#include "runtime/collision.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/spawning.h"
#include "world/spawn_points.h"
#include "world/tilemaps.h"
#include "world/zones.h"

// The entity running the script is the one taken out; the command reads no operand, so a script
// can only remove itself this way.
static void leave_collision_grid_command(ScriptCall &call) { remove_entity_collision_grid(call.entity); }

// The script gives the cell shift first and then width and height, while the request takes the
// shift last, so the operand numbers run 2, 3, 1.
static void set_collision_world_command(ScriptCall &call)
{
    request_collision_world_size(read_call_value(call, 2), read_call_value(call, 3), read_call_value(call, 1));
}

// The world is the current map in pixels. A project without that map keeps
// the size requested before.
static void collision_world_from_tilemap_command(ScriptCall &call)
{
    int shift = read_call_value(call, 1);
    if (get_current_tilemap() == nullptr) return;
    request_collision_world_size(get_tilemap_width(current_tilemap, true), get_tilemap_height(current_tilemap, true),
                                 shift);
}

// Guards the zone accessors, which get a bare zone number. With three zones, 0 to 2 pass, while -1
// and 3 fail. The null test stands first so that zone_count is never read through a missing map.
static bool is_current_zone(int zone)
{
    Tilemap *m = get_current_tilemap();
    return m != nullptr && zone >= 0 && zone < m->zone_count;
}

// Turns the zone's pixel spans into a position and size: an x span of 64 to 192 asks for x 64 and
// width 128. A zone the current map lacks makes no request.
static void collision_area_from_zone_command(ScriptCall &call)
{
    int zone = read_call_value(call, 1);
    if (!is_current_zone(zone)) return;
    int x1, x2, y1, y2;
    // The four edges hold nothing until these calls fill them, so the zone check has to come
    // before.
    get_zone_pixel_x_span(zone, &x1, &x2);
    get_zone_pixel_y_span(zone, &y1, &y2);
    request_collision_area(x1, y1, x2 - x1, y2 - y1);
}

// Operands 1 to 4 are x, y, width and height in the request's own order, unlike the world command
// above.
static void set_collision_area_command(ScriptCall &call)
{
    request_collision_area(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                           read_call_value(call, 4));
}

static void free_collision_grid_command(ScriptCall &) { free_collision_grid(); }

// The result goes to operand 1 and the inputs start at 4. The other commands here with a single
// result are laid out the same way; those with two results read their input from 5.
static void find_zone_at_command(ScriptCall &call)
{
    write_call_variable(
        call, 1,
        find_zone_at(current_tilemap, read_call_value(call, 4), read_call_value(call, 5), read_call_value(call, 6)));
}

// The calling entity goes along with the zone number from operand 1; operands 2 and 3 are handed
// on as the script gave them.
static void spawn_in_zone_command(ScriptCall &call)
{
    spawn_zone_spawn_points(current_tilemap, read_call_value(call, 1), call.entity, read_call_value(call, 2),
                            read_call_value(call, 3));
}

static void count_zone_spawn_points_command(ScriptCall &call)
{
    write_call_variable(call, 1,
                        count_zone_spawn_points(current_tilemap, read_call_value(call, 4), read_call_value(call, 5)));
}

// The two results of a zone accessor; a zone that is not there gives 0, 0.
static void write_pair(ScriptCall &call, void (*get)(int, int *, int *))
{
    // Both start at 0 because both variables are written even when the accessor is skipped, so a
    // script never goes on with values left from an earlier zone.
    int a = 0, b = 0;
    // The zone is read before either result is written, so a script may reuse the zone's variable
    // for a result.
    int zone = read_call_value(call, 5);
    if (is_current_zone(zone)) get(zone, &a, &b);
    write_call_variable(call, 1, a);
    write_call_variable(call, 2, b);
}

// These three differ only in the accessor they pass. Another one fits if it takes a zone number
// and fills two ints; the first lands in operand 1, the second in operand 2.
static void get_zone_x_span_command(ScriptCall &call) { write_pair(call, get_zone_pixel_x_span); }
static void get_zone_y_span_command(ScriptCall &call) { write_pair(call, get_zone_pixel_y_span); }
static void get_zone_position_command(ScriptCall &call) { write_pair(call, get_zone_pixel_position); }

// The setter's arguments come in the reverse of the script's order: operand 2 is passed first,
// then operand 1. The zone flag command below does the same.
static void set_spawn_point_flag_command(ScriptCall &call)
{
    set_spawn_point_flag(read_call_value(call, 2), read_call_value(call, 1));
}

static void get_spawn_point_flag_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_spawn_point_flag(read_call_value(call, 4)));
}

static void set_zone_flag_command(ScriptCall &call)
{
    set_zone_flag(read_call_value(call, 2), read_call_value(call, 1));
}

static void get_zone_flag_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_zone_flag(read_call_value(call, 4)));
}

// The handlers are static, so this table entry is the only way the interpreter reaches them; a new
// command here needs its own line.
void register_collision_commands()
{
    set_command_handler(OPCODE_LEAVE_COLLISION_GRID, leave_collision_grid_command);
    set_command_handler(OPCODE_SET_COLLISION_WORLD, set_collision_world_command);
    set_command_handler(OPCODE_COLLISION_WORLD_FROM_TILEMAP, collision_world_from_tilemap_command);
    set_command_handler(OPCODE_COLLISION_AREA_FROM_ZONE, collision_area_from_zone_command);
    set_command_handler(OPCODE_SET_COLLISION_AREA, set_collision_area_command);
    set_command_handler(OPCODE_FREE_COLLISION_GRID, free_collision_grid_command);
    set_command_handler(OPCODE_FIND_ZONE_AT, find_zone_at_command);
    set_command_handler(OPCODE_SPAWN_IN_ZONE, spawn_in_zone_command);
    set_command_handler(OPCODE_COUNT_ZONE_SPAWN_POINTS, count_zone_spawn_points_command);
    set_command_handler(OPCODE_GET_ZONE_X_SPAN, get_zone_x_span_command);
    set_command_handler(OPCODE_GET_ZONE_Y_SPAN, get_zone_y_span_command);
    set_command_handler(OPCODE_GET_ZONE_POSITION, get_zone_position_command);
    set_command_handler(OPCODE_SET_SPAWN_POINT_FLAG, set_spawn_point_flag_command);
    set_command_handler(OPCODE_GET_SPAWN_POINT_FLAG, get_spawn_point_flag_command);
    set_command_handler(OPCODE_SET_ZONE_FLAG, set_zone_flag_command);
    set_command_handler(OPCODE_GET_ZONE_FLAG, get_zone_flag_command);
}
