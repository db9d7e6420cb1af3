// The draw modes of window drawing: sprites (plain, interpolated, with the
// extra transforms), solid rectangles and starfields. Each sprite is one
// quad placed by its own transform composed here, in the window's transform.
#include <GL/gl.h>
#include <cmath>

#include "core/maths.h"
#include "render/sprite_sets.h"
#include "render/starfields.h"
#include "render/window_drawing.h"
#include "render/window_drawing_state.h"
#include "runtime/entities.h"
#include "runtime/windows.h"

QuadTransform make_translation(float x, float y) { return QuadTransform{1, 0, 0, 1, x, y}; }

void rotate_quad_transform(QuadTransform &t, float degrees)
{
    double radians = degrees * 3.14159265358979323846 / 180.0;
    float c = (float)std::cos(radians), s = (float)std::sin(radians);
    QuadTransform r = t;
    r.a = t.a * c + t.c * s;
    r.b = t.b * c + t.d * s;
    r.c = t.c * c - t.a * s;
    r.d = t.d * c - t.b * s;
    t = r;
}

void scale_quad_transform(QuadTransform &t, float x, float y)
{
    t.a *= x;
    t.b *= x;
    t.c *= y;
    t.d *= y;
}

void emit_vertex(const QuadTransform &t, float x, float y)
{
    glVertex2f(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty);
}

// The entity's place in the window, (X - scroll_x, -(Y - scroll_y)) in GL's
// y-up units (widened first so that no script value overflows), then its
// rotation and its scale.
QuadTransform entity_quad_transform(const Window &w, const int32_t *slots, int flags)
{
    float dx = (float)((long long)slots[X] - w.scroll_x);
    float dy = (float)((long long)slots[Y] - w.scroll_y);
    QuadTransform t = make_translation(dx, -dy);
    if (flags & DRAW_FLAG_ROTATED) rotate_quad_transform(t, -(slots[ROTATION] / 100.0f));
    if (flags & DRAW_FLAG_SCALED) scale_quad_transform(t, slots[SCALE_X] / 10000.0f, slots[SCALE_Y] / 10000.0f);
    return t;
}

struct FrameCoords {
    float u_left, u_right, v_top, v_bottom;
};

static FrameCoords frame_coords(const SpriteFrame &f) { return FrameCoords{f.u_left, f.u_right, f.v_top, f.v_bottom}; }

static void apply_flips(FrameCoords &c, int flags)
{
    if (flags & DRAW_FLAG_FLIP_HORIZONTAL) std::swap(c.u_left, c.u_right);
    if (flags & DRAW_FLAG_FLIP_VERTICAL) std::swap(c.v_top, c.v_bottom);
}

// One quad with the frame's rectangle about the handle (y up); the quarter
// turn moves each texture corner one vertex on, turning the picture
// clockwise inside the same rectangle.
static void emit_sprite_quad(const QuadTransform &t, float hx, float hy, float w, float h, const FrameCoords &c,
                             bool quarter_turn)
{
    float left = -hx, right = w - hx, top = hy, bottom = -(h - hy);
    glBegin(GL_QUADS);
    if (!quarter_turn) {
        glTexCoord2f(c.u_left, c.v_top);
        emit_vertex(t, left, top);
        glTexCoord2f(c.u_left, c.v_bottom);
        emit_vertex(t, left, bottom);
        glTexCoord2f(c.u_right, c.v_bottom);
        emit_vertex(t, right, bottom);
        glTexCoord2f(c.u_right, c.v_top);
        emit_vertex(t, right, top);
    } else {
        glTexCoord2f(c.u_left, c.v_top);
        emit_vertex(t, right, top);
        glTexCoord2f(c.u_left, c.v_bottom);
        emit_vertex(t, left, top);
        glTexCoord2f(c.u_right, c.v_bottom);
        emit_vertex(t, left, bottom);
        glTexCoord2f(c.u_right, c.v_top);
        emit_vertex(t, right, bottom);
    }
    glEnd();
}

