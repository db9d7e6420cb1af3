/*
 * Resets rendering's shared state by calling each owner's own reset, then setting the plain
 * globals directly.
 */
#include "render/render_state.h"

#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/starfields.h"
#include "render/text_objects.h"

void reset_render_state()
{
    reset_sprite_sets();
    clear_starfields();
    reset_glyph_shape();
    system_font_sprite = -1;
    // Design size equal to screen size means window drawing starts unscaled.
    base_width = screen_width;
    base_height = screen_height;
}
