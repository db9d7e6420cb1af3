// Internal to rendering: the nearest-pixel filters every straight-to-screen
// frame and glyph is drawn with.
#pragma once

// Sets GL_NEAREST magnification and minification on the bound texture.
// Mesa's software driver flushes on every filter change, even to the same
// value, so a filter that already holds is left alone.
void use_nearest_filters();
