// Software text objects on Allegro bitmaps: proportional fonts cut from a
// font sheet, text laid out in a box with alignment and word wrapping,
// glyphs displaced by effects whose strength varies over the text, and
// four ways of drawing the glyphs. The game shows its text as letter
// entities and the editor uses draw_text; nothing calls these. A caller
// owns its fonts, text objects and pictures.
#pragma once

struct BITMAP;

#define TEXT_OBJECT_TEXT_SIZE 2048  // at most 2047 characters
#define TEXT_OBJECT_LINE_LIMIT 100
#define TEXT_OBJECT_GLYPH_LIMIT 2048
// Cells hold the characters from 32 on, row by row; a sheet's cells past
// this many are not measured.
#define FONT_SHEET_CELL_LIMIT 224
#define GLYPH_RANDOM_COUNT 2048

enum TextAlignment { TEXT_ALIGN_LEFT = 1, TEXT_ALIGN_CENTRE = 2, TEXT_ALIGN_RIGHT = 3, TEXT_ALIGN_JUSTIFIED = 4 };

struct FontSheet {
    BITMAP *sheet;
    int cell_width, cell_height;
    int sheet_width, sheet_height;
    int columns, rows;
    int cell_count;  // columns * rows, at most FONT_SHEET_CELL_LIMIT
    // One more than the rightmost column of the cell holding a pixel other
    // than magenta; 0 for an empty cell.
    int glyph_widths[FONT_SHEET_CELL_LIMIT];
};

struct TextGlyph {
    int cell;
    int source_x, source_y;  // the cell's corner in the sheet
    float home_x, home_y;    // where the layout put it, in the box
    float x, y;              // where it is drawn
    float second_x, second_y;
    int line;
    int character;
};

struct TextObject {
    char text[TEXT_OBJECT_TEXT_SIZE];
    const FontSheet *font;
    int box_width;
    int alignment;
    int letter_spacing, line_spacing;
    int line_count;
    int line_start[TEXT_OBJECT_LINE_LIMIT], line_length[TEXT_OBJECT_LINE_LIMIT];
    int line_first_glyph[TEXT_OBJECT_LINE_LIMIT], line_glyph_count[TEXT_OBJECT_LINE_LIMIT];
    int total_height;
    int glyph_count;
    TextGlyph glyphs[TEXT_OBJECT_GLYPH_LIMIT];
};

struct TextPicture {
    BITMAP *bitmap;
    int width, height;
    int usable_width, usable_height;  // less the margins, at least 1
};

// Fonts. False (and an empty font) when the sheet cannot be loaded or the
// cell size does not fit it.
bool load_font_sheet(FontSheet *font, const char *file, int cell_width, int cell_height);
void destroy_font_sheet(FontSheet *font);
// The glyph width of a character; 0 for one the sheet has no cell for.
int get_glyph_width(const FontSheet *font, int character);

// Layout: the text (cut to 2047 characters) in lines of at most box_width
// pixels, broken at the last blank, at "|" and where a word alone
// overflows. With reverse the characters of every line are exchanged end
// for end; with last_line_first the lines are stacked from the bottom. The
// number of glyphs.
int set_up_text_object(TextObject *object, const FontSheet *font, const char *text, int box_width, int alignment,
                       int letter_spacing, int line_spacing, unsigned char reverse, unsigned char last_line_first);
// The width of the text's characters from a up to b, with the spacing
// between them.
int measure_text_span(const FontSheet *font, const char *text, int a, int b, int letter_spacing);
void reset_glyph_positions(TextObject *object);
// x' = a x + b y + dx, y' = c x + d y + dy for every current position.
void transform_glyph_positions(TextObject *object, float a, float b, float c, float d, float dx, float dy);
// The box around every glyph's current cell; false without glyphs.
bool measure_glyph_bounds(const TextObject *object, float *left, float *top, float *right, float *bottom);

