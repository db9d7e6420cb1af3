// Straight-to-screen drawing for the editor, the loading screen, the
// start-up prompt and the overlay: rectangles, lines, circles, an arrow and
// text. Software mode draws on back_buffer; OpenGL mode in screen pixels.
// Colours are 0..255 per channel.
#pragma once

#define TEXT_CUT_BUFFER_SIZE 1024
#define TEXT_SCALE_ONE 10000

// Sprite set whose frames are the OpenGL font (character c is frame c - 32);
// -1 when the project names none. Start-up looks it up from the settings.
extern int system_font_sprite;

void draw_rect(int x0, int y0, int x1, int y1, int r, int g, int b);
void draw_rect_sized(int x, int y, int width, int height, int r, int g, int b);
void fill_rect(int x0, int y0, int x1, int y1, int r, int g, int b);
void fill_rect_sized(int x, int y, int width, int height, int r, int g, int b);
void draw_line(int x0, int y0, int x1, int y1, int r, int g, int b);
void draw_hline(int x0, int y, int x1, int r, int g, int b);
void draw_vline(int x, int y0, int y1, int r, int g, int b);
void draw_circle(int x, int y, int radius, int r, int g, int b);
void draw_square_centred(int x, int y, int half_size, int r, int g, int b);
void draw_arrow(int x1, int y1, int x2, int y2, int r, int g, int b, unsigned char no_shaft);

// The arrow head's two strokes from the head point (hx, hy) to (ends[0],
// ends[1]) and (ends[2], ends[3]); draw_arrow draws these.
void get_arrow_head(int x1, int y1, int x2, int y2, int *head_x, int *head_y, int ends[4]);

// scale in 1/10000 of the font's own size.
void draw_text(int x, int y, const char *text, int r, int g, int b, int scale);
void draw_text_cut(int max_length, int x, int y, const char *text, int r, int g, int b);
void draw_text_centred(int x, int y, const char *text, int r, int g, int b);
void draw_text_centred_boxed(int x, int y, const char *text, int r, int g, int b);
void draw_text_right(int x, int y, const char *text, int r, int g, int b);
