// Text: the system font sprite set in OpenGL mode (character c is frame
// c - 32, each advancing by frame 0's width less its handle), Allegro's
// built-in 8 by 8 font in software mode.
#include <GL/gl.h>
#include <allegro.h>
#include <cstring>

#include "render/primitives.h"
#include "render/gl_filters.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

int system_font_sprite = -1;

// With Allegro's current text mode as background: opaque black until the
// start-up menus make it transparent (-1).
static void draw_text_software(int x, int y, const char *text, int r, int g, int b)
{
    if (back_buffer) textout_ex(back_buffer, font, text, x, y, makecol(r, g, b), _textmode);
}

void draw_text(int x, int y, const char *text, int r, int g, int b, int scale)
{
    if (!screen_is_open || !text) return;
    if (software_mode) {
        draw_text_software(x, y, text, r, g, b);
        return;
    }
    // The state is set even when nothing can be drawn: the game loop draws
    // an empty text only to leave texturing on for the windows.
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    bool have_font = is_valid_sprite_frame(system_font_sprite, 0);
    glColor3f(r / 256.0f, g / 256.0f, b / 256.0f);
    if (have_font) {
        GLuint texture = (GLuint)sprite_sets[system_font_sprite].texture;
        glBindTexture(GL_TEXTURE_2D, texture);
        use_filters_on_texture(texture, GL_NEAREST);
    } else {
        use_nearest_filters();
    }
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    // A scale of 0 or less would leave a singular or mirrored matrix behind.
    if (have_font && scale > 0) {
        glTranslatef((float)x, (float)(screen_height - y), 0.0f);
        float s = scale / 10000.0f;
        glScalef(s, s, 1.0f);
        const SpriteSet &set = sprite_sets[system_font_sprite];
        const SpriteFrame &first = set.frames[0];
        int hx = first.handle_x, hy = first.handle_y, w = first.width, h = first.height;
        // One batch of quads: a matrix change between glyphs would end the
        // driver's batch at every character. Each glyph sits at its pen
        // position in font units, where a translation per glyph put it.
        int pen = 0;
        glBegin(GL_QUADS);
        for (const unsigned char *c = (const unsigned char *)text; *c; c++, pen += w - hx) {
            // Characters the font has no frame for advance as blanks.
            int index = (int)*c - 32;
            if (index < 0 || index >= set.frame_count) continue;
            const SpriteFrame &f = set.frames[index];
            glTexCoord2f(f.u_left, f.v_top);
            glVertex2i(pen - hx, hy);
            glTexCoord2f(f.u_left, f.v_bottom);
            glVertex2i(pen - hx, hy - h);
            glTexCoord2f(f.u_right, f.v_bottom);
            glVertex2i(pen + w - hx, hy - h);
            glTexCoord2f(f.u_right, f.v_top);
            glVertex2i(pen + w - hx, hy);
        }
        glEnd();
    }
    glDisable(GL_ALPHA_TEST);
}

void draw_text_cut(int max_length, int x, int y, const char *text, int r, int g, int b)
{
    if (!text) return;
    char buffer[TEXT_CUT_BUFFER_SIZE];
    std::strncpy(buffer, text, TEXT_CUT_BUFFER_SIZE - 1);
    buffer[TEXT_CUT_BUFFER_SIZE - 1] = '\0';
    if (max_length < 0) max_length = 0;
    if (max_length < TEXT_CUT_BUFFER_SIZE - 1) buffer[max_length] = '\0';
    draw_text(x, y, buffer, r, g, b, TEXT_SCALE_ONE);
}

static int character_width() { return software_mode ? 8 : 6; }

void draw_text_centred(int x, int y, const char *text, int r, int g, int b)
{
    if (!text) return;
    int n = (int)std::strlen(text);
    draw_text(x - character_width() / 2 * n, y, text, r, g, b, TEXT_SCALE_ONE);
}

void draw_text_centred_boxed(int x, int y, const char *text, int r, int g, int b)
{
    if (!text) return;
    int n = (int)std::strlen(text);
    draw_text_centred(x, y, text, r, g, b);
    draw_rect(x - 3 * n - 2, y - 2, x + 3 * n + 1, y + 9, r / 2, g / 2, b / 2);
}

void draw_text_right(int x, int y, const char *text, int r, int g, int b)
{
    if (!text) return;
    int n = (int)std::strlen(text);
    draw_text(x - character_width() * n, y, text, r, g, b, TEXT_SCALE_ONE);
}
