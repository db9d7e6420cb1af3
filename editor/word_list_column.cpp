// The column of a list's entries that the editor menu and the tileset
// editor draw and pick from.
#include "editor/word_list_column.h"

#include <cstdio>
#include <cstring>

#include "core/word_lists.h"
#include "render/primitives.h"

// An unknown list, a line height of 0 or less, a width under one character or names that aren't
// loaded draw nothing and give -1.
int draw_parameter_list_column(const char *list_name, int x, int y, int width, int height, int scroll, int mouse_x,
                               int mouse_y, int numbered, int line_height, int r, int g, int b)
{
    int list = find_parameter_list(list_name);
    if (list < 0 || line_height <= 0 || width < 8 || !parameter_entry_names) return -1;
    // A character is 8 pixels wide: a width of 100 leaves room for 12.
    int characters = width / 8;
    int lines = height / line_height;
    int hovered = -1;
    if (scroll < 0) scroll = 0;
    for (int k = 0; k < lines; k++) {
        int position = scroll + k;
        if (position >= parameter_list_sizes[list]) break;
        const char *name = parameter_entry_names[parameter_list_starts[list] + position];
        char text[PARAMETER_NAME_SIZE + 32];
        if (numbered) snprintf(text, sizeof text, "%03i : %s", position, name);
        else snprintf(text, sizeof text, "%s", name);
        // The cut is made after the number is put in front, so the prefix counts towards the
        // width.
        if (characters < (int)sizeof text) text[characters] = '\0';
        int top = y + k * line_height;
        // Only the 8 pixels of text count, without their edges: a line at 40 is hit from 41 to 47,
        // and the space below it belongs to no entry.
        bool hover = top < mouse_y && mouse_y < top + 8 && x < mouse_x && mouse_x < x + width;
        if (hover) {
            hovered = position;
            draw_text(x, top, text, 255, 255, 255, TEXT_SCALE_ONE);
        } else {
            draw_text(x, top, text, r, g, b, TEXT_SCALE_ONE);
        }
    }
    return hovered;
}
