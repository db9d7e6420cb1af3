// OpenGL: the grid is composed on the CPU from a copy of the set's texture
// into one picture of the screen box it covers, which is uploaded and drawn
// as a single masked quad, so the cost follows the pixels shown rather than
// the number of frames. Software: each frame blitted.
#include "render/frame_grids.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/gl_filters.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

// The set's texture read back once, bottom row first as GL keeps it.
struct SheetCopy {
    int set = -1;
    int texture = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> texels;
};

static SheetCopy sheet_copy;
static std::vector<uint32_t> grid_picture;
static GLuint grid_texture = 0;
static int grid_texture_width = 0, grid_texture_height = 0;

void forget_frame_grid_sheet()
{
    sheet_copy.set = -1;
    sheet_copy.texture = 0;
    sheet_copy.texels.clear();
}

void forget_frame_grid_textures()
{
    forget_frame_grid_sheet();
    grid_texture = 0;
    grid_texture_width = 0;
    grid_texture_height = 0;
}

static bool copy_sheet(int set)
{
    const SpriteSet &s = sprite_sets[set];
    if (sheet_copy.set == set && sheet_copy.texture == s.texture) return true;
    sheet_copy.set = -1;
    glBindTexture(GL_TEXTURE_2D, (GLuint)s.texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width < 1 || height < 1) return false;
    sheet_copy.texels.assign((size_t)width * (size_t)height, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, sheet_copy.texels.data());
    sheet_copy.set = set;
    sheet_copy.texture = s.texture;
    sheet_copy.width = width;
    sheet_copy.height = height;
    return true;
}

// The texel a frame shows at (dx, dy) of its own pixels from its top-left
// corner, found as GL's nearest filter finds it: through the texture
// coordinate.
static uint32_t frame_texel(const SpriteFrame &f, float dx, float dy)
{
    float u = f.u_left + (f.u_right - f.u_left) * dx / (float)f.width;
    float v = f.v_top + (f.v_bottom - f.v_top) * dy / (float)f.height;
    int tx = (int)std::floor(u * (float)sheet_copy.width);
    int ty = (int)std::floor(v * (float)sheet_copy.height);
    if (tx < 0 || ty < 0 || tx >= sheet_copy.width || ty >= sheet_copy.height) return 0;
    return sheet_copy.texels[(size_t)ty * (size_t)sheet_copy.width + (size_t)tx];
}

// The centre of the frame pixel under a pixel centre at distance d from
// the frame's edge. Shrunk frames put pixel centres exactly on borders
// between frame pixels, where GL's rounding picks either side depending on
// the quad's place: there the picture may show the neighbouring texel of
// the one the single frame would show (the tile looks the same).
static float texel_centre(float d, int size)
{
    int pixel = (int)d;
    if (pixel >= size) pixel = size - 1;
    if (pixel < 0) pixel = 0;
    return (float)pixel + 0.5f;
}

static bool is_opaque(uint32_t rgba) { return ((const unsigned char *)&rgba)[3] > 127; }

// One frame into the picture of width x height: the pixels whose centres
// lie inside its scaled quad, each showing the nearest texel.
static void compose_frame(const SpriteFrame &f, int x, int y, float zoom, int width, int height)
{
    float left = (float)x - (float)f.handle_x * zoom;
    float top = (float)y - (float)f.handle_y * zoom;
    float right = left + (float)f.width * zoom, bottom = top + (float)f.height * zoom;
    int px0 = (int)std::ceil(left - 0.5f), px1 = (int)std::ceil(right - 0.5f);
    int py0 = (int)std::ceil(top - 0.5f), py1 = (int)std::ceil(bottom - 0.5f);
    if (px0 < 0) px0 = 0;
    if (py0 < 0) py0 = 0;
    if (px1 > width) px1 = width;
    if (py1 > height) py1 = height;
    for (int py = py0; py < py1; py++) {
        float dy = texel_centre(((float)py + 0.5f - top) / zoom, f.height);
        uint32_t *row = &grid_picture[(size_t)py * (size_t)width];
        for (int px = px0; px < px1; px++) {
            float dx = texel_centre(((float)px + 0.5f - left) / zoom, f.width);
            uint32_t texel = frame_texel(f, dx, dy);
            if (is_opaque(texel)) row[px] = texel;
        }
    }
}

static void show_picture(int width, int height)
{
    if (!grid_texture) glGenTextures(1, &grid_texture);
    glBindTexture(GL_TEXTURE_2D, grid_texture);
    if (grid_texture_width != width || grid_texture_height != height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        grid_texture_width = width;
        grid_texture_height = height;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The picture's rows go in top first: its top row is at t = 0.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, grid_picture.data());
    use_nearest_filters();
    glColor3f(1.0f, 1.0f, 1.0f);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    float top = (float)screen_height, bottom = (float)(screen_height - height);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, top);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f((float)width, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f((float)width, top);
    glEnd();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
}

void draw_scaled_masked_frame_grid(int set, const int *frames, int columns, int rows, int first_column, int first_row,
                                   float step, float zoom)
{
    if (!screen_is_open || !frames || !is_valid_sprite_set(set) || !(zoom > 0.0f)) return;
    const SpriteSet &s = sprite_sets[set];
    if (software_mode) {
        for (int j = 0; j < rows; j++)
            for (int i = 0; i < columns; i++)
                draw_scaled_masked_frame(set, frames[i + columns * j], (int)(step * (float)(first_column + i)),
                                         (int)(step * (float)(first_row + j)), zoom, 255, 255, 255);
        return;
    }
    if (!s.texture || !copy_sheet(set)) return;
    // The picture covers the screen from its top-left corner: frames drawn
    // off it could not be seen anyway.
    int width = screen_width, height = screen_height;
    if (width < 1 || height < 1) return;
    grid_picture.assign((size_t)width * (size_t)height, 0);
    bool any = false;
    for (int j = 0; j < rows; j++)
        for (int i = 0; i < columns; i++) {
            int frame = frames[i + columns * j];
            if (frame < 0 || frame >= s.frame_count) continue;
            compose_frame(s.frames[frame], (int)(step * (float)(first_column + i)),
                          (int)(step * (float)(first_row + j)), zoom, width, height);
            any = true;
        }
    if (any) show_picture(width, height);
}
