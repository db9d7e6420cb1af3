// Game zones: editing, the derived pixel rectangles and member lists, the
// zone lookup grids and the accessors of the scripts.
#include "world/zones.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/maths.h"
#include "core/word_lists.h"
#include "world/tilemaps.h"

int zone_grid_cell_size = ZONE_GRID_CELL_SIZE_DEFAULT;

// A grid larger than this is not built: its map has no zone lookup.
#define ZONE_GRID_CELL_LIMIT (1024 * 1024)

// The cell side in use: the global, unless something set it below one pixel.
static int grid_cell_size() { return zone_grid_cell_size >= 1 ? zone_grid_cell_size : ZONE_GRID_CELL_SIZE_DEFAULT; }

// Bounds check behind the zone functions that take an index: an unknown map or an index outside 0
// to zone_count - 1 gives nullptr. The pointer holds only until the next add_zone, whose realloc
// may move the array.
static Zone *zone_at(int map, int zone)
{
    Tilemap *m = get_tilemap(map);
    return (m && zone >= 0 && zone < m->zone_count) ? &m->zones[zone] : nullptr;
}

static Zone *current_zone(int zone) { return zone_at(current_tilemap, zone); }

// Products and sums of zone fields are worked out in 64 bits and brought back here: 100,000,000
// cells of 32 pixels make 3,200,000,000, which becomes 2147483647 instead of wrapping.
static int clamp_to_int(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v; }

// ---- Editing

int allocate_zone_uid(int map)
{
    Tilemap *m = get_tilemap(map);
    // The counter only moves forward here, so deleting a zone does not free its uid for reuse.
    return m ? m->next_zone_uid++ : -1;
}

void add_zone(int map, int x, int y, int width, int height, int type)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    // The result goes into a separate pointer because a failed realloc returns null and leaves the
    // old array allocated; the map then keeps its zones and count.
    Zone *grown = (Zone *)realloc(m->zones, (size_t)(m->zone_count + 1) * sizeof(Zone));
    if (!grown) {
        show_error_message("Could not allocate memory for a new zone!");
        return;
    }
    m->zones = grown;
    Zone &zone = m->zones[m->zone_count++];
    // Zeroing also clears the pixel rectangle and both list counts; the rectangle stays empty
    // until compute_zone_pixel_rects runs.
    memset(&zone, 0, sizeof zone);
    copy_world_name(zone.name, "UNSET");
    zone.name_index = -1;
    zone.x = x;
    zone.y = y;
    zone.width = width;
    zone.height = height;
    if (type == -1) {
        copy_world_name(zone.type_name, "UNSET");
    } else {
        copy_world_name(zone.type_name, get_parameter_entry_name_at("ZONE_TYPES", type));
    }
    zone.type = type;
    zone.flag = 0;
    zone.spawn_point_list = nullptr;
    zone.ai_node_list = nullptr;
    zone.uid = allocate_zone_uid(map);
}

void swap_zones(int map, int a, int b)
{
    Zone *za = zone_at(map, a), *zb = zone_at(map, b);
    if (!za || !zb) return;
    // The whole struct moves, uid and list pointers included, so each list keeps exactly one
    // owner.
    Zone kept = *za;
    *za = *zb;
    *zb = kept;
}

void free_zone_lists(int map, int zone)
{
    Zone *z = zone_at(map, zone);
    if (!z) return;
    free(z->spawn_point_list);
    z->spawn_point_list = nullptr;
    z->spawn_point_list_count = 0;
    free(z->ai_node_list);
    z->ai_node_list = nullptr;
    z->ai_node_list_count = 0;
}

void delete_zone(int map, int zone)
{
    Tilemap *m = get_tilemap(map);
    if (!zone_at(map, zone)) return;
    // Swapping neighbours carries the zone to the end while the others keep their order: deleting
    // index 1 of A B C D gives A C D B. The last entry then frees its lists and drops out of the
    // count; the array itself is not shrunk.
    for (int z = zone; z < m->zone_count - 1; z++) swap_zones(map, z, z + 1);
    free_zone_lists(map, m->zone_count - 1);
    m->zone_count--;
}

void free_tilemap_zones(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    for (int z = 0; z < m->zone_count && m->zones; z++) free_zone_lists(map, z);
    free(m->zones);
    m->zones = nullptr;
    m->zone_count = 0;
}

