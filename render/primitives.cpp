// Rectangles, lines, circles and the arrow, in both drawing paths. OpenGL
// leaves texturing off behind them; the next text re-enables it.
#include "render/primitives.h"

#include <GL/gl.h>
#include <allegro.h>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "render/screen.h"

// The projection maps GL x 0..640 onto the pixel edges, so a pixel's centre
// sits half a unit in. Shapes are drawn through pixel centres: an outline
// then covers exactly the pixels of its corners, as Allegro's do.
static void begin_shape(int x, int y, int r, int g, int b)
{
    glLoadIdentity();
    glColor3f(r / 256.0f, g / 256.0f, b / 256.0f);
    glDisable(GL_TEXTURE_2D);
    glTranslatef(x + 0.5f, screen_height - y - 1 + 0.5f, 0.0f);
}

static bool software_target() { return software_mode && back_buffer; }

void fill_rect(int x0, int y0, int x1, int y1, int r, int g, int b)
{
    if (!screen_is_open) return;
    if (software_mode) {
        if (software_target()) rectfill(back_buffer, x0, y0, x1, y1, makecol(r, g, b));
        return;
    }
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Covers the corner pixels inclusively, the same pixels as rectfill: the
    // quad runs along the outer pixel edges.
    begin_shape(x0, y0, r, g, b);
    float left = -0.5f, top = 0.5f, right = x1 - x0 + 0.5f, bottom = y0 - y1 - 0.5f;
    glBegin(GL_QUADS);
    glVertex2f(left, top);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glEnd();
}

void draw_rect(int x0, int y0, int x1, int y1, int r, int g, int b)
{
    if (!screen_is_open) return;
    if (software_mode) {
        if (software_target()) rect(back_buffer, x0, y0, x1, y1, makecol(r, g, b));
        return;
    }
    // A loop of zero width or height has no length to rasterise; its pixels
    // are those of the filled rectangle.
    if (x0 == x1 || y0 == y1) {
        fill_rect(x0, y0, x1, y1, r, g, b);
        return;
    }
    begin_shape(x0, y0, r, g, b);
    glBegin(GL_LINE_LOOP);
    glVertex2i(0, 0);
    glVertex2i(0, y0 - y1);
    glVertex2i(x1 - x0, y0 - y1);
    glVertex2i(x1 - x0, 0);
    glEnd();
}

void draw_rect_sized(int x, int y, int width, int height, int r, int g, int b)
{
    draw_rect(x, y, x + width - 1, y + height - 1, r, g, b);
}

void fill_rect_sized(int x, int y, int width, int height, int r, int g, int b)
{
    fill_rect(x, y, x + width - 1, y + height - 1, r, g, b);
}

static const long long LINE_STEP_LIMIT = 8192;
static int line_origin_x, line_origin_y;

static void put_line_point(BITMAP *, int x, int y, int) { glVertex2i(x - line_origin_x, line_origin_y - y); }

void draw_line(int x0, int y0, int x1, int y1, int r, int g, int b)
{
    if (!screen_is_open) return;
    if (software_mode) {
        if (software_target()) line(back_buffer, x0, y0, x1, y1, makecol(r, g, b));
        return;
    }
    // OpenGL's line rasterisation leaves out an end pixel and breaks ties
    // its own way, so the software line's own stepping (Allegro's do_line)
    // gives the pixels, each drawn as a point at its centre: both paths light
    // the same pixels, both ends included.
    // A line far longer than the screen (steps of such a line would take
    // seconds) is rasterised by OpenGL, its far end added.
    begin_shape(x0, y0, r, g, b);
    long long dx = std::llabs((long long)x1 - x0), dy = std::llabs((long long)y1 - y0);
    if (dx > LINE_STEP_LIMIT || dy > LINE_STEP_LIMIT) {
        double end_x = (double)x1 - x0, end_y = (double)y0 - y1;
        glBegin(GL_LINES);
        glVertex2d(0.0, 0.0);
        glVertex2d(end_x, end_y);
        glEnd();
        glBegin(GL_POINTS);
        glVertex2d(end_x, end_y);
        glEnd();
        return;
    }
    line_origin_x = x0;
    line_origin_y = y0;
    glBegin(GL_POINTS);
    do_line(nullptr, x0, y0, x1, y1, 0, put_line_point);
    glEnd();
}

void draw_hline(int x0, int y, int x1, int r, int g, int b) { draw_line(x0, y, x1, y, r, g, b); }

void draw_vline(int x, int y0, int y1, int r, int g, int b) { draw_line(x, y0, x, y1, r, g, b); }

void draw_circle(int x, int y, int radius, int r, int g, int b)
{
    if (!screen_is_open) return;
    if (software_mode) {
        if (software_target()) circle(back_buffer, x, y, radius, makecol(r, g, b));
        return;
    }
    begin_shape(x, y, r, g, b);
    const float step = 0.19634955f;
    for (float a = 0.0f; a < 6.2831855f; a += step) {
        glBegin(GL_LINES);
        glVertex2f(radius * std::cos(a), radius * std::sin(a));
        glVertex2f(radius * std::cos(a + step), radius * std::sin(a + step));
        glEnd();
    }
}

void draw_square_centred(int x, int y, int half_size, int r, int g, int b)
{
    draw_rect(x - half_size, y - half_size, x + half_size, y + half_size, r, g, b);
}

void get_arrow_head(int x1, int y1, int x2, int y2, int *head_x, int *head_y, int ends[4])
{
    double theta = std::atan2((double)(x2 - x1), (double)(y2 - y1));
    int px = x1 + 2 * (x2 - x1) / 3;
    int py = y1 + 2 * (y2 - y1) / 3;
    float left = (float)(theta - 0.7853982);
    float right = (float)(theta + 0.7853982);
    ends[0] = (int)(px - 16 * std::sin(left));
    ends[1] = (int)(py - 16 * std::cos(left));
    ends[2] = (int)(px - 16 * std::sin(right));
    ends[3] = (int)(py - 16 * std::cos(right));
    *head_x = px;
    *head_y = py;
}

void draw_arrow(int x1, int y1, int x2, int y2, int r, int g, int b, unsigned char no_shaft)
{
    if (!no_shaft) draw_line(x1, y1, x2, y2, r, g, b);
    int px, py, ends[4];
    get_arrow_head(x1, y1, x2, y2, &px, &py, ends);
    draw_line(px, py, ends[0], ends[1], r, g, b);
    draw_line(px, py, ends[2], ends[3], r, g, b);
}
