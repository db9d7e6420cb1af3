// Internal to rendering: the texture filters, set only where a texture does
// not hold them already. Mesa's software driver flushes its queued drawing
// on every filter call, even one that sets the value already held, so each
// texture's filter is remembered here. GL keeps filters per texture: every
// filter change of the renderer goes through these functions, and a texture
// name that is deleted is forgotten, so that its next owner starts unknown.
#pragma once

// Texture names at or beyond this are not remembered: their filters are set
// at every call.
#define FILTER_TABLE_SIZE 4096

// Sets GL_NEAREST magnification and minification on the bound texture.
void use_nearest_filters();
// Sets both filters (GL_NEAREST or GL_LINEAR) on the texture bound to the
// active unit, unless that texture holds them already.
void use_filters_on_bound_texture(int filter);
// As use_filters_on_bound_texture for a texture whose name the caller
// knows is bound to the active unit.
void use_filters_on_texture(unsigned texture, int filter);
// The texture was given both filters outside these functions (its upload).
void note_texture_filters(unsigned texture, int filter);
// The name no longer names the texture whose filters were remembered.
void forget_texture_filters(unsigned texture);
// A new GL context: no texture's filters are known.
void forget_all_texture_filters();
