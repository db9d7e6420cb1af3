// Drawing a window: its set-up (design scale, origin, zoom, scissor), the
// walk over its layer lists, the GL state changes between entities with
// different draw flags, and the end state that the next window starts from.
#include "render/window_drawing.h"

#include <GL/gl.h>
#include <cstdio>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "render/gl_filters.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/window_drawing_state.h"
#include "runtime/entities.h"
#include "runtime/windows.h"

const char *entity_script_name(const int32_t *slots) { return get_parameter_entry_name_at("SCRIPTS", slots[SCRIPT]); }

// The set is checked first because the frame limit is read from it. Frames run from 0 to the set's
// frame count less 1, and either failure is reported with the entity's script name.
bool check_sprite_frame(const int32_t *slots, int set, int frame)
{
    if (!is_valid_sprite_set(set)) {
        show_error_format("Entity %s is trying to use sprite set %i (max is %i)", entity_script_name(slots), set,
                          sprite_set_count - 1);
        return false;
    }
    if (frame >= 0 && frame < sprite_sets[set].frame_count) return true;
    show_error_format("Entity %s is trying to access frame %i (max is %i)", entity_script_name(slots), frame,
                      sprite_sets[set].frame_count - 1);
    return false;
}

// GL applies the scale to a vertex first and the translation second, so X and Y are in unscaled
// screen pixels. With X = 100 and zx = 2, a vertex at 10 lands at 120.
void load_window_transform(const WindowDrawState &state)
{
    glLoadIdentity();
    glTranslatef(state.X, state.Y, 0.0f);
    glScalef(state.zx, state.zy, 0.0f);
}

static void set_secondary_colour(float red, float green, float blue)
{
    if (secondary_colour_proc) secondary_colour_proc(red, green, blue);
}

// GL_COLOR_SUM is of use only when the colour can also be set, so both the support flag and the
// function pointer are required.
static bool secondary_colour_usable() { return secondary_colour_supported && secondary_colour_proc; }

// GL keeps filters per texture: the bound texture is given the filter only
// when it holds the other one.
static void set_texture_filters(GLint filter) { use_filters_on_bound_texture(filter); }

// Acts only when the filter bit differs between the two flag sets, and then on the texture bound
// at that moment.
void switch_texture_filtering(int new_flags, int old_flags)
{
    bool now = (new_flags & DRAW_FLAG_FILTERED) != 0, before = (old_flags & DRAW_FLAG_FILTERED) != 0;
    if (now && !before) {
        trace("Turn On Texture Filtering");
        set_texture_filters(GL_LINEAR);
    } else if (before && !now) {
        trace("Turn Off Texture Filtering");
        set_texture_filters(GL_NEAREST);
    }
}

// The design scale of one axis: the screen's size over the design size in
// whole steps, so a design a little smaller than the screen stays at 1.
static float design_scale(int screen_size, int base_size)
{
    // The division is between integers: 1280 over 640 gives 2, 1000 over 640 gives 1. A design
    // size of 0 or less counts as unscaled, which also avoids dividing by zero.
    if (screen_size == base_size || base_size <= 0) return 1.0f;
    return (float)(screen_size / base_size);
}

