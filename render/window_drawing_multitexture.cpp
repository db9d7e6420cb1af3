// The multitexture variant of window drawing: everything the plain variant
// draws, plus the two-texture sprites, which bind a second sprite set on
// texture unit 1 and combine the two frames through the texture
// environment. Unit 1 and unit 0's environment are put back before any
// other entity and at the end of the window.
#include <GL/gl.h>

#include "core/maths.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/window_drawing.h"
#include "render/window_drawing_state.h"
#include "runtime/entities.h"
#include "runtime/windows.h"

static void make_unit_active(GLenum unit)
{
    if (active_texture_proc) active_texture_proc(unit);
}

void select_texture_unit_0(bool traced)
{
    if (traced) trace("Setting Active Texture to 0...");
    make_unit_active(GL_TEXTURE0);
    if (traced) trace("...Set Active Texture to 0");
}

// One unit's environment: the RGB function with its sources, then the alpha
// function with its sources (GL_NONE where a function takes one source).
static void set_combine(GLint rgb, GLint rgb0, GLint rgb1, GLint alpha, GLint alpha0, GLint alpha1)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, rgb);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, rgb0);
    if (rgb1 != GL_NONE) glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, rgb1);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alpha);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, alpha0);
    if (alpha1 != GL_NONE) glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, alpha1);
}

void set_default_combine()
{
    set_combine(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR, GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR);
}

// Unit 0 of the coloured modes: the vertex colour, the first frame's alpha.
static void set_shape_unit()
{
    set_combine(GL_REPLACE, GL_PREVIOUS, GL_NONE, GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR);
}

// Unit 1 of the coloured modes: the second frame's colour, unit 0's alpha.
static void set_colour_unit()
{
    set_combine(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR, GL_REPLACE, GL_PREVIOUS, GL_NONE);
}

// Unit 1 of the double-masked modes: unit 0's colour, both alphas.
static void set_cut_out_unit() { set_combine(GL_REPLACE, GL_PREVIOUS, GL_NONE, GL_MODULATE, GL_TEXTURE, GL_PREVIOUS); }

static bool is_two_texture_mode(int mode)
{
    return mode == DRAW_MODE_MULTI_SPRITE || mode == DRAW_MODE_MULTI_INTERP_SPRITE ||
           mode == DRAW_MODE_DOUBLE_MASKED_SPRITE || mode == DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE;
}

// A second set that does not exist is no second set: nothing may be bound
// or read from it.
bool is_two_texture_entity(const int32_t *slots)
{
    return is_two_texture_mode(slots[DRAW_MODE]) && is_valid_sprite_set(slots[SPRITE_2]);
}

static void switch_unit_1_off(WindowDrawState &state)
{
    make_unit_active(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    make_unit_active(GL_TEXTURE0);
    set_default_combine();
    state.unit1_on = false;
}

void prepare_texture_units(WindowDrawState &state, const int32_t *slots)
{
    if (!active_texture_proc) return;  // no second unit to drive
    if (is_two_texture_entity(slots)) {
        trace("About to set multi-texture sprite...");
        make_unit_active(GL_TEXTURE1);
        if (!state.unit1_on) glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, (GLuint)sprite_sets[slots[SPRITE_2]].texture);
        make_unit_active(GL_TEXTURE0);
        trace("Set multitexture sprite...");
        state.unit1_on = true;
    } else if (state.unit1_on) {
        trace("About to reset multitexture sprite...");
        switch_unit_1_off(state);
        trace("Reset multitexture sprite...");
    }
}

void finish_texture_units(WindowDrawState &state)
{
    if (state.unit1_on) switch_unit_1_off(state);
}

struct UnitCoords {
    float u_left, u_right, v_top, v_bottom;
};

static UnitCoords coords_of(const SpriteFrame &f) { return UnitCoords{f.u_left, f.u_right, f.v_top, f.v_bottom}; }

static void emit_two_unit_vertex(const QuadTransform &t, const UnitCoords &c0, const UnitCoords &c1, bool left,
                                 bool top, float x, float y)
{
    glMultiTexCoord2f(GL_TEXTURE0, left ? c0.u_left : c0.u_right, top ? c0.v_top : c0.v_bottom);
    glMultiTexCoord2f(GL_TEXTURE1, left ? c1.u_left : c1.u_right, top ? c1.v_top : c1.v_bottom);
    emit_vertex(t, x, y);
}

void draw_two_texture_sprite(WindowDrawState &state, const Window &w, const int32_t *slots, bool frame_ok)
{
    int mode = slots[DRAW_MODE], flags = slots[DRAW_FLAGS], flags_2 = slots[DRAW_FLAGS_2];
    int sprite_2 = slots[SPRITE_2];
    // Without a second set (or a second unit) the mode has nothing to
    // combine and draws nothing.
    if (!frame_ok || sprite_2 == -1 || !active_texture_proc) return;
    bool interpolated = mode == DRAW_MODE_MULTI_INTERP_SPRITE || mode == DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE;
    if (!check_sprite_frame(slots, sprite_2, slots[FRAME_2])) return;
    if (interpolated && !check_sprite_frame(slots, sprite_2, slots[INTERP_FRAME])) return;
    bool coloured = mode == DRAW_MODE_MULTI_SPRITE || mode == DRAW_MODE_MULTI_INTERP_SPRITE;

    make_unit_active(GL_TEXTURE0);
    switch_texture_filtering(flags, state.previous_flags);
    if (coloured) set_shape_unit();
    else set_default_combine();
    make_unit_active(GL_TEXTURE1);
    switch_texture_filtering(flags_2, state.previous_flags_2);
    state.previous_flags_2 = flags_2;
    if (coloured) set_colour_unit();
    else set_cut_out_unit();
    make_unit_active(GL_TEXTURE0);

    const SpriteFrame &f = sprite_sets[slots[SPRITE]].frames[slots[FRAME]];
    UnitCoords c0 = coords_of(f);
    if (flags & DRAW_FLAG_FLIP_HORIZONTAL) std::swap(c0.u_left, c0.u_right);
    if (flags & DRAW_FLAG_FLIP_VERTICAL) std::swap(c0.v_top, c0.v_bottom);
    const SpriteSet &second = sprite_sets[sprite_2];
    UnitCoords c1 = coords_of(second.frames[slots[FRAME_2]]);
    if (interpolated) {
        const SpriteFrame &g = second.frames[slots[INTERP_FRAME]];
        float iu = slots[INTERP_U] / 10000.0f, iv = slots[INTERP_V] / 10000.0f;
        c1 = UnitCoords{lerp(c1.u_left, g.u_left, iu), lerp(c1.u_right, g.u_right, iu), lerp(c1.v_top, g.v_top, iv),
                        lerp(c1.v_bottom, g.v_bottom, iv)};
    }

    QuadTransform t = entity_quad_transform(w, slots, flags);
    float hx = (float)f.handle_x, hy = (float)f.handle_y;
    float left = -hx, right = f.width - hx, top = hy, bottom = -(f.height - hy);
    glBegin(GL_QUADS);
    emit_two_unit_vertex(t, c0, c1, true, true, left, top);
    emit_two_unit_vertex(t, c0, c1, true, false, left, bottom);
    emit_two_unit_vertex(t, c0, c1, false, false, right, bottom);
    emit_two_unit_vertex(t, c0, c1, false, true, right, top);
    glEnd();
}

int draw_window_contents_multitexture(int window)
{
    trace("Got into draw window contents...");
    return draw_window_layers(window, true);
}
