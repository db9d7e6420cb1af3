// Adding a sprite set: the image from a loose file or from "gfx.dat", made
// into one masked texture in OpenGL mode. Includes AllegroGL for the upload.
#include <alleggl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "render/image_headers.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

SpriteSet *sprite_sets = nullptr;
int sprite_set_count = 0;
int sprite_set_capacity = 0;

static int append_empty_set() {
    if (sprite_set_count == sprite_set_capacity) {
        int capacity = sprite_set_capacity + SPRITE_SET_GROWTH;
        sprite_sets = (SpriteSet *)std::realloc(sprite_sets, capacity * sizeof(SpriteSet));
        sprite_set_capacity = capacity;
    }
    SpriteSet &set = sprite_sets[sprite_set_count];
    std::memset(&set, 0, sizeof set);
    return sprite_set_count++;
}

int add_sprite_set(const char *image_name) {
    BITMAP *image = nullptr;
    unsigned char from_datafile = 0;
    if (load_from_datfiles) {
        int size = 0;
        image = gfx_datafile ? (BITMAP *)find_named_object(gfx_datafile, image_name, &size) : nullptr;
        from_datafile = 1;
    } else {
        char resolved[RESOLVED_PATH_SIZE];
        resolve_file_case(image_name, resolved, sizeof resolved);
        int width = 0, height = 0;
        if (check_image_header(resolved, &width, &height) == IMAGE_HEADER_BAD) {
            int index = append_empty_set();
            char message[SPRITE_PATH_SIZE + 96];
            std::snprintf(message, sizeof message,
                          "Sprite image '%s' is damaged or too large (%i x %i)!", image_name, width,
                          height);
            show_error_message(message);
            return index;
        }
        image = load_bitmap(resolved, nullptr);
    }
    int index = append_empty_set();
    if (!image) {
        char message[SPRITE_PATH_SIZE + 64];
        std::snprintf(message, sizeof message, "Cannot load sprite image '%s'!", image_name);
        show_error_message(message);
        return index;
    }
    SpriteSet &set = sprite_sets[index];
    set.image = image;
    set.from_datafile = from_datafile;
    set.width = image->w;
    set.height = image->h;
    if (!software_mode && screen_is_open) {
        set.texture = (int)allegro_gl_make_masked_texture(image);
        if (!from_datafile) {
            destroy_bitmap(image);
            set.image = nullptr;
        }
    }
    return index;
}

void reset_sprite_sets() {
    for (int i = 0; i < sprite_set_count; i++) {
        SpriteSet &set = sprite_sets[i];
        if (set.image && !set.from_datafile) destroy_bitmap(set.image);
        if (set.texture && !software_mode && screen_is_open) {
            GLuint name = (GLuint)set.texture;
            glDeleteTextures(1, &name);
        }
        std::free(set.frames);
    }
    std::free(sprite_sets);
    sprite_sets = nullptr;
    sprite_set_count = 0;
    sprite_set_capacity = 0;
}