void fill_tilemap_with_zones(int map, bool erase, bool partial, int start_x, int start_y, int zone_width,
                             int zone_height, int gap_x, int gap_y, int type)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    if (erase) free_tilemap_zones(map);
    int64_t step_x = (int64_t)zone_width + gap_x, step_y = (int64_t)zone_height + gap_y;
    // A step below one cell would never leave its place.
    if (step_x < 1 || step_y < 1) return;
    int64_t width = m->width, height = m->height;
    // The remainder is what full steps leave over: width 10, start 0 and step 3 give rx = 1, full
    // zones at 0, 3 and 6, and with partial a strip one cell wide at 9. A start at or beyond the
    // far edge gives a remainder of zero or less, and no zone is added.
    int64_t rx = (width - start_x) % step_x, ry = (height - start_y) % step_y;
    for (int64_t x = start_x; x < width - rx; x += step_x)
        for (int64_t y = start_y; y < height - ry; y += step_y)
            add_zone(map, (int)x, (int)y, zone_width, zone_height, type);
    if (!partial) return;
    if (rx > 0)
        for (int64_t y = start_y; y < height - ry; y += step_y)
            add_zone(map, (int)(width - rx), (int)y, (int)rx, zone_height, type);
    if (ry > 0)
        for (int64_t x = start_x; x < width - rx; x += step_x)
            add_zone(map, (int)x, (int)(height - ry), zone_width, (int)ry, type);
    if (rx > 0 && ry > 0) add_zone(map, (int)(width - rx), (int)(height - ry), (int)rx, (int)ry, type);
}

int find_zone_at_corner_handle(int map, int x, int y, float zoom)
{
    Tilemap *m = get_tilemap(map);
    // Written as a negation so that a NaN zoom is refused too.
    if (!m || !(zoom > 0.0f)) return -1;
    int t = get_tilemap_tile_size(map);
    // The handle shrinks in map pixels as the view is enlarged: at zoom 2 it reaches 16 pixels
    // from the zone's origin corner. The cap below keeps the conversion to int in range for a tiny
    // zoom.
    float side = 32.0f / zoom;
    int s = side > 1e9f ? 1000000000 : (int)side;
    for (int z = 0; z < m->zone_count; z++) {
        int64_t hx = (int64_t)t * m->zones[z].x, hy = (int64_t)t * m->zones[z].y;
        if (x >= hx && y >= hy && x <= hx + s && y <= hy + s) return z;
    }
    return -1;
}

// ---- Loading steps

void resolve_zone_types()
{
    for (int m = 0; m < tilemap_count; m++)
        for (int z = 0; z < tilemaps[m].zone_count; z++)
            tilemaps[m].zones[z].type = get_parameter_value("ZONE_TYPES", tilemaps[m].zones[z].type_name);
}

// Must run before the two list builders and build_zone_grids, which test against these rectangles.
// With 32-pixel tiles, a zone at cell 3 and 2 cells wide gets pixel_x 96 and pixel_width 64.
void compute_zone_pixel_rects()
{
    for (int m = 0; m < tilemap_count; m++) {
        int t = get_tilemap_tile_size(m);
        for (int z = 0; z < tilemaps[m].zone_count; z++) {
            Zone &zone = tilemaps[m].zones[z];
            zone.pixel_x = clamp_to_int((int64_t)zone.x * t);
            zone.pixel_y = clamp_to_int((int64_t)zone.y * t);
            zone.pixel_width = clamp_to_int((int64_t)zone.width * t);
            zone.pixel_height = clamp_to_int((int64_t)zone.height * t);
        }
    }
}

static bool zone_holds_point(const Zone &zone, int px, int py)
{
    return point_in_rect(zone.pixel_x, zone.pixel_y, zone.pixel_width, zone.pixel_height, px, py);
}

// Appends value to a list grown one entry at a time.
static bool append_index(int32_t **list, int32_t *count, int value)
{
    // realloc of a null list starts a new one; if it fails, the old list and its count remain
    // valid.
    int32_t *grown = (int32_t *)realloc(*list, (size_t)(*count + 1) * sizeof(int32_t));
    if (!grown) return false;
    *list = grown;
    (*list)[(*count)++] = value;
    return true;
}

