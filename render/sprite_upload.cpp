// Adding a sprite set: the image from a loose file or from "gfx.dat", made
// into one masked texture in OpenGL mode. Includes AllegroGL for the upload.
#include <alleggl.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/image_files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "render/frame_grids.h"
#include "render/gl_filters.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

SpriteSet *sprite_sets = nullptr;
int sprite_set_count = 0;
static int sprite_set_capacity = 0;

static int append_empty_set()
{
    if (sprite_set_count == sprite_set_capacity) {
        int capacity = sprite_set_capacity + SPRITE_SET_GROWTH;
        sprite_sets = (SpriteSet *)std::realloc(sprite_sets, capacity * sizeof(SpriteSet));
        sprite_set_capacity = capacity;
    }
    SpriteSet &set = sprite_sets[sprite_set_count];
    std::memset(&set, 0, sizeof set);
    return sprite_set_count++;
}

// AllegroGL uploads with linear filtering. Window drawing sets filters only
// where DRAW_FLAGS change from one entity to the next, so a texture first
// bound after an entity with the same flags would keep the upload's filter:
// it is uploaded with nearest filtering, and the flags alone decide.
static int upload_masked_texture(BITMAP *image)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = allegro_gl_make_masked_texture(image);
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        note_texture_filters(texture, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    return (int)texture;
}

// A loose image through our own checked readers (32 bits per pixel, true
// colours, magenta the mask colour), then in the screen's depth, as
// load_datafile gives the packed copy of the same image.
static BITMAP *load_loose_image(const char *path, char *reason, int reason_size)
{
    BITMAP *image = load_image_file(path, reason, reason_size);
    int depth = get_color_depth();
    if (!image || bitmap_color_depth(image) == depth || (depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return image;
    BITMAP *converted = create_bitmap_ex(depth, image->w, image->h);
    if (converted) blit(image, converted, 0, 0, 0, 0, image->w, image->h);
    destroy_bitmap(image);
    return converted;
}

int add_sprite_set(const char *image_name)
{
    BITMAP *image = nullptr;
    unsigned char from_datafile = 0;
    char reason[IMAGE_REASON_SIZE] = "";
    bool told = false;
    if (load_from_datfiles) {
        int size = 0;
        image = gfx_datafile ? (BITMAP *)find_named_object(gfx_datafile, image_name, &size) : nullptr;
        from_datafile = 1;
    } else {
        image = load_loose_image(image_name, reason, sizeof reason);
        // A file that is there but cannot be read is named with its cause.
        int error = image ? 0 : check_file_readable(image_name, false);
        told = error != 0 && error != ENOENT;
        if (told) show_unreadable_file(image_name, error);
    }
    int index = append_empty_set();
    if (!image) {
        // The datafile's own box said the run goes without its sprites.
        show_error_format_unless_reported(told || (from_datafile && is_reported_datafile("gfx.dat")),
                                          "Cannot load sprite image '%s'!", image_name);
        if (reason[0]) {
            char message[SPRITE_PATH_SIZE + 64];
            std::snprintf(message, sizeof message, "\t'%s': %s", image_name, reason);
            write_log_line(message);
        }
        return index;
    }
    SpriteSet &set = sprite_sets[index];
    set.image = image;
    set.from_datafile = from_datafile;
    set.width = image->w;
    set.height = image->h;
    if (!software_mode && screen_is_open) {
        set.texture = upload_masked_texture(image);
        if (!from_datafile) {
            destroy_bitmap(image);
            set.image = nullptr;
        }
    }
    return index;
}

void reset_sprite_sets()
{
    for (int i = 0; i < sprite_set_count; i++) {
        SpriteSet &set = sprite_sets[i];
        if (set.image && !set.from_datafile) destroy_bitmap(set.image);
        if (set.texture && !software_mode && screen_is_open) {
            GLuint name = (GLuint)set.texture;
            glDeleteTextures(1, &name);
            forget_texture_filters(name);
        }
        std::free(set.frames);
    }
    forget_frame_grid_sheet();
    std::free(sprite_sets);
    sprite_sets = nullptr;
    sprite_set_count = 0;
    sprite_set_capacity = 0;
}
