// Rendering's globals as one state: the sprite sets, the starfields, the
// system font, the design size and the glyph effect shape.
#pragma once

// Frees the sprite sets and starfields and puts each of these globals back
// to the value it starts the program with. The screen is left as it is: its
// pages, the GL capabilities read when it opened and the textures it holds
// for drawing belong to it, and close the screen's own way.
void reset_render_state();