// Frees the previous lists first, so it can run again without piling up entries. The lists hold
// indexes into spawn_points, in ascending order, and a point inside overlapping zones is listed in
// each of them.
void list_spawn_points_in_zones()
{
    for (int m = 0; m < tilemap_count; m++) {
        Tilemap &map = tilemaps[m];
        for (int z = 0; z < map.zone_count; z++) {
            Zone &zone = map.zones[z];
            free(zone.spawn_point_list);
            zone.spawn_point_list = nullptr;
            zone.spawn_point_list_count = 0;
            for (int p = 0; p < map.spawn_point_count; p++)
                if (zone_holds_point(zone, map.spawn_points[p].x, map.spawn_points[p].y))
                    append_index(&zone.spawn_point_list, &zone.spawn_point_list_count, p);
        }
    }
}

void list_ai_nodes_in_zones()
{
    for (int m = 0; m < tilemap_count; m++) {
        Tilemap &map = tilemaps[m];
        for (int z = 0; z < map.zone_count; z++) {
            Zone &zone = map.zones[z];
            free(zone.ai_node_list);
            zone.ai_node_list = nullptr;
            zone.ai_node_list_count = 0;
            for (int n = 0; n < map.ai_node_count; n++)
                if (zone_holds_point(zone, map.ai_nodes[n].x, map.ai_nodes[n].y))
                    append_index(&zone.ai_node_list, &zone.ai_node_list_count, n);
        }
    }
}

// Each cell owns its index list, so the lists go before the array. The cleared fields make
// get_zone_grid_cell return nullptr until a new grid is built.
void free_zone_grid(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    for (int c = 0; c < m->zone_grid_cell_count && m->zone_grid; c++) free(m->zone_grid[c].zone_indexes);
    free(m->zone_grid);
    m->zone_grid = nullptr;
    m->zone_grid_cell_count = 0;
    m->zone_grid_columns = 0;
}

static int64_t floor_divide(int64_t v, int64_t d)
{
    int64_t q = v / d;
    // Integer division rounds toward zero, so -1 / 512 is 0; the correction makes it -1. d must be
    // positive.
    return (v % d != 0 && v < 0) ? q - 1 : q;
}

static void build_zone_grid(int map_index)
{
    free_zone_grid(map_index);
    Tilemap &map = tilemaps[map_index];
    int64_t t = get_tilemap_tile_size(map_index), g = grid_cell_size();
    // The extra column and row take in points on the far edge: 96 tiles of 32 pixels are 3072, and
    // 3072 / 512 + 1 gives 7 columns, the last one starting at pixel 3072.
    int64_t columns = t * map.width / g + 1, rows = t * map.height / g + 1;
    if (columns < 1 || rows < 1 || columns * rows > ZONE_GRID_CELL_LIMIT) {
        show_error_format("Tilemap %s is too large for its zone lookup grid!", map.name);
        return;
    }
    map.zone_grid = (ZoneGridCell *)calloc((size_t)(columns * rows), sizeof(ZoneGridCell));
    if (!map.zone_grid) return;
    map.zone_grid_columns = (int)columns;
    map.zone_grid_cell_count = (int)(columns * rows);
    // Each zone goes into the cells whose box (corners included) its pixel
    // rectangle overlaps; taking the zones in order keeps every list in
    // zone order.
    for (int z = 0; z < map.zone_count; z++) {
        const Zone &zone = map.zones[z];
        int64_t x0 = zone.pixel_x, y0 = zone.pixel_y;
        int64_t x1 = x0 + zone.pixel_width, y1 = y0 + zone.pixel_height;
        // The first cell is the lowest one whose far edge reaches x0, so a zone starting on a
        // border also joins the cell before it. With g = 512, a zone from 512 to 1024 gets c_first
        // 0 and c_last 2; starting at 513, it gets c_first 1.
        int64_t c_first = -floor_divide(g - x0, g), c_last = floor_divide(x1, g);
        int64_t r_first = -floor_divide(g - y0, g), r_last = floor_divide(y1, g);
        // Zones may reach past the map; the clamps cut them to the grid, and one wholly outside
        // joins no cell.
        if (c_first < 0) c_first = 0;
        if (r_first < 0) r_first = 0;
        if (c_last > columns - 1) c_last = columns - 1;
        if (r_last > rows - 1) r_last = rows - 1;
        for (int64_t r = r_first; r <= r_last; r++)
            for (int64_t c = c_first; c <= c_last; c++) {
                ZoneGridCell &cell = map.zone_grid[c + r * columns];
                append_index(&cell.zone_indexes, &cell.zone_index_count, z);
            }
    }
}

