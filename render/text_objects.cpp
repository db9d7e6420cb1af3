// Font sheets, the layout of text objects, their glyph positions and the
// pictures glyphs can be filled from.
#include "render/text_objects.h"

#include <allegro.h>
#include <cstring>

#include "core/files.h"

// Compares the unpacked components, because the packed value of magenta differs from one colour
// depth to another.
static bool is_mask_pixel(BITMAP *bitmap, int x, int y)
{
    int c = getpixel(bitmap, x, y);
    int depth = bitmap_color_depth(bitmap);
    return getr_depth(depth, c) == 255 && getg_depth(depth, c) == 0 && getb_depth(depth, c) == 255;
}

// Scans the columns from right to left and stops at the first one with a pixel that is not
// magenta. In an 8-pixel cell whose last such pixel is in column 4, the width becomes 5. Empty
// columns on the left stay part of the width. A cell with no such pixel keeps 0, which advance_of
// relies on to recognise an empty blank.
static void measure_cell(FontSheet *font, int cell)
{
    int left = (cell % font->columns) * font->cell_width, top = (cell / font->columns) * font->cell_height;
    int width = 0;
    for (int x = font->cell_width - 1; x >= 0 && width == 0; x--)
        for (int y = 0; y < font->cell_height; y++)
            if (!is_mask_pixel(font->sheet, left + x, top + y)) {
                width = x + 1;
                break;
            }
    font->glyph_widths[cell] = width;
}

bool load_font_sheet(FontSheet *font, const char *file, int cell_width, int cell_height)
{
    // Cleared before the checks, so that an early return leaves a null sheet and no cells.
    memset(font, 0, sizeof *font);
    if (cell_width <= 0 || cell_height <= 0) return false;
    char path[RESOLVED_PATH_SIZE];
    resolve_file_case(file, path, sizeof path);
    PALETTE palette;
    font->sheet = load_bmp(path, palette);
    if (font->sheet == nullptr) return false;
    font->cell_width = cell_width;
    font->cell_height = cell_height;
    font->sheet_width = font->sheet->w;
    font->sheet_height = font->sheet->h;
    // Whole cells only: a sheet 100 pixels wide with 16-pixel cells has 6 columns, and its last 4
    // pixels are not used.
    font->columns = font->sheet_width / cell_width;
    font->rows = font->sheet_height / cell_height;
    // The cap keeps measure_cell inside glyph_widths, and cell_of later refuses characters beyond
    // it.
    long cells = (long)font->columns * font->rows;
    font->cell_count = cells > FONT_SHEET_CELL_LIMIT ? FONT_SHEET_CELL_LIMIT : (int)cells;
    for (int c = 0; c < font->cell_count; c++) measure_cell(font, c);
    return font->cell_count > 0;
}

void destroy_font_sheet(FontSheet *font)
{
    if (font->sheet) destroy_bitmap(font->sheet);
    // Clearing the pointer as well makes a second call do nothing.
    memset(font, 0, sizeof *font);
}

// Gives -1 for a null font, a character below 32 or one past the measured cells. 'A' (65) is cell
// 33.
static int cell_of(const FontSheet *font, int character)
{
    int cell = character - 32;
    return font && cell >= 0 && cell < font->cell_count ? cell : -1;
}

int get_glyph_width(const FontSheet *font, int character)
{
    int cell = cell_of(font, character);
    return cell == -1 ? 0 : font->glyph_widths[cell];
}

// A blank is as wide as the sheet's blank cell; an empty one (the usual
// case) takes half a cell, so that words stay apart.
static int advance_of(const FontSheet *font, int character)
{
    if (character == ' ' && get_glyph_width(font, ' ') == 0) return font->cell_width / 2;
    return get_glyph_width(font, character);
}

// The spacing goes before every character but the first: widths 5, 6 and 5 with a spacing of 1
// make 18. The cast keeps characters above 127 from becoming negative and losing their cell.
int measure_text_span(const FontSheet *font, const char *text, int a, int b, int letter_spacing)
{
    int width = 0;
    for (int i = a; i < b; i++) width += advance_of(font, (unsigned char)text[i]) + (i > a ? letter_spacing : 0);
    return width;
}

