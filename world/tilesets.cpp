// Tilesets and their tiles.
#include "world/tilesets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/text_helpers.h"
#include "core/word_lists.h"
#include "world/program_hooks.h"

// create_tileset grows this array with realloc, which may move it, so a Tileset pointer or
// reference must not be kept across that call.
Tileset *tilesets = nullptr;
int tileset_count = 0;
int tileset_tile_limit = TILESET_TILE_LIMIT;

// The position is the bit number, so the order must agree with the TILE_PROPERTY_ masks: entry 10,
// "DEADLY", is 1 << 10 and entry 20, "SLOPE_RIGHT", is 1 << 20.
const char *const TILE_PROPERTY_NAMES[TILE_PROPERTY_COUNT] = {
    "CONVEYOR",
    "ACCELLERATE",
    "SLIPPERY",
    "CLIMBABLE UP DOWN",
    "CLIMBABLE LEFT RIGHT",
    "CLIMBABLE OMNI",
    "CLIMBABLE WALL UP DOWN",
    "CLIMBABLE MONKEY BARS",
    "STICKY WALL",
    "STICKY FLOOR",
    "DEADLY",
    "KLUDGE UP BLOCK",
    "KLUDGE DOWN BLOCK",
    "DEKLUDGER",
    "TILE PATHFIND IGNORE",
    "ZONE PATHFIND IGNORE",
    "WATER",
    "DEEP_WATER",
    "HARMFUL",
    "FORCE_FIELD",
    "SLOPE_RIGHT",
    "SLOPE_LEFT",
    "UNUSED_4",
    "UNUSED_5",
};

void make_default_tileset_name(char *buffer)
{
    int counter = 0;
    char candidate[WORLD_NAME_SIZE];
    for (int t = 0; t < tileset_count; t++) {
        // The number is padded with spaces to three places and the spaces then become zeros: 7
        // gives "TILESET_#007". With TILESET_#000 and TILESET_#001 present in that order, the
        // counter ends at 2.
        snprintf(candidate, sizeof candidate, "TILESET_#%3d", counter);
        replace_char(candidate, ' ', '0');
        if (strcmp(candidate, tilesets[t].name) == 0) counter++;
    }
    snprintf(candidate, sizeof candidate, "TILESET_#%3d", counter);
    replace_char(candidate, ' ', '0');
    copy_world_name(buffer, candidate);
}

// Returns -1 when memory runs out, with the array and its count unchanged.
int create_tileset(bool with_image)
{
    char name[WORLD_NAME_SIZE];
    make_default_tileset_name(name);
    Tileset *grown = (Tileset *)realloc(tilesets, (size_t)(tileset_count + 1) * sizeof(Tileset));
    if (!grown) return -1;
    tilesets = grown;
    Tileset &tileset = tilesets[tileset_count];
    // realloc leaves the new record's bytes undefined. Zeroing them also leaves the image name
    // empty when with_image is false.
    memset(&tileset, 0, sizeof tileset);
    copy_world_name(tileset.name, name);
    copy_world_name(tileset.load_name, name);
    if (with_image) copy_world_name(tileset.image_name, "UNSET");
    tileset.tile_size = -1;
    tileset.tile_count = 0;
    tileset.deleted = 0;
    tileset.tiles = nullptr;
    tileset.image_sprite = -1;
    tileset.changed = 1;
    tileset.sides_inverted = 0;
    tileset.file_damaged = 0;
    tileset.file_refused = 0;
    return tileset_count++;
}

void clear_tile_parameters(int tileset, int tile)
{
    Tile &t = tilesets[tileset].tiles[tile];
    // A null pointer means no parameters whatever the count says, which is why other loops test
    // the pointer first.
    if (!t.parameters) return;
    free(t.parameters);
    t.parameters = nullptr;
    t.parameter_count = 0;
}

