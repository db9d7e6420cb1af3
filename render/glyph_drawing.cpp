// The four ways of drawing a text object's glyphs onto an Allegro bitmap.
#include <allegro.h>

#include "core/maths.h"
#include "render/text_objects.h"

// Ranges are half open: end is one past the last glyph, so an empty text gives {0, 0}.
GlyphRange all_glyphs(const TextObject *o) { return {0, o->glyph_count}; }

// Here last is inclusive, hence the + 1. With 10 glyphs, -2 to 20 becomes {0, 10}; with no glyphs
// last becomes -1 and the range is empty.
GlyphRange glyph_index_range(const TextObject *o, int first, int last)
{
    if (first < 0) first = 0;
    if (last >= o->glyph_count) last = o->glyph_count - 1;
    return first > last ? GlyphRange{0, 0} : GlyphRange{first, last + 1};
}

// Both lines are inclusive, and the glyphs of successive lines must follow each other in the
// array. If the last line starts at glyph 12 and has 5 glyphs, the range ends at 17.
GlyphRange glyph_line_range(const TextObject *o, int first_line, int last_line)
{
    if (first_line < 0) first_line = 0;
    if (last_line >= o->line_count) last_line = o->line_count - 1;
    if (first_line > last_line) return {0, 0};
    return {o->line_first_glyph[first_line], o->line_first_glyph[last_line] + o->line_glyph_count[last_line]};
}

// Where the glyph's cell goes on the bitmap.
static void glyph_corner(const TextObject *o, const TextGlyph &g, int x, int y, float anchor_x, float anchor_y,
                         int *left, int *top)
{
    *left = x + (int)(g.x + g.second_x - anchor_x * o->box_width);
    *top = y + (int)(g.y + g.second_y - anchor_y * o->total_height);
}

// Copies the sheet's own colours; masked_blit leaves out the pixels in the mask colour and clips
// at the bitmap's edges. Nothing is drawn without a bitmap, font or sheet.
void draw_glyphs_masked(BITMAP *dest, const TextObject *o, GlyphRange range, int x, int y, float anchor_x,
                        float anchor_y)
{
    if (!dest || !o->font || !o->font->sheet) return;
    const FontSheet *font = o->font;
    for (int i = range.first; i < range.end; i++) {
        const TextGlyph &g = o->glyphs[i];
        int left, top;
        // The anchor is a fraction of the text box: 0.5 across a box 200 wide moves every glyph
        // 100 to the left. Both glyph positions are added, so effects on either one show.
        glyph_corner(o, g, x, y, anchor_x, anchor_y, &left, &top);
        masked_blit(font->sheet, dest, g.source_x, g.source_y, left, top, font->glyph_widths[g.cell],
                    font->cell_height);
    }
}

// What a span copy writes where the cell is not magenta.
struct GlyphPaint {
    // Decides which of the other fields are read: colour for 0, the two r, g, b triples for 1,
    // picture for 2.
    int kind;  // 0 solid, 1 gradient, 2 picture
    int colour;
    int r1, g1, b1, r2, g2, b2;
    const TextPicture *picture;
};

// row counts within the glyph's cell, while px and py are places in the text, so a gradient
// restarts in each glyph but a picture runs on from glyph to glyph. The result is in the format of
// dest.
static int paint_pixel(BITMAP *dest, const GlyphPaint &paint, const FontSheet *font, int row, int px, int py)
{
    switch (paint.kind) {
    case 1: {
        // Dividing by one less than the height lets the last row reach the second colour exactly:
        // in a cell 17 high, red from 0 to 160 is 80 at row 8 and 160 at row 16. A cell one row
        // high divides by 1 instead of 0.
        int span = font->cell_height > 1 ? font->cell_height - 1 : 1;
        int r = paint.r1 + (paint.r2 - paint.r1) * row / span;
        int g = paint.g1 + (paint.g2 - paint.g1) * row / span;
        int b = paint.b1 + (paint.b2 - paint.b1) * row / span;
        return makecol_depth(bitmap_color_depth(dest), r, g, b);
    }
    case 2: {
        const TextPicture *p = paint.picture;
        // Wrapping by the usable size repeats the picture under a longer text. The colour is then
        // taken apart and rebuilt, since picture and bitmap may differ in depth.
        int c = getpixel(p->bitmap, positive_modulo(px, p->usable_width), positive_modulo(py, p->usable_height));
        int depth = bitmap_color_depth(p->bitmap);
        return makecol_depth(bitmap_color_depth(dest), getr_depth(depth, c), getg_depth(depth, c),
                             getb_depth(depth, c));
    }
    // Written unchanged, so the caller must have made the colour for the depth of dest.
    default: return paint.colour;
    }
}