// The end of the line starting at start (exclusive) and where the next
// begins.
static void find_line_end(const TextObject *o, int start, int length, int *end, int *next)
{
    int last_blank = -1;
    int width = 0;
    for (int i = start; i < length; i++) {
        unsigned char c = (unsigned char)o->text[i];
        // The bar ends the line and belongs to neither side, since the next line starts after it.
        if (c == '|') {
            *end = i;
            *next = i + 1;
            return;
        }
        int grown = width + advance_of(o->font, c) + (i > start ? o->letter_spacing : 0);
        // The first character is accepted even when it is wider than the box. Each line therefore
        // uses up at least one character, without which the loop in set_up_text_object would not
        // end. With a box of 20 and widths of 8, "abc" grows to 8, 16 and 24 and is cut before the
        // c.
        if (grown > o->box_width && i > start) {
            if (c == ' ') {
                *end = i;
                *next = i + 1;
            } else if (last_blank > start) {
                *end = last_blank;
                *next = last_blank + 1;
            } else {
                *end = i;  // a word longer than the box is cut where it overflows
                *next = i;
            }
            return;
        }
        if (c == ' ') last_blank = i;
        width = grown;
    }
    *end = length;
    *next = length;
}

// Works in place on the object's own copy of the text, so the line's start and length stay valid.
static void reverse_line(char *text, int start, int length)
{
    for (int a = start, b = start + length - 1; a < b; a++, b--) {
        char t = text[a];
        text[a] = text[b];
        text[b] = t;
    }
}

static void place_line(TextObject *o, int line, int y, bool last)
{
    const FontSheet *font = o->font;
    int start = o->line_start[line], length = o->line_length[line];
    while (length > 0 && o->text[start + length - 1] == ' ') length--;
    // Measured after the trailing blanks are dropped from the local length, as they would push
    // centred and right-aligned text to the left.
    int width = measure_text_span(font, o->text, start, start + length, o->letter_spacing);
    int gaps = 0;
    for (int i = start; i < start + length; i++)
        if (o->text[i] == ' ') gaps++;
    int alignment = o->alignment;
    // Without blanks there is nothing to stretch, and the last line of the text keeps its natural
    // width.
    if (alignment == TEXT_ALIGN_JUSTIFIED && (gaps == 0 || last)) alignment = TEXT_ALIGN_LEFT;
    int x = 0;
    if (alignment == TEXT_ALIGN_CENTRE) x = (o->box_width - width) / 2;
    if (alignment == TEXT_ALIGN_RIGHT) x = o->box_width - width;
    // The free pixels are dealt out to the blanks, the leftover ones singly from the left: 10
    // pixels over 3 gaps give 4, 3 and 3.
    int free_width = o->box_width - width, share = gaps ? free_width / gaps : 0,
        remainder = gaps ? free_width % gaps : 0;
    if (free_width < 0) share = remainder = 0;

    o->line_first_glyph[line] = o->glyph_count;
    int gap = 0;
    for (int i = start; i < start + length; i++) {
        unsigned char c = (unsigned char)o->text[i];
        // Follows the same spacing rule as measure_text_span, so the line ends where the measured
        // width says.
        if (i > start) x += o->letter_spacing;
        if (c == ' ') {
            x += advance_of(font, c);
            if (alignment == TEXT_ALIGN_JUSTIFIED) x += share + (gap++ < remainder ? 1 : 0);
            continue;
        }
        int cell = cell_of(font, c);
        // Each character makes at most one glyph. Blanks make none, so glyph indices do not match
        // text indices.
        if (cell != -1 && o->glyph_count < TEXT_OBJECT_GLYPH_LIMIT) {
            TextGlyph &g = o->glyphs[o->glyph_count++];
            g.cell = cell;
            g.source_x = (cell % font->columns) * font->cell_width;
            g.source_y = (cell / font->columns) * font->cell_height;
            g.home_x = g.x = (float)x;
            g.home_y = g.y = (float)y;
            g.second_x = g.second_y = 0;
            g.line = line;
            g.character = c;
        }
        x += advance_of(font, c);
    }
    o->line_glyph_count[line] = o->glyph_count - o->line_first_glyph[line];
}