// Modes 2 and 4: the interpolated form takes its texture coordinates part of
// the way towards those of INTERP_FRAME; the flips apply after.
static void draw_sprite(const WindowDrawState &state, const Window &w, const int32_t *slots, bool frame_ok,
                        bool interpolated)
{
    int flags = slots[DRAW_FLAGS];
    switch_texture_filtering(flags, state.previous_flags);
    if (!frame_ok) return;
    if (interpolated && !check_sprite_frame(slots, slots[SPRITE], slots[INTERP_FRAME])) return;
    const SpriteSet &set = sprite_sets[slots[SPRITE]];
    const SpriteFrame &f = set.frames[slots[FRAME]];
    FrameCoords c = frame_coords(f);
    if (interpolated) {
        const SpriteFrame &g = set.frames[slots[INTERP_FRAME]];
        float iu = slots[INTERP_U] / 10000.0f, iv = slots[INTERP_V] / 10000.0f;
        c = FrameCoords{lerp(f.u_left, g.u_left, iu), lerp(f.u_right, g.u_right, iu), lerp(f.v_top, g.v_top, iv),
                        lerp(f.v_bottom, g.v_bottom, iv)};
    }
    apply_flips(c, flags);
    QuadTransform t = entity_quad_transform(w, slots, flags);
    emit_sprite_quad(t, (float)f.handle_x, (float)f.handle_y, (float)f.width, (float)f.height, c,
                     (flags & DRAW_FLAG_QUARTER_TURN) != 0);
}

// The extra rotation acts first on the frame and the extra scale last.
static void draw_sprite_extra_transforms(const WindowDrawState &state, const Window &w, const int32_t *slots,
                                         bool frame_ok)
{
    int flags = slots[DRAW_FLAGS];
    switch_texture_filtering(flags, state.previous_flags);
    if (!frame_ok) return;
    const SpriteFrame &f = sprite_sets[slots[SPRITE]].frames[slots[FRAME]];
    bool own = (flags & DRAW_FLAG_OWN_HANDLE) != 0;
    float hx = (float)(own ? slots[PIVOT_X] : f.handle_x);
    float hy = (float)(own ? slots[PIVOT_Y] : f.handle_y);
    QuadTransform t = entity_quad_transform(w, slots, 0);
    if (flags & DRAW_FLAG_EXTRA_SCALED)
        scale_quad_transform(t, slots[EXTRA_SCALE_X] / 10000.0f, slots[EXTRA_SCALE_Y] / 10000.0f);
    if (flags & DRAW_FLAG_ROTATED) rotate_quad_transform(t, -(slots[ROTATION] / 100.0f));
    if (flags & DRAW_FLAG_SCALED) scale_quad_transform(t, slots[SCALE_X] / 10000.0f, slots[SCALE_Y] / 10000.0f);
    if (flags & DRAW_FLAG_EXTRA_ROTATED) rotate_quad_transform(t, -(slots[EXTRA_ROTATION] / 100.0f));
    FrameCoords c = frame_coords(f);
    apply_flips(c, flags);
    emit_sprite_quad(t, hx, hy, (float)f.width, (float)f.height, c, (flags & DRAW_FLAG_QUARTER_TURN) != 0);
}

// Texturing stays off behind a rectangle or a starfield until an entity
// that may need it (window drawing turns it back on).
static void switch_texturing_off(WindowDrawState &state)
{
    if (state.texturing_off) return;
    glDisable(GL_TEXTURE_2D);
    state.texturing_off = true;
}

static void draw_solid_rectangle(WindowDrawState &state, const Window &w, const int32_t *slots)
{
    int flags = slots[DRAW_FLAGS];
    switch_texturing_off(state);
    switch_texture_filtering(flags, state.previous_flags);
    QuadTransform t = entity_quad_transform(w, slots, flags);
    float left = -(float)slots[BOX_LEFT], right = (float)slots[BOX_RIGHT];
    float top = (float)slots[BOX_TOP], bottom = -(float)slots[BOX_BOTTOM];
    glBegin(GL_QUADS);
    emit_vertex(t, left, top);
    emit_vertex(t, left, bottom);
    emit_vertex(t, right, bottom);
    emit_vertex(t, right, top);
    glEnd();
}

