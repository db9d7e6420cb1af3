// What the two window drawing variants share: the drawing state of one
// window, the placement of a sprite's quad, and the steps of the
// two-texture variant that the common walk calls.
#pragma once
#include <cstdint>
#include <utility>

#include "core/log.h"
#include "core/run_flags.h"

struct Window;
struct SpriteFrame;

// Fresh for every window.
struct WindowDrawState {
    float sx, sy;          // design scale
    float X, Y;            // window origin in OpenGL pixels
    float zx, zy;          // layer scale (zoom times design scale)
    int last_set;          // last bound sprite set, -1 none
    int previous_flags;    // DRAW_FLAGS of the previous entity
    int count;             // entities visited
    bool multitexture;     // drawing through both texture units
    bool unit1_on;         // texture unit 1 enabled
    int previous_flags_2;  // DRAW_FLAGS_2 of the previous two-texture entity
    bool texturing_off;    // a solid rectangle or a starfield switched texturing off
};

// A sprite's placement relative to the window's transform:
// p' = (a·x + c·y + tx, b·x + d·y + ty). The entity's translation, rotations
// and scales are composed here instead of on the model-view stack, so that
// no entity changes the GL matrix and the driver can batch its quads.
struct QuadTransform {
    float a, b, c, d, tx, ty;
};

QuadTransform make_translation(float x, float y);
// As glRotatef(degrees, 0, 0, 1) applied after the transform so far.
void rotate_quad_transform(QuadTransform &t, float degrees);
// As glScalef(x, y, 1) applied after the transform so far.
void scale_quad_transform(QuadTransform &t, float x, float y);
void emit_vertex(const QuadTransform &t, float x, float y);
// The entity's translation in the window, then DRAW_FLAG_ROTATED's rotation
// and DRAW_FLAG_SCALED's scale as the flags ask.
QuadTransform entity_quad_transform(const Window &window, const int32_t *slots, int flags);

// The window transform: identity, translate (X, Y), scale (zx, zy).
void load_window_transform(const WindowDrawState &state);

// Whether a frame of a set may be read; reports a bad one the way the frame
// check reports it.
bool check_sprite_frame(const int32_t *slots, int set, int frame);
// The script name of an entity's SCRIPT, for messages and traces.
const char *entity_script_name(const int32_t *slots);
// Whether a trace line can still be written: debug mode is on and the trace
// file has not reached its cap. Nothing is formatted for the trace otherwise.
inline bool trace_is_open() { return debug_mode && trace_line_count < TRACE_LINE_LIMIT; }
inline void trace(const char *text)
{
    if (trace_is_open()) write_debug_trace_line(text);
}

// Draws one entity by its DRAW_MODE (window_drawing_modes.cpp); frame_ok
// says whether its FRAME of SPRITE may be read.
void draw_entity_by_mode(WindowDrawState &state, const Window &window, const int32_t *slots, bool frame_ok);

// The tilemap modes (window_drawing_tilemaps.cpp): a layer of the entity's
// TILEMAP over the window by its own tilemap scroll, and the tile row under
// its Y by the window's scroll.
void draw_tilemap_layer(const WindowDrawState &state, const Window &window, const int32_t *slots);
void draw_tilemap_line(const WindowDrawState &state, const Window &window, const int32_t *slots);

// The two-texture variant's steps (window_drawing_multitexture.cpp).
bool is_two_texture_entity(const int32_t *slots);
void prepare_texture_units(WindowDrawState &state, const int32_t *slots);
void draw_two_texture_sprite(WindowDrawState &state, const Window &window, const int32_t *slots, bool frame_ok);
// Makes texture unit 0 active (traced for the plain sprite mode).
void select_texture_unit_0(bool traced);
void finish_texture_units(WindowDrawState &state);
// Sets the default combine environment on the active unit.
void set_default_combine();
// The common walk over a window's layers (window_drawing.cpp).
int draw_window_layers(int window, bool multitexture);