// The cell's rows copied span by span, clipped to the bitmap's edges.
static void copy_glyph_spans(BITMAP *dest, const FontSheet *font, const TextGlyph &g, int left, int top,
                             const GlyphPaint &paint)
{
    int depth = bitmap_color_depth(dest);
    int sheet_depth = bitmap_color_depth(font->sheet);
    int width = font->glyph_widths[g.cell];
    // The _putpixel calls below check no bounds, so the loops must stay inside. A cell 20 wide at
    // left -5 starts at column 5; at left 630 on a bitmap 640 wide it ends before column 10. At
    // left -30 the start passes the end and nothing is drawn.
    int x0 = left < 0 ? -left : 0, x1 = left + width > dest->w ? dest->w - left : width;
    int y0 = top < 0 ? -top : 0, y1 = top + font->cell_height > dest->h ? dest->h - top : font->cell_height;
    for (int row = y0; row < y1; row++) {
        int dy = top + row;
        for (int column = x0; column < x1; column++) {
            int c = getpixel(font->sheet, g.source_x + column, g.source_y + row);
            // Compared by components, because the pixel value of magenta differs with the sheet's
            // depth.
            if (getr_depth(sheet_depth, c) == 255 && getg_depth(sheet_depth, c) == 0 &&
                getb_depth(sheet_depth, c) == 255)
                continue;
            // Taken from the home position, not the drawn one, so a glyph moved by an effect
            // carries its piece of the picture along.
            int colour = paint_pixel(dest, paint, font, row, (int)g.home_x + column, (int)g.home_y + row);
            if (depth == 32) _putpixel32(dest, left + column, dy, colour);
            else _putpixel16(dest, left + column, dy, colour);
        }
    }
}

static void draw_glyph_spans(BITMAP *dest, const TextObject *o, GlyphRange range, int x, int y, float anchor_x,
                             float anchor_y, const GlyphPaint &paint)
{
    if (!dest || !o->font || !o->font->sheet) return;
    int depth = bitmap_color_depth(dest);
    // The span copies write 16- and 32-bit pixels only (15-bit is 16 wide).
    if (depth != 15 && depth != 16 && depth != 32) return;
    // Must come before the acquire: paint_pixel uses the picture unchecked, and a return after the
    // acquire would skip the release.
    if (paint.kind == 2 && (paint.picture == nullptr || paint.picture->bitmap == nullptr)) return;
    // One acquire spans all glyphs, so the bitmap is not locked anew for each pixel.
    acquire_bitmap(dest);
    for (int i = range.first; i < range.end; i++) {
        int left, top;
        glyph_corner(o, o->glyphs[i], x, y, anchor_x, anchor_y, &left, &top);
        copy_glyph_spans(dest, o->font, o->glyphs[i], left, top, paint);
    }
    release_bitmap(dest);
}

// The colour must already be in the pixel format of dest; the other paint fields stay unread.
void draw_glyphs_solid(BITMAP *dest, const TextObject *o, GlyphRange range, int x, int y, float anchor_x,
                       float anchor_y, int colour)
{
    GlyphPaint paint = {0, colour, 0, 0, 0, 0, 0, 0, nullptr};
    draw_glyph_spans(dest, o, range, x, y, anchor_x, anchor_y, paint);
}

// The first colour lies on the top row of every cell and the second on the bottom row, however
// many lines the text has.
void draw_glyphs_gradient(BITMAP *dest, const TextObject *o, GlyphRange range, int x, int y, float anchor_x,
                          float anchor_y, int r1, int g1, int b1, int r2, int g2, int b2)
{
    GlyphPaint paint = {1, 0, r1, g1, b1, r2, g2, b2, nullptr};
    draw_glyph_spans(dest, o, range, x, y, anchor_x, anchor_y, paint);
}

// A null picture, or one without a bitmap, draws nothing.
void draw_glyphs_picture(BITMAP *dest, const TextObject *o, GlyphRange range, int x, int y, float anchor_x,
                         float anchor_y, const TextPicture *picture)
{
    GlyphPaint paint = {2, 0, 0, 0, 0, 0, 0, 0, picture};
    draw_glyph_spans(dest, o, range, x, y, anchor_x, anchor_y, paint);
}