// The old parameter array is freed first, so the tile's pointer must be null or a live allocation,
// never uninitialised memory.
void reset_tile(int tileset, int tile)
{
    clear_tile_parameters(tileset, tile);
    Tile &t = tilesets[tileset].tiles[tile];
    t.group_links = 0;
    t.family_links = 0;
    t.family_id = -1;
    t.shape = 0;
    t.solid_sides = 0;
    t.default_energy = 1;
    t.next_of_kin = -1;
    t.vulnerable = 0;
    t.one_vulnerability_row = 1;
    for (int side = 0; side < 4; side++) t.vulnerability[side] = 0;
    t.properties = 0;
    t.energy = 0;
    copy_world_name(t.dead_script, "UNSET");
    t.dead_script_index = -1;
    t.priority = 0;
    t.convey_x = t.convey_y = 0;
    t.accel_x = t.accel_y = 0;
    t.friction = 0;
    t.bounce = 0;
    t.parameter_count = 0;
    t.collision_mask = 0;
    t.mark = 0;
    t.parameters = nullptr;
}

void set_tile_count(int tileset, int count)
{
    Tileset &set = tilesets[tileset];
    // The count is clamped, not refused: -5 becomes 0, and a count above the limit becomes the
    // limit.
    if (count < 0) count = 0;
    if (count > tileset_tile_limit) count = tileset_tile_limit;
    int old_count = set.tiles ? set.tile_count : 0;
    // Dropped records take their parameter arrays with them.
    for (int t = count; t < old_count; t++) clear_tile_parameters(tileset, t);
    // Zero is handled apart because realloc with size 0 does not behave the same everywhere.
    if (count == 0) {
        free(set.tiles);
        set.tiles = nullptr;
        set.tile_count = 0;
        return;
    }
    Tile *grown = (Tile *)realloc(set.tiles, (size_t)count * sizeof(Tile));
    // On failure the old array and count stay valid; tiles already stripped of parameters above
    // hold null pointers.
    if (!grown) return;
    set.tiles = grown;
    // Must come before reset_tile, which would otherwise free a garbage pointer. Growing from 6 to
    // 10 zeroes and resets tiles 6 to 9; shrinking from 10 to 6 does neither.
    if (count > old_count) memset(&set.tiles[old_count], 0, (size_t)(count - old_count) * sizeof(Tile));
    set.tile_count = count;
    for (int t = old_count; t < count; t++) reset_tile(tileset, t);
}

void add_tile_parameter(int tileset, int tile, const char *variable_name, const char *list_name, const char *value_name)
{
    Tile &t = tilesets[tileset].tiles[tile];
    int count = t.parameters ? t.parameter_count : 0;
    // Growing may move the array, so Parameter pointers taken earlier are no longer valid.
    Parameter *grown = (Parameter *)realloc(t.parameters, (size_t)(count + 1) * sizeof(Parameter));
    if (!grown) return;
    t.parameters = grown;
    Parameter &p = t.parameters[count];
    memset(&p, 0, sizeof p);
    copy_world_name(p.variable_name, variable_name);
    copy_world_name(p.list_name, list_name);
    copy_world_name(p.value_name, value_name);
    // Both numbers stay -1 until check_tile_references looks the names up.
    p.variable = -1;
    p.value = -1;
    t.parameter_count = count + 1;
}

// The parameter arrays go first, as the tiles hold the pointers to them. The emptied record stays
// in place, so the indices of other tilesets do not shift.
void destroy_tileset(int tileset)
{
    Tileset &set = tilesets[tileset];
    if (set.tiles)
        for (int t = 0; t < set.tile_count; t++) clear_tile_parameters(tileset, t);
    free(set.tiles);
    set.tiles = nullptr;
    set.tile_count = 0;
}

void destroy_all_tilesets()
{
    for (int t = 0; t < tileset_count; t++) destroy_tileset(t);
    free(tilesets);
    tilesets = nullptr;
    tileset_count = 0;
}

void swap_tilesets(int a, int b)
{
    // A plain struct copy is enough: the tile pointers move with their records, so each array
    // still has one owner.
    Tileset kept = tilesets[a];
    tilesets[a] = tilesets[b];
    tilesets[b] = kept;
}

