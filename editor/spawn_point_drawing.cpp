// Spawn points on the map: the preview of the entity each will create (its
// animated sprite and its path), the selection colours, the move handles and
// the arrows to the related points.
#include "editor/spawn_point_drawing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "compiler/program_argument.h"
#include "editor/editor_state.h"
#include "editor/path_drawing.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "runtime/script_loader.h"
#include "world/paths.h"
#include "world/tilemaps.h"

// Every call of draw_spawn_points runs each point in view through the same steps: a fresh
// SpawnPreview is reset, filled from the point's script and then from its parameters, turned into
// a frame number, and drawn with its handles, arrows, path line and circle on top. The parameters
// come second, so they override what the script set. All points share this one counter, which
// moves on once per call, so previews with equal timing animate in step. Neither reader resets the
// preview, so a caller has to do that first.
int spawn_preview_counter = 0;

void reset_spawn_point_drawing_state() { spawn_preview_counter = 0; }

// Entity slots the preview reads.
#define SLOT_SPRITE 63
#define SLOT_BASE_FRAME 70
#define SLOT_FRAME_COUNT 71
#define SLOT_FRAME_DELAY 72
#define SLOT_FRAME_END_DELAY 73
#define SLOT_PATH_NUMBER 86
#define SLOT_PATH_ANGLE 87
#define SLOT_PATH_BASE_SPEED 89

// These defaults stand for whatever the readers do not find: one frame gives a still picture, and
// path -1 draws no path line.
void reset_spawn_point_preview(SpawnPreview *preview)
{
    preview->sprite = -1;
    preview->base_frame = -1;
    preview->frame_count = 1;
    preview->frame_delay = 10;
    preview->end_delay = 0;
    preview->path = -1;
    preview->path_angle = 0;
    preview->path_base_speed = 1;
}

// Returns null for a missing tilemap or an index out of range. Otherwise the result points into
// the tilemap's own array, not at a copy.
static const SpawnPoint *point_at(int map, int point)
{
    const Tilemap *m = get_tilemap(map);
    return (m && point >= 0 && point < m->spawn_point_count) ? &m->spawn_points[point] : nullptr;
}

// Stores value into the preview field of an entity slot; other slots are not
// previewed.
static void set_preview_slot(SpawnPreview *preview, int slot, int value, bool *sprite_found, bool *frame_found)
{
    switch (slot) {
    case SLOT_SPRITE: preview->sprite = value, *sprite_found = true; break;
    case SLOT_BASE_FRAME: preview->base_frame = value, *frame_found = true; break;
    case SLOT_FRAME_COUNT: preview->frame_count = value; break;
    case SLOT_FRAME_DELAY: preview->frame_delay = value; break;
    case SLOT_FRAME_END_DELAY: preview->end_delay = value; break;
    case SLOT_PATH_NUMBER: preview->path = value; break;
    case SLOT_PATH_ANGLE: preview->path_angle = value; break;
    case SLOT_PATH_BASE_SPEED: preview->path_base_speed = value; break;
    default: break;
    }
}

// Scans the script's lines without running them, so an assignment counts whatever branch it stands
// in, and a later one to the same slot wins. Slots found are stored even when the result is false,
// which is how a path can show without a sprite.
bool read_spawn_point_script_preview(int map, int point, SpawnPreview *preview)
{
    const SpawnPoint *p = point_at(map, point);
    if (!p || p->script < 0 || p->script >= program_script_count) return false;
    bool sprite_found = false, frame_found = false;
    // Only the script's own lines, whatever the lookup table holds past them.
    int first = scr_lookup[p->script], end = scr_lookup[p->script + 1];
    if (first < 0) first = 0;
    if (end > program_line_count) end = program_line_count;
    for (int line = first; line < end; line++) {
        const ProgramLine &pl = scr[line];
        int opcode = get_line_opcode(pl);
        // Argument 1 holds the slot and argument 3 the value, hence the minimum of four.
        if (opcode == OPCODE_ASSIGN && pl.argument_count >= 4) {
            const ProgramArgument &value = pl.arguments[3];
            if (!(value.B & ARG_DOTTED) && value.T != LIST_VARIABLE)
                set_preview_slot(preview, pl.arguments[1].V, value.V, &sprite_found, &frame_found);
        }
        // Assignments after the first such line do not reach the preview.
        if (opcode == OPCODE_SET_RESUME_LINE) break;
    }
    return sprite_found && frame_found;
}