// Fills in the origin and scales that load_window_transform reads later, and limits drawing to the
// window's box. The matrix itself is not touched here.
static void set_up_window_drawing(WindowDrawState &state, const Window &w)
{
    trace("Just before secondary colour...");
    if (secondary_colour_usable() && w.secondary_colour_on == 1) {
        trace("Setting secondary colour...");
        glEnable(GL_COLOR_SUM);
        set_secondary_colour(w.red / 256.0f, w.green / 256.0f, w.blue / 256.0f);
    } else if (!secondary_colour_usable()) {
        trace("Skipping secondary colour...");
    }
    trace("Just after secondary colour...");

    state.sx = design_scale(screen_width, base_width);
    state.sy = design_scale(screen_height, base_height);
    state.X = (w.screen_x + w.zoom_offset_x) * state.sx;
    // Window positions count down from the top of the screen, GL's count up from the bottom. On a
    // screen 480 high at scale 1, a window at y 100 without a zoom offset has its origin at 380.
    state.Y = screen_height - (w.screen_y + w.zoom_offset_y) * state.sy;
    state.zx = w.zoom_x * state.sx;
    state.zy = w.zoom_y * state.sy;

    // A negative size (a mirroring zoom) puts the box on the other side of
    // the origin, with a positive size.
    float box_x = state.X, box_w = state.sx * w.zoomed_width;
    // The scissor box is given by its lower left corner, so the height is taken off too: a height
    // of 50 in that example gives 330, and the box spans 330 to 380.
    float box_y = screen_height - (w.screen_y + w.zoom_offset_y + w.zoomed_height) * state.sy;
    float box_h = state.sy * w.zoomed_height;
    // An x of 100 with a width of -40 becomes 60 with a width of 40. GL rejects a negative scissor
    // size and would keep the old box.
    if (box_w < 0) box_x += box_w, box_w = -box_w;
    if (box_h < 0) box_y += box_h, box_h = -box_h;
    glScissor((GLint)box_x, (GLint)box_y, (GLsizei)box_w, (GLsizei)box_h);

    trace("Reset main colour to white...");
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Each window begins with previous_flags at 0, and change_draw_flags switches only what differs
// from that. Blending, alpha test, colour and texturing must therefore be back at their plain
// state here, or the next window would inherit them unnoticed.
static void finish_window_drawing(WindowDrawState &state, const Window &w)
{
    if (state.multitexture) finish_texture_units(state);
    if (state.texturing_off) glEnable(GL_TEXTURE_2D);
    trace("Baxil has left the building...");
    if (secondary_colour_usable()) {
        set_secondary_colour(0.0f, 0.0f, 0.0f);
        glDisable(GL_COLOR_SUM);
    }
    glScissor(0, 0, screen_width, screen_height);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (w.secondary_colour_on == 1) glDisable(GL_COLOR_SUM);
}

// One blending bit: switched only when its own bit changes.
static void switch_blending(int flags, int previous, int bit, const char *text, GLenum source, GLenum destination)
{
    const int blending = DRAW_FLAG_ADDITIVE | DRAW_FLAG_MULTIPLICATIVE | DRAW_FLAG_SUBTRACTIVE;
    // Blending goes off only when none of the three bits remains. From additive to multiplicative,
    // the additive call does nothing and the multiplicative one installs its own function.
    if (!(flags & blending) && (previous & bit)) {
        trace("Turn off blending.");
        glDisable(GL_BLEND);
    } else if ((flags & bit) && !(previous & bit)) {
        trace(text);
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
}

// Brings the GL state from the previous entity's flags to this one's. It has to run before
// set_entity_colours, since the resets to white below would otherwise wipe out the new entity's
// colour.
static void change_draw_flags(int flags, int previous)
{
    // The filter belongs to the texture, not to the general state, so it is applied whatever the
    // previous flags were. draw_entity binds the entity's texture before this for the same reason.
    if (flags & DRAW_FLAG_FILTERED) {
        trace("About to filter sprite...");
        set_texture_filters(GL_LINEAR);
        trace("Filtered sprite...");
    } else {
        trace("About to non-filter sprite...");
        set_texture_filters(GL_NEAREST);
        trace("Non-filtered sprite...");
    }

    // Entities compose their rotation and scale into their own quads and
    // never change the matrix, which holds the window transform throughout:
    // there is nothing to reset, only the trace tells of it.
    if (!(flags & DRAW_FLAG_ROTATED) && (previous & DRAW_FLAG_ROTATED))
        trace("Resetting Transform as previous entity was rotated and this one ain't.");
    else if (!(flags & DRAW_FLAG_SCALED) && (previous & DRAW_FLAG_SCALED))
        trace("Resetting Transform as previous entity was scaled and this one ain't.");

    // When several blending bits are newly set at once, the last of these calls decides the blend
    // function.
    switch_blending(flags, previous, DRAW_FLAG_ADDITIVE, "Turn on additive blending.", GL_SRC_ALPHA, GL_ONE);
    switch_blending(flags, previous, DRAW_FLAG_MULTIPLICATIVE, "Turn on multiplicative blending.", GL_SRC_ALPHA,
                    GL_ONE_MINUS_SRC_ALPHA);
    switch_blending(flags, previous, DRAW_FLAG_SUBTRACTIVE, "Turn on subtractive blending.", GL_ZERO,
                    GL_ONE_MINUS_SRC_COLOR);

    if (!(flags & DRAW_FLAG_MASKED) && (previous & DRAW_FLAG_MASKED)) {
        trace("Turn off masking.");
        glDisable(GL_ALPHA_TEST);
    } else if ((flags & DRAW_FLAG_MASKED) && !(previous & DRAW_FLAG_MASKED)) {
        trace("Turn on masking.");
        glEnable(GL_ALPHA_TEST);
        // Pixels with an alpha of 0.5 or less are dropped entirely, so they do not reach the
        // screen even without blending.
        glAlphaFunc(GL_GREATER, 0.5f);
    }

    if (secondary_colour_usable()) {
        if (!(flags & DRAW_FLAG_SECONDARY_COLOUR) && (previous & DRAW_FLAG_SECONDARY_COLOUR)) {
            trace("Turn off secondary colour.");
            set_secondary_colour(0.0f, 0.0f, 0.0f);
            glDisable(GL_COLOR_SUM);
        } else if ((flags & DRAW_FLAG_SECONDARY_COLOUR) && !(previous & DRAW_FLAG_SECONDARY_COLOUR)) {
            trace("Turn on secondary colour.");
            // Black adds nothing; set_entity_colours puts in the entity's own colour straight
            // afterwards.
            set_secondary_colour(0.0f, 0.0f, 0.0f);
            glEnable(GL_COLOR_SUM);
        }
    }

    if (!(flags & DRAW_FLAG_COLOUR) && (previous & DRAW_FLAG_COLOUR)) {
        trace("Reset vertex colour to white.");
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (!(flags & DRAW_FLAG_COLOUR_ALPHA) && (previous & DRAW_FLAG_COLOUR_ALPHA)) {
        trace("Reset vertex colour to white.");
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Runs for every entity, not just on a change of flags, because two entities with equal flags can
// hold different colours.
static void set_entity_colours(const int32_t *slots, int flags)
{
    // 256 is full strength and 128 is half; 255 falls just short of 1.
    float red = slots[COLOUR_RED] / 256.0f, green = slots[COLOUR_GREEN] / 256.0f;
    float blue = slots[COLOUR_BLUE] / 256.0f;
    if (secondary_colour_usable() && (flags & DRAW_FLAG_SECONDARY_COLOUR)) {
        trace("Set secondary vertex colour.");
        set_secondary_colour(red, green, blue);
    }
    if (flags & DRAW_FLAG_COLOUR) {
        trace("Set primary vertex colour.");
        glColor4f(red, green, blue, 1.0f);
    }
    // Comes after the plain colour, so with both flags set the version with alpha is the one that
    // stays.
    if (flags & DRAW_FLAG_COLOUR_ALPHA) {
        trace("Set primary vertex colour and alpha.");
        glColor4f(red, green, blue, slots[COLOUR_ALPHA] / 256.0f);
    }
}

// For these modes draw_entity neither checks the sprite frame nor turns texturing back on.
static bool is_starfield_mode(int mode)
{
    return mode == DRAW_MODE_STARFIELD || mode == DRAW_MODE_STARFIELD_LINES || mode == DRAW_MODE_STARFIELD_COLOUR ||
           mode == DRAW_MODE_STARFIELD_COLOUR_LINES;
}

// The modes for which draw_entity demands a valid set and frame, and passes on frame_ok as false
// when there is none.
static bool is_sprite_mode(int mode)
{
    switch (mode) {
    case DRAW_MODE_SPRITE:
    case DRAW_MODE_MULTI_SPRITE:
    case DRAW_MODE_INTERP_SPRITE:
    case DRAW_MODE_MULTI_INTERP_SPRITE:
    case DRAW_MODE_SPRITE_EXTRA_TRANSFORMS:
    case DRAW_MODE_DOUBLE_MASKED_SPRITE:
    case DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE: return true;
    default: return false;
    }
}

// A zero scale collapses the picture. It is only an error where the scale
// is used: entities that are never scaled keep the template's 0.
static void check_scales(const int32_t *slots, int mode, int flags)
{
    // The scales count only together with their flag, and one zero axis is enough. The extra pair
    // is looked at in the extra-transforms mode alone.
    bool zero = (flags & DRAW_FLAG_SCALED) && (slots[SCALE_X] == 0 || slots[SCALE_Y] == 0);
    if (mode == DRAW_MODE_SPRITE_EXTRA_TRANSFORMS && (flags & DRAW_FLAG_EXTRA_SCALED) &&
        (slots[EXTRA_SCALE_X] == 0 || slots[EXTRA_SCALE_Y] == 0))
        zero = true;
    if (!zero) return;
    show_error_format("Tiny scale error in entity '%s'!", entity_script_name(slots));
}

static void trace_entity(int entity, const int32_t *slots)
{
    // Leaves before any formatting, as this is called for every entity drawn.
    if (!trace_is_open()) return;
    char text[192];
    std::snprintf(text, sizeof text, "Entity %i = %s ", entity, entity_script_name(slots));
    trace(text);
    std::snprintf(text, sizeof text, "Draw Type = %i", slots[DRAW_MODE]);
    trace(text);
}

// The order matters: the texture is bound before the flags set its filter, and the flags are
// settled before the colours. The flags and sprite set are remembered at the end for comparison
// with the next entity.
static void draw_entity(WindowDrawState &state, const Window &w, int entity)
{
    // Counts every entity walked, including those whose frame turns out to be unusable.
    state.count++;
    const int32_t *slots = entity_table[entity].slots;
    int mode = slots[DRAW_MODE], flags = slots[DRAW_FLAGS], sprite = slots[SPRITE];

    // The sprite modes cannot draw without a frame to read; the others are
    // only told about a frame beyond their set.
    bool frame_ok = true;
    // A sprite of -1 fails quietly; only a bad set or frame number is reported.
    if (is_sprite_mode(mode)) frame_ok = sprite != -1 && check_sprite_frame(slots, sprite, slots[FRAME]);
    else if (!is_starfield_mode(mode) && sprite != -1 && is_valid_sprite_set(sprite))
        check_sprite_frame(slots, sprite, slots[FRAME]);

    trace_entity(entity, slots);
    trace("About to check multitexture sprite...");
    if (state.multitexture) prepare_texture_units(state, slots);
    trace("About to bind texture sprite...");
    if (sprite != state.last_set && sprite != -1 && is_valid_sprite_set(sprite))
        glBindTexture(GL_TEXTURE_2D, (GLuint)sprite_sets[sprite].texture);

    if (flags != state.previous_flags) change_draw_flags(flags, state.previous_flags);
    set_entity_colours(slots, flags);

    // Texturing, switched off by a run of rectangles or a starfield, comes
    // back on for the first entity that may need it.
    if (state.texturing_off && !is_starfield_mode(mode) && mode != DRAW_MODE_SOLID_RECTANGLE) {
        glEnable(GL_TEXTURE_2D);
        state.texturing_off = false;
    }
    trace("Entering main switch...");
    check_scales(slots, mode, flags);
    draw_entity_by_mode(state, w, slots, frame_ok);

    trace("Finished Switch...");
    state.previous_flags = flags;
    // Stored even when it is -1, so a sprite entity that follows one without a sprite binds its
    // texture again.
    state.last_set = sprite;
}

// Draws the layers in rising order and each list from its first entity on, emptying the lists as
// it goes. Entities must be queued again before the window's next drawing. The result is the
// number of entities walked: 0 for an invalid, skipped or empty window.
int draw_window_layers(int window, bool multitexture)
{
    if (!is_window_number_valid(window)) return 0;
    Window &w = windows[window];
    if (trace_is_open()) {
        char text[128];
        std::snprintf(text, sizeof text, "Window number %i = %i %i ", window, w.width, w.height);
        trace(text);
    }
    WindowDrawState state = {};
    // Set 0 is a real set, so the zeroed state would make the first entity using it skip its bind.
    state.last_set = -1;
    state.multitexture = multitexture;
    set_up_window_drawing(state, w);

    bool has_lists = w.layer_first && w.layer_last;
    // A skipped window still discards what was queued, otherwise those entities would remain in
    // the lists for the next drawing. Set-up and finish run all the same.
    if (w.skip_count > 0) {
        if (has_lists) clear_window_layer_lists(window);
        w.skip_count--;
        trace("Window skipped");
    } else if (has_lists) {
        for (int layer = 0; layer < w.layer_count; layer++) {
            // Reloaded for each layer, so that every layer starts from the window's own matrix.
            load_window_transform(state);
            // An entity sits in one list at most, so a walk longer than the
            // table has met a link that a script broke.
            int e = w.layer_first[layer];
            for (int steps = 0; is_entity_index(e) && steps < MAX_ENTITIES; steps++) {
                draw_entity(state, w, e);
                e = entity_table[e].slots[WINDOW_NEXT];
            }
            w.layer_first[layer] = -1;
            w.layer_last[layer] = -1;
        }
    }
    finish_window_drawing(state, w);
    return state.count;
}

int draw_window_contents(int window)
{
    trace("Got into draw window contents (no multitexture)...");
    return draw_window_layers(window, false);
}

// Looks only at active windows. Since draw_window_layers empties the lists, the count has to be
// taken between queuing and drawing.
int count_queued_entities_with_script(int script)
{
    int count = 0;
    for (int i = 0; i < window_count; i++) {
        const Window &w = windows[i];
        if (w.active != 1 || !w.layer_first) continue;
        for (int layer = 0; layer < w.layer_count; layer++) {
            int e = w.layer_first[layer];
            for (int steps = 0; is_entity_index(e) && steps < MAX_ENTITIES; steps++) {
                if (entity_table[e].slots[SCRIPT] == script) count++;
                e = entity_table[e].slots[WINDOW_NEXT];
            }
        }
    }
    return count;
}

// Windows are drawn in index order, so where they overlap a later one goes on top.
int draw_all_windows()
{
    int drawn = 0;
    for (int i = 0; i < window_count; i++) {
        if (windows[i].active != 1) continue;
        drawn += use_multitexture ? draw_window_contents_multitexture(i) : draw_window_contents(i);
    }
    return drawn;
}