// Stars are placed from the window's corner and ignore its scroll: in the
// window transform, which the matrix holds throughout the walk.
static void draw_starfield_entity(WindowDrawState &state, int mode, int id)
{
    switch_texturing_off(state);
    if (mode == DRAW_MODE_STARFIELD) draw_starfield_points(id);
    else if (mode == DRAW_MODE_STARFIELD_LINES) draw_starfield_lines(id);
    else if (mode == DRAW_MODE_STARFIELD_COLOUR) draw_starfield_coloured_points(id);
    else draw_starfield_coloured_lines(id);
}

// The trace name of each draw mode; modes without a name draw nothing.
static const char *draw_mode_name(int mode)
{
    switch (mode) {
    case DRAW_MODE_TILEMAP: return "DRAW_MODE_TILEMAP...";
    case DRAW_MODE_SPRITE: return "DRAW_MODE_SPRITE...";
    case DRAW_MODE_MULTI_SPRITE: return "DRAW_MODE_MULTI_SPRITE...";
    case DRAW_MODE_INTERP_SPRITE: return "DRAW_MODE_INTERP_SPRITE...";
    case DRAW_MODE_MULTI_INTERP_SPRITE: return "DRAW_MODE_MULTI_INTERP_SPRITE...";
    case DRAW_MODE_TILEMAP_LINE: return "DRAW_MODE_TILEMAP_LINE...";
    case DRAW_MODE_STARFIELD: return "DRAW_MODE_STARFIELD...";
    case DRAW_MODE_SOLID_RECTANGLE: return "DRAW_MODE_SOLID_RECTANGLE...";
    case DRAW_MODE_STARFIELD_LINES: return "DRAW_MODE_STARFIELD_LINES...";
    case DRAW_MODE_STARFIELD_COLOUR: return "DRAW_MODE_STARFIELD_COLOUR...";
    case DRAW_MODE_STARFIELD_COLOUR_LINES: return "DRAW_MODE_STARFIELD_COLOUR_LINES...";
    case DRAW_MODE_SPRITE_EXTRA_TRANSFORMS: return "DRAW_MODE_SPRITE_EXTRA_TRANSFORMS...";
    case DRAW_MODE_DOUBLE_MASKED_SPRITE: return "DRAW_MODE_DOUBLE_MASKED_SPRITE...";
    case DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE: return "DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE...";
    default: return nullptr;
    }
}

void draw_entity_by_mode(WindowDrawState &state, const Window &w, const int32_t *slots, bool frame_ok)
{
    int mode = slots[DRAW_MODE];
    const char *name = draw_mode_name(mode);
    if (!name) return;
    trace(name);
    switch (mode) {
    case DRAW_MODE_SPRITE:
        if (state.multitexture) select_texture_unit_0(true);
        draw_sprite(state, w, slots, frame_ok, false);
        break;
    case DRAW_MODE_INTERP_SPRITE:
        if (state.multitexture) select_texture_unit_0(false);
        draw_sprite(state, w, slots, frame_ok, true);
        break;
    case DRAW_MODE_SPRITE_EXTRA_TRANSFORMS:
        if (state.multitexture) select_texture_unit_0(false);
        draw_sprite_extra_transforms(state, w, slots, frame_ok);
        break;
    case DRAW_MODE_SOLID_RECTANGLE: draw_solid_rectangle(state, w, slots); break;
    case DRAW_MODE_STARFIELD:
    case DRAW_MODE_STARFIELD_LINES:
    case DRAW_MODE_STARFIELD_COLOUR:
    case DRAW_MODE_STARFIELD_COLOUR_LINES: draw_starfield_entity(state, mode, slots[STARFIELD]); break;
    case DRAW_MODE_TILEMAP: draw_tilemap_layer(state, w, slots); break;
    case DRAW_MODE_TILEMAP_LINE: draw_tilemap_line(state, w, slots); break;
    default:
        // The two-texture modes: only the multitexture variant draws them.
        if (state.multitexture) draw_two_texture_sprite(state, w, slots, frame_ok);
        break;
    }
}