bool read_spawn_point_parameter_preview(int map, int point, SpawnPreview *preview)
{
    const SpawnPoint *p = point_at(map, point);
    if (!p || !p->parameters) return false;
    static const struct {
        const char *name;
        int slot;
    } names[] = {
        {"BASE_FRAME", SLOT_BASE_FRAME},           {"FRAME_COUNT", SLOT_FRAME_COUNT}, {"FRAME_DELAY", SLOT_FRAME_DELAY},
        {"FRAME_END_DELAY", SLOT_FRAME_END_DELAY}, {"PATH_NUMBER", SLOT_PATH_NUMBER}, {"PATH_ANGLE", SLOT_PATH_ANGLE},
        {"PATH_BASE_SPEED", SLOT_PATH_BASE_SPEED},
    };
    bool sprite_found = false, frame_found = false, unused = false;
    // Parameters are taken in order, so the last one of a name decides. As with the script, values
    // stay stored when the result is false.
    for (int k = 0; k < p->parameter_count; k++) {
        const Parameter &q = p->parameters[k];
        if (strcmp(q.variable_name, "SPRITE") == 0) {
            // A SPRITE parameter from another list is passed over, and the sprite already in the
            // preview stays.
            if (strcmp(q.list_name, "SPRITES") == 0) {
                preview->sprite = q.value;
                sprite_found = true;
            }
            continue;
        }
        for (const auto &n : names) {
            if (strcmp(q.variable_name, n.name) != 0) continue;
            // set_preview_slot would report a base frame as found even at -1, so its flags are
            // thrown away here and the next line decides.
            set_preview_slot(preview, n.slot, q.value, &unused, &unused);
            if (n.slot == SLOT_BASE_FRAME) frame_found = q.value != -1;
        }
    }
    return sprite_found && frame_found;
}

// Example: base frame 10, count 4, delay 5, end delay 8, in a set of 12 frames. Only 2 frames are
// left, so the cycle is 5 * 2 + 8 = 18. Counter 7 gives frame 11, counter 12 holds frame 11
// through the end delay, and counter 20 wraps to 2 and gives frame 10.
int get_spawn_preview_frame(const SpawnPreview *preview, int counter)
{
    // A sprite set or base frame that does not exist shows nothing.
    if (!is_valid_sprite_frame(preview->sprite, preview->base_frame)) return -1;
    int64_t delay = preview->frame_delay == 0 ? 1 : preview->frame_delay;
    int64_t count = preview->frame_count == 0 ? 1 : preview->frame_count;
    int64_t left = (int64_t)get_sprite_set_frame_count(preview->sprite) - preview->base_frame;
    if (count > left) count = left;
    int64_t cycle = delay * count + preview->end_delay;
    // Negative settings can bring the cycle to zero or below, and the remainder below must not
    // divide by zero.
    if (count <= 0 || cycle <= 0) return -1;
    // The C++ remainder keeps the sign, so adding the cycle folds negative counters in: with a
    // cycle of 18, counter -1 becomes 17.
    int64_t p = ((int64_t)counter % cycle + cycle) % cycle;
    if (p < delay * count) return (int)(preview->base_frame + p / delay);
    return (int)(preview->base_frame + count - 1);
}

// The scroll is in cells and the world position in pixels: world 200, scroll 3, tile size 32 and
// zoom 2 give (200 - 96) * 2 = 208.
static int to_screen(int world, int scroll, int tile_size, float zoom)
{
    return (int)((float)((int64_t)world - (int64_t)scroll * tile_size) * zoom);
}

static bool on_view(int sx, int sy, int view_width, int view_height)
{
    return sx >= 0 && sy >= 0 && sx <= view_width && sy <= view_height;
}

// The relation is an index into the same tilemap's points; -1 or any other index out of range
// draws nothing. The other end may lie outside the view.
static void draw_relation(const Tilemap *m, int related, int sx, int sy, int scroll_x, int scroll_y, int t, float zoom,
                          int r, int g, int b, unsigned char no_shaft)
{
    if (related < 0 || related >= m->spawn_point_count) return;
    const SpawnPoint &other = m->spawn_points[related];
    draw_arrow(sx, sy, to_screen(other.x, scroll_x, t, zoom), to_screen(other.y, scroll_y, t, zoom), r, g, b, no_shaft);
}