void clear_tileset_names(int tileset)
{
    Tileset &set = tilesets[tileset];
    set.name[0] = set.load_name[0] = set.image_name[0] = '\0';
    for (int t = 0; set.tiles && t < set.tile_count; t++) set.tiles[t].dead_script[0] = '\0';
}

void invert_tile_solid_sides()
{
    // A second game on the same data must not turn them back, while data
    // loaded again since (a new tileset record) starts as its files hold it.
    for (int s = 0; s < tileset_count; s++) {
        if (tilesets[s].sides_inverted) continue;
        // For values 0 to 255 the subtraction flips all eight bits: 1 (up only) becomes 254, and 0
        // becomes 255. Doing it twice would restore the old value, hence the flag.
        for (int t = 0; t < tilesets[s].tile_count && tilesets[s].tiles; t++)
            tilesets[s].tiles[t].solid_sides = 255 - tilesets[s].tiles[t].solid_sides;
        tilesets[s].sides_inverted = 1;
    }
}

int get_sprite_tile_count(int sprite_set)
{
    // The sprite number may be the -1 or -2 of an unresolved image. A result of 0 differs from -1:
    // the set is known but has no frames.
    if (sprite_set < 0 || !world_hooks.sprite_frame_count) return -1;
    int count = world_hooks.sprite_frame_count(sprite_set);
    return count < 0 ? -1 : count;
}

int get_sprite_tile_size(int sprite_set)
{
    // Frame 0 is asked for only once the set is known to have frames.
    if (get_sprite_tile_count(sprite_set) <= 0 || !world_hooks.sprite_frame_width) return -1;
    int width = world_hooks.sprite_frame_width(sprite_set, 0);
    return width > 0 ? width : -1;
}

void assign_tileset_image(int tileset, const char *image_name)
{
    Tileset &set = tilesets[tileset];
    copy_world_name(set.image_name, image_name);
    set.image_sprite = get_parameter_value("SPRITES", set.image_name);
    set.tile_size = get_sprite_tile_size(set.image_sprite);
    int frames = get_sprite_tile_count(set.image_sprite);
    // A known set with 0 frames removes all tiles, while an unknown one (-1) keeps them. Going
    // from 40 tiles to an image of 24 frames drops tiles 24 to 39 with their parameters.
    if (frames >= 0) set_tile_count(tileset, frames);
}

// Null for an index that names no tileset (callers test for it).
Tileset *get_tileset(int tileset)
{
    if (!tilesets || tileset < 0 || tileset >= tileset_count) return nullptr;
    return &tilesets[tileset];
}

// 0 means there is no such tileset; an existing one whose size is not known yet gives -1.
int get_tileset_tile_size(int tileset)
{
    const Tileset *set = get_tileset(tileset);
    return set ? set->tile_size : 0;
}

int get_tileset_image_sprite(int tileset)
{
    const Tileset *set = get_tileset(tileset);
    return set ? set->image_sprite : -1;
}

int get_tileset_tile_count(int tileset)
{
    const Tileset *set = get_tileset(tileset);
    return set ? set->tile_count : 0;
}

// A tile number comes from a map cell or a script: one outside the tileset
// reads as an empty tile, never past the array.
static const Tile *find_tile(int tileset, int tile)
{
    if (tileset < 0 || tileset >= tileset_count) return nullptr;
    const Tileset &set = tilesets[tileset];
    if (!set.tiles || tile < 0 || tile >= set.tile_count) return nullptr;
    return &set.tiles[tile];
}

// A tile that does not exist counts as having no solid sides.
bool has_tile_solid_sides(int tileset, int tile)
{
    const Tile *t = find_tile(tileset, tile);
    return t && t->solid_sides > 0;
}

int get_tile_shape(int tileset, int tile)
{
    const Tile *t = find_tile(tileset, tile);
    if (!t) return 0;
    int shape = t->shape;
    // Keeps the result usable as an index below BLOCK_SHAPE_COUNT: 33 is returned as it is, 34 and
    // -1 become 0. The stored shape is not changed.
    return shape >= 0 && shape < BLOCK_SHAPE_COUNT ? shape : 0;
}
