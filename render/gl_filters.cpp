#include "render/gl_filters.h"

#include <GL/gl.h>

// The filter each texture holds as far as the renderer set it; 0 unknown.
static GLint held_filters[FILTER_TABLE_SIZE];

static void set_filters(GLint filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

void use_filters_on_texture(unsigned texture, int filter)
{
    if (texture >= FILTER_TABLE_SIZE) {
        set_filters(filter);
        return;
    }
    if (held_filters[texture] == filter) return;
    set_filters(filter);
    held_filters[texture] = filter;
}

// A state query, not a read-back: it waits for no drawing.
void use_filters_on_bound_texture(int filter)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    use_filters_on_texture((unsigned)bound, filter);
}

void use_nearest_filters() { use_filters_on_bound_texture(GL_NEAREST); }

void note_texture_filters(unsigned texture, int filter)
{
    if (texture < FILTER_TABLE_SIZE) held_filters[texture] = filter;
}

void forget_texture_filters(unsigned texture)
{
    if (texture < FILTER_TABLE_SIZE) held_filters[texture] = 0;
}

void forget_all_texture_filters()
{
    for (int i = 0; i < FILTER_TABLE_SIZE; i++) held_filters[i] = 0;
}
