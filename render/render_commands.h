// Rendering's interpreter commands (sprite-frame boxes and pivots, the
// design size, multitexture, starfields).
#pragma once

// Puts rendering's handlers into command_table. init_command_table fills
// the table with the runtime's own commands and leaves these empty, so call
// this after every init_command_table (program start-up does).
void register_render_commands();