void draw_spawn_points(int tilemap, int scroll_x, int scroll_y, int view_width, int view_height, float zoom,
                       int highlighted_point, unsigned char no_handles, unsigned char ghost)
{
    spawn_preview_counter++;
    const Tilemap *m = get_tilemap(tilemap);
    if (!m) return;
    int t = get_tilemap_tile_size(tilemap);
    for (int k = 0; k < m->spawn_point_count; k++) {
        const SpawnPoint &p = m->spawn_points[k];
        int sx = to_screen(p.x, scroll_x, t, zoom), sy = to_screen(p.y, scroll_y, t, zoom);
        // Only the point's own position is tested, so a point just outside also loses its sprite,
        // arrows and path.
        if (!on_view(sx, sy, view_width, view_height)) continue;

        SpawnPreview preview;
        reset_spawn_point_preview(&preview);
        bool shown = false;
        if (p.script >= 0) shown = read_spawn_point_script_preview(tilemap, k, &preview);
        // The |= keeps a preview the script completed when the parameters change only, say, the
        // delay. A sprite from one source and a base frame from the other leave shown false.
        if (p.parameter_count > 0) shown |= read_spawn_point_parameter_preview(tilemap, k, &preview);
        if (shown) {
            int frame = get_spawn_preview_frame(&preview, spawn_preview_counter);
            int grey = ghost ? 128 : 255;
            if (frame >= 0) draw_scaled_masked_frame(preview.sprite, frame, sx, sy, zoom, grey, grey, grey);
        }
        // A ghost is the half-bright sprite alone.
        if (ghost) continue;

        // Unselected points are magenta. Selected ones are cyan with handles and green without;
        // the highlighted one among them turns white or yellow.
        int r = 255, g = 0, b = 255;
        if (p.selection == SPAWN_POINT_SELECTED) {
            r = k == highlighted_point ? 255 : 0;
            g = 255;
            b = no_handles ? 0 : 255;
        }
        // The handle offsets are screen pixels, so the arrows keep their size at every zoom.
        if (p.selection == SPAWN_POINT_SELECTED && !no_handles) {
            draw_line(sx + 16, sy, sx + 48, sy, r, 255, 255);
            draw_line(sx + 48, sy, sx + 40, sy - 8, r, 255, 255);
            draw_line(sx + 48, sy, sx + 40, sy + 8, r, 255, 255);
            draw_line(sx, sy + 16, sx, sy + 48, r, 255, 255);
            draw_line(sx, sy + 48, sx - 8, sy + 40, r, 255, 255);
            draw_line(sx, sy + 48, sx + 8, sy + 40, r, 255, 255);
            char text[32];
            snprintf(text, sizeof text, "X=%i", p.x);
            draw_text(sx - 32, sy - 32, text, 255, 255, 255, TEXT_SCALE_ONE);
            snprintf(text, sizeof text, "Y=%i", p.y);
            draw_text(sx - 32, sy - 24, text, 255, 255, 255, TEXT_SCALE_ONE);
        }
        draw_relation(m, p.prev_sibling, sx, sy, scroll_x, scroll_y, t, zoom, 128, 0, 0, 1);
        draw_relation(m, p.next_sibling, sx, sy, scroll_x, scroll_y, t, zoom, 255, 0, 0, 0);
        draw_relation(m, p.child, sx, sy, scroll_x, scroll_y, t, zoom, 128, 128, 0, 1);
        draw_relation(m, p.parent, sx, sy, scroll_x, scroll_y, t, zoom, 255, 255, 0, 0);
        if (preview.path >= 0 && preview.path < path_count) {
            // Unlike sx and sy, this origin is left unscaled, because the zoom is handed to
            // draw_path_line separately.
            int ox = (int)((int64_t)p.x - (int64_t)scroll_x * t);
            int oy = (int)((int64_t)p.y - (int64_t)scroll_y * t);
            draw_path_line(preview.path, 0, ox, oy, zoom, 255, 255, 0, 0);
        }
        draw_circle(sx, sy, 16, r, g, b);
    }
}
