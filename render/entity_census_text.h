// The debug overlay's lists drawn from the entity table.
#pragma once

// Overlay lines: used entities per script, and every flag's value.
void draw_script_census(int y);
void draw_flag_values(int x, int y);