// Effect shapes: how strongly each glyph is affected, 0 to 1.
enum GlyphShapeKind {
    GLYPH_SHAPE_CONSTANT = 0,
    GLYPH_SHAPE_RADIAL = 1,
    GLYPH_SHAPE_BOX = 2,
    GLYPH_SHAPE_BOX_ALSO = 3,
    GLYPH_SHAPE_LINES = 4,
    GLYPH_SHAPE_GLYPHS = 5,
    GLYPH_SHAPE_RANDOM = 6,
    GLYPH_SHAPE_RING = 7
};
enum GlyphFade { GLYPH_FADE_LINEAR = 0, GLYPH_FADE_EASED = 1, GLYPH_FADE_SQUARED = 2, GLYPH_FADE_S_CURVE = 3 };
enum GlyphEffect {
    GLYPH_EFFECT_SHEAR = 0,
    GLYPH_EFFECT_WAVE_X_BY_Y = 1,
    GLYPH_EFFECT_WAVE_Y_BY_X = 2,
    GLYPH_EFFECT_WAVE_X_BY_X = 3,
    GLYPH_EFFECT_WAVE_Y_BY_Y = 4,
    GLYPH_EFFECT_JITTER = 5,
    GLYPH_EFFECT_JITTER_POSITIVE = 6,
    GLYPH_EFFECT_ROTATE = 7,
    GLYPH_EFFECT_SCALE = 8,
    GLYPH_EFFECT_BULGE_IN = 9,
    GLYPH_EFFECT_BULGE_OUT = 10,
    GLYPH_EFFECT_OFFSET = 11,
    GLYPH_EFFECT_PULL_HOME = 12,
    GLYPH_EFFECT_PUSH_OUT = 14
};

// The shape the program starts with: constant, strength 1.
void reset_glyph_shape();
// The setters; each stores its kind, values, fade and the strength. Centres
// are fractions of the text box, sizes in pixels.
void set_glyph_shape_constant(float strength);

void set_glyph_shape_radial(float centre_x, float centre_y, float radius_x, float radius_y, int fade, float strength);
void set_glyph_shape_box(int kind, float centre_x, float centre_y, float half_width, float half_height, float fade_left,
                         float fade_right, float fade_top, float fade_bottom, int fade, float strength);
void set_glyph_shape_lines(int first_line, int last_line, int fade_glyphs, int fade, float strength);
void set_glyph_shape_glyphs(int first_glyph, int last_glyph, int fade_glyphs, int fade, float strength);
void set_glyph_shape_random(int seed, unsigned char new_values, float low, float high, float fade_width, int fade,
                            float strength);
void set_glyph_shape_ring(float centre_x, float centre_y, float radius, float inner_fade, float outer_fade, int fade,
                          float strength);
// The shape's value for the glyph after the strength: (v - 0.5) * strength
// + 0.5.
float get_glyph_shape_value(const TextObject *object, int glyph);
// Moves every glyph whose shape value is above 0 by the effect, scaled by
// the value: its current position, or its second pair (to_second).
void animate_text_glyphs(TextObject *object, int effect, unsigned char to_second, const float amounts[2],
                         const float phases[2], int seed);

// Drawing: the box's anchor point (fractions of its width and height) goes
// to (x, y) of the bitmap; glyphs first to end (exclusive) are drawn.
struct GlyphRange {
    int first, end;
};
GlyphRange all_glyphs(const TextObject *object);
GlyphRange glyph_index_range(const TextObject *object, int first, int last);
GlyphRange glyph_line_range(const TextObject *object, int first_line, int last_line);
// With the font's own pixels (masked_blit of each cell).
void draw_glyphs_masked(BITMAP *dest, const TextObject *object, GlyphRange range, int x, int y, float anchor_x,
                        float anchor_y);
// Span copies on 16- and 32-bit bitmaps, wherever the cell is not magenta:
// one solid colour; a colour per cell row from top to bottom; the picture's
// pixels at the glyph's place, wrapped into its usable size.
void draw_glyphs_solid(BITMAP *dest, const TextObject *object, GlyphRange range, int x, int y, float anchor_x,
                       float anchor_y, int colour);
void draw_glyphs_gradient(BITMAP *dest, const TextObject *object, GlyphRange range, int x, int y, float anchor_x,
                          float anchor_y, int r1, int g1, int b1, int r2, int g2, int b2);
void draw_glyphs_picture(BITMAP *dest, const TextObject *object, GlyphRange range, int x, int y, float anchor_x,
                         float anchor_y, const TextPicture *picture);

bool load_text_picture(TextPicture *picture, const char *file, int margin_x, int margin_y);
void destroy_text_picture(TextPicture picture);
// Also clears the handle, so a second call does nothing.
void destroy_and_clear_text_picture(TextPicture *picture);