int set_up_text_object(TextObject *o, const FontSheet *font, const char *text, int box_width, int alignment,
                       int letter_spacing, int line_spacing, unsigned char reverse, unsigned char last_line_first)
{
    o->font = font;
    o->box_width = box_width;
    o->alignment = alignment;
    o->letter_spacing = letter_spacing;
    o->line_spacing = line_spacing;
    o->line_count = 0;
    o->glyph_count = 0;
    o->total_height = 0;
    snprintf(o->text, sizeof o->text, "%s", text ? text : "");
    // The counts are already 0 here, so an object without a usable font is simply empty to the
    // functions that walk its glyphs.
    if (font == nullptr || font->cell_count == 0) return 0;

    int length = (int)strlen(o->text);
    int at = 0;
    // Text beyond the last permitted line is not laid out.
    while (at < length && o->line_count < TEXT_OBJECT_LINE_LIMIT) {
        while (at < length && o->text[at] == ' ') at++;  // leading blanks
        if (at >= length) break;
        int end, next;
        find_line_end(o, at, length, &end, &next);
        o->line_start[o->line_count] = at;
        o->line_length[o->line_count] = end - at;
        o->line_count++;
        at = next;
    }
    // Done after the breaking and before the placing: the lines break where the unreversed text
    // would, and the glyphs are made from the reversed one.
    if (reverse)
        for (int l = 0; l < o->line_count; l++) reverse_line(o->text, o->line_start[l], o->line_length[l]);
    int step = font->cell_height + line_spacing;
    for (int l = 0; l < o->line_count; l++) {
        int row = last_line_first ? o->line_count - 1 - l : l;
        place_line(o, l, row * step, l == o->line_count - 1);
    }
    // The spacing counts between lines only: 3 lines of 16 pixels with a spacing of 2 are 52 high.
    o->total_height = o->line_count ? o->line_count * font->cell_height + (o->line_count - 1) * line_spacing : 0;
    return o->glyph_count;
}

void reset_glyph_positions(TextObject *o)
{
    for (int i = 0; i < o->glyph_count; i++) {
        o->glyphs[i].x = o->glyphs[i].home_x;
        o->glyphs[i].y = o->glyphs[i].home_y;
        o->glyphs[i].second_x = o->glyphs[i].second_y = 0;
    }
}

// Works on the current positions, so successive calls add up until reset_glyph_positions. With a =
// 0, b = -1, c = 1, d = 0 and no offset, (3, 2) goes to (-2, 3).
void transform_glyph_positions(TextObject *o, float a, float b, float c, float d, float dx, float dy)
{
    for (int i = 0; i < o->glyph_count; i++) {
        TextGlyph &g = o->glyphs[i];
        // Both are copied first because g.x is overwritten before g.y is computed from it.
        float x = g.x, y = g.y;
        g.x = a * x + b * y + dx;
        g.y = c * x + d * y + dy;
    }
}

// Uses the position plus the second pair. The right edge takes each glyph's measured width, the
// bottom the full cell height. Without glyphs the four results are left untouched.
bool measure_glyph_bounds(const TextObject *o, float *left, float *top, float *right, float *bottom)
{
    if (o->glyph_count == 0) return false;
    const FontSheet *font = o->font;
    *left = *top = 1e30f;
    *right = *bottom = -1e30f;
    for (int i = 0; i < o->glyph_count; i++) {
        const TextGlyph &g = o->glyphs[i];
        float x = g.x + g.second_x, y = g.y + g.second_y;
        if (x < *left) *left = x;
        if (y < *top) *top = y;
        if (x + font->glyph_widths[g.cell] > *right) *right = x + font->glyph_widths[g.cell];
        if (y + font->cell_height > *bottom) *bottom = y + font->cell_height;
    }
    return true;
}

bool load_text_picture(TextPicture *picture, const char *file, int margin_x, int margin_y)
{
    memset(picture, 0, sizeof *picture);
    char path[RESOLVED_PATH_SIZE];
    resolve_file_case(file, path, sizeof path);
    PALETTE palette;
    picture->bitmap = load_bmp(path, palette);
    if (picture->bitmap == nullptr) return false;
    picture->width = picture->bitmap->w;
    picture->height = picture->bitmap->h;
    // The wrap is taken modulo these: they must stay above 0.
    picture->usable_width = picture->width - margin_x > 0 ? picture->width - margin_x : 1;
    picture->usable_height = picture->height - margin_y > 0 ? picture->height - margin_y : 1;
    return true;
}

// The handle comes by value, so the caller's copy keeps the freed pointer and must not be used
// again.
void destroy_text_picture(TextPicture picture)
{
    if (picture.bitmap) destroy_bitmap(picture.bitmap);
}

void destroy_and_clear_text_picture(TextPicture *picture)
{
    destroy_text_picture(*picture);
    memset(picture, 0, sizeof *picture);
}
