// Sprite sets: every picture is a frame of one image cut into rectangles,
// each with a handle (hot spot). OpenGL mode keeps one masked texture per
// image and the frames as texture coordinates in it; software mode keeps the
// bitmap. Window drawing reads these records in place.
#pragma once

struct BITMAP;

#define SPRITE_FRAME_NAME_SIZE 64
#define SPRITE_SET_GROWTH 128
#define SPRITE_PATH_SIZE 256
#define DESCRIPTOR_LINE_SIZE 512
// More frames than any sheet can hold marks a damaged descriptor.
#define DESCRIPTOR_FRAME_LIMIT 65536

struct SpriteFrame {
    char name[SPRITE_FRAME_NAME_SIZE];
    int set;
    int x, y;
    int handle_x, handle_y;
    int width, height;
    float u_left, u_right;
    float v_top, v_bottom;
};

struct SpriteSet {
    BITMAP *image;                // none in OpenGL mode for a loose file
    unsigned char from_datafile;  // image belongs to "gfx.dat": never destroyed here
    int texture;                  // GL texture name (OpenGL mode)
    int width, height;
    int frame_count;
    SpriteFrame *frames;
};

extern SpriteSet *sprite_sets;
extern int sprite_set_count;

// Forgets the sets there were, then adds one for each SPRITES entry.
void load_sprites_from_parameter_list();
// Returns the new set's index. An image that cannot be loaded is reported
// and still adds a set, empty (no image, texture 0, size 0), so that the sets
// after it keep the indexes of their word-list entries.
int add_sprite_set(const char *image_name);
void allocate_sprite_frames(int set, int count);
void set_sprite_frame(int set, int frame, const char *name, int x, int y, int width, int height, int handle_x,
                      int handle_y);
void cut_sprite_set_into_grid(int set, const char *base_name, int frame_width, int frame_height, int handle_x,
                              int handle_y);
// Reads the frames of a frame descriptor file into the set. What the file
// holds that is not read as it says (core/text_damage.h: a line cut by its
// length or a NUL byte, a number that does not read whole, fewer frame lines
// than its count) names the file damaged once it is read as far as it goes.
void load_frame_descriptor(int set, const char *base_name, const char *path);

// True when set and frame name an existing frame.
bool is_valid_sprite_frame(int set, int frame);
bool is_valid_sprite_set(int set);

// Queries answer 0 (and the coordinates 0) for a set or frame out of range.
int get_frame_width(int set, int frame);
int get_frame_height(int set, int frame);
int get_frame_handle_x(int set, int frame);
int get_frame_handle_y(int set, int frame);
void get_frame_texture_coords(int set, int frame, float *u_left, float *v_top, float *u_right, float *v_bottom);
int get_sprite_set_width(int set);
int get_sprite_set_height(int set);
int get_sprite_set_frame_count(int set);

// Drawing onto the screen; r, g, b 0..255 (ignored in software mode). A set
// or frame out of range, or a scale of 0 or less, draws nothing.
void draw_frame(int set, int frame, int x, int y, int r, int g, int b);
int draw_masked_frame(int set, int frame, int x, int y, int r, int g, int b);
void draw_scaled_masked_frame(int set, int frame, int x, int y, float scale, int r, int g, int b);
void draw_scaled_masked_frame_from_corner(int set, int frame, int x, int y, float scale, int r, int g, int b);
void draw_sprite_set_image(int set, int x, int y);

// Collision boxes of an entity from the frame BASE_FRAME of its set SPRITE.
void set_collision_box_from_frame(int entity, int margin);
void set_scaled_collision_box_from_frame(int entity, int margin);

// The interactive descriptor editor (a tool; nothing in the program calls it).
void edit_frame_descriptor(int set, const char *path);

// Frees the software images and pages at shutdown.
void destroy_graphics();
// Forgets every set (and frees what the set owns); for tests and tools that
// load more than once in one process.
void reset_sprite_sets();