void build_zone_grids()
{
    for (int m = 0; m < tilemap_count; m++) build_zone_grid(m);
}

// ---- Queries

ZoneGridCell *get_zone_grid_cell(int map, int x, int y)
{
    Tilemap *m = get_tilemap(map);
    if (!m || !m->zone_grid || m->zone_grid_columns < 1) return nullptr;
    int g = grid_cell_size();
    int column = x / g, row = y / g;
    int rows = m->zone_grid_cell_count / m->zone_grid_columns;
    if (column < 0 || column >= m->zone_grid_columns || row < 0 || row >= rows) return nullptr;
    return &m->zone_grid[column + row * m->zone_grid_columns];
}

// Reaches a zone on any map, not just the current one, and still finds it when editing has shifted
// the zone indexes.
void set_zone_flag_by_uid(int map_uid, int zone_uid, int value)
{
    int map = find_tilemap_by_uid(map_uid);
    if (map < 0) return;
    for (int z = 0; z < tilemaps[map].zone_count; z++)
        if (tilemaps[map].zones[z].uid == zone_uid) tilemaps[map].zones[z].flag = value;
}

// The end is start plus width: a zone at pixel 96 with width 64 gives 96 and 160.
void get_zone_pixel_x_span(int zone, int *x1, int *x2)
{
    Zone *z = current_zone(zone);
    *x1 = z ? z->pixel_x : 0;
    *x2 = z ? clamp_to_int((int64_t)z->pixel_x + z->pixel_width) : 0;
}

void get_zone_pixel_y_span(int zone, int *y1, int *y2)
{
    Zone *z = current_zone(zone);
    *y1 = z ? z->pixel_y : 0;
    *y2 = z ? clamp_to_int((int64_t)z->pixel_y + z->pixel_height) : 0;
}

void get_zone_pixel_position(int zone, int *x, int *y)
{
    Zone *z = current_zone(zone);
    *x = z ? z->pixel_x : 0;
    *y = z ? z->pixel_y : 0;
}

void set_zone_flag(int zone, int value)
{
    Zone *z = current_zone(zone);
    if (z) z->flag = value;
}

int get_zone_flag(int zone)
{
    Zone *z = current_zone(zone);
    return z ? z->flag : 0;
}

void get_zone_cell_x_span(int zone, int *x1, int *x2)
{
    Zone *z = current_zone(zone);
    *x1 = z ? z->x : 0;
    *x2 = z ? clamp_to_int((int64_t)z->x + z->width) : 0;
}

void get_zone_cell_y_span(int zone, int *y1, int *y2)
{
    Zone *z = current_zone(zone);
    *y1 = z ? z->y : 0;
    *y2 = z ? clamp_to_int((int64_t)z->y + z->height) : 0;
}

void get_zone_cell_position(int zone, int *x, int *y)
{
    Zone *z = current_zone(zone);
    *x = z ? z->x : 0;
    *y = z ? z->y : 0;
}

int find_zone_by_type(int type)
{
    Tilemap *m = get_current_tilemap();
    if (!m) return -1;
    for (int z = 0; z < m->zone_count; z++)
        if (m->zones[z].type == type) return z;
    return -1;
}

// Passing each result back in walks the zones of one type in index order until -1;
// find_zone_by_type gives the first one.
int find_next_zone_of_same_type(int zone)
{
    Zone *start = current_zone(zone);
    if (!start) return -1;
    Tilemap *m = get_current_tilemap();
    for (int z = zone + 1; z < m->zone_count; z++)
        if (m->zones[z].type == start->type) return z;
    return -1;
}

// A built grid keeps the cell size of its build while lookups divide by the current value, so the
// size has to be set before build_zone_grids.
void set_zone_grid_cell_size(int size)
{
    // A cell of no pixels would divide every lookup by zero.
    if (size >= 1) zone_grid_cell_size = size;
}
