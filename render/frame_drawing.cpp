// Single frames straight onto the screen (loading screen, editor, overlay).
// OpenGL: one bind and one quad, texturing left off afterwards. Software:
// Allegro blits onto back_buffer, the tint ignored.
#include <GL/gl.h>
#include <allegro.h>

#include "render/gl_filters.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

// Shared OpenGL path: the frame's quad about its handle, scaled by s, with
// the handle at GL point (gl_x, gl_y).
static void draw_frame_quad(const SpriteSet &set, const SpriteFrame &f, float gl_x, float gl_y, float s, int r, int g,
                            int b, bool masked)
{
    glBindTexture(GL_TEXTURE_2D, (GLuint)set.texture);
    glColor3f(r / 255.0f, g / 255.0f, b / 255.0f);
    glLoadIdentity();
    use_nearest_filters();
    glEnable(GL_TEXTURE_2D);
    if (masked) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
    }
    glTranslatef(gl_x, gl_y, 0.0f);
    float hx = (float)f.handle_x, hy = (float)f.handle_y, w = (float)f.width, h = (float)f.height;
    glBegin(GL_QUADS);
    glTexCoord2f(f.u_left, f.v_top);
    glVertex2f(-hx * s, hy * s);
    glTexCoord2f(f.u_left, f.v_bottom);
    glVertex2f(-hx * s, (hy - h) * s);
    glTexCoord2f(f.u_right, f.v_bottom);
    glVertex2f((w - hx) * s, (hy - h) * s);
    glTexCoord2f(f.u_right, f.v_top);
    glVertex2f((w - hx) * s, hy * s);
    glEnd();
    if (masked) glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
}

// Whether (set, frame) can be drawn in the current mode; a bad index, a set
// whose image is missing or a closed screen draws nothing.
static bool can_draw(int set, int frame)
{
    if (!screen_is_open || !is_valid_sprite_frame(set, frame)) return false;
    if (software_mode) return back_buffer && sprite_sets[set].image;
    return sprite_sets[set].texture != 0;
}

void draw_frame(int set, int frame, int x, int y, int r, int g, int b)
{
    if (!can_draw(set, frame)) return;
    const SpriteSet &s = sprite_sets[set];
    const SpriteFrame &f = s.frames[frame];
    if (software_mode) {
        blit(s.image, back_buffer, f.x, f.y, x - f.handle_x, y - f.handle_y, f.width, f.height);
        return;
    }
    draw_frame_quad(s, f, (float)x, (float)(screen_height - y), 1.0f, r, g, b, false);
}

int draw_masked_frame(int set, int frame, int x, int y, int r, int g, int b)
{
    if (!can_draw(set, frame)) return 0;
    const SpriteSet &s = sprite_sets[set];
    const SpriteFrame &f = s.frames[frame];
    if (software_mode) {
        masked_blit(s.image, back_buffer, f.x, f.y, x - f.handle_x, y - f.handle_y, f.width, f.height);
        return 0;
    }
    draw_frame_quad(s, f, (float)x, (float)(screen_height - y), 1.0f, r, g, b, true);
    return 0;
}

void draw_scaled_masked_frame(int set, int frame, int x, int y, float scale, int r, int g, int b)
{
    // A scale of 0 or less has nothing to show (and a negative one would
    // mirror the frame about its handle).
    if (!(scale > 0.0f) || !can_draw(set, frame)) return;
    const SpriteSet &s = sprite_sets[set];
    const SpriteFrame &f = s.frames[frame];
    if (software_mode) {
        masked_stretch_blit(s.image, back_buffer, f.x, f.y, f.width, f.height, x - (int)(scale * f.handle_x),
                            y - (int)(scale * f.handle_y), (int)(scale * f.width), (int)(scale * f.height));
        return;
    }
    draw_frame_quad(s, f, (float)x, (float)(screen_height - y), scale, r, g, b, true);
}

void draw_scaled_masked_frame_from_corner(int set, int frame, int x, int y, float scale, int r, int g, int b)
{
    if (!(scale > 0.0f) || !can_draw(set, frame)) return;
    const SpriteSet &s = sprite_sets[set];
    const SpriteFrame &f = s.frames[frame];
    if (software_mode) {
        masked_stretch_blit(s.image, back_buffer, f.x, f.y, f.width, f.height, x, y, (int)(scale * f.width),
                            (int)(scale * f.height));
        return;
    }
    draw_frame_quad(s, f, x + scale * f.handle_x, screen_height - (y + scale * f.handle_y), scale, r, g, b, true);
}

void draw_sprite_set_image(int set, int x, int y)
{
    if (!screen_is_open || !is_valid_sprite_set(set)) return;
    const SpriteSet &s = sprite_sets[set];
    if (software_mode) {
        if (back_buffer && s.image) blit(s.image, back_buffer, 0, 0, x, y, s.width, s.height);
        return;
    }
    if (!s.texture) return;
    glBindTexture(GL_TEXTURE_2D, (GLuint)s.texture);
    glColor3f(1.0f, 1.0f, 1.0f);
    glLoadIdentity();
    use_nearest_filters();
    glEnable(GL_TEXTURE_2D);
    float left = (float)x, right = (float)(x + s.width);
    float top = (float)(screen_height - y), bottom = (float)(screen_height - y - s.height);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, top);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(right, top);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}
