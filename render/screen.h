// The one screen of the program: OpenGL through AllegroGL, or Allegro's
// software pages when the player's config asks for software drawing. Also
// the design size that window drawing scales to the screen, the card's
// capabilities, and the two text screens of the start-up menus.
#pragma once
#include "core/settings.h"  // software_mode, opengl13_setting

struct BITMAP;

enum BufferingMethod {
    BUFFERING_NONE = -1,
    BUFFERING_TRIPLE = 0,
    BUFFERING_PAGE_FLIP = 1,
    BUFFERING_SYSTEM_BITMAP = 2,
    BUFFERING_MEMORY_BITMAP = 3
};

#define GL_VERSION_COPY_SIZE 512

extern int screen_width;
extern int screen_height;
extern int base_width;
extern int base_height;

extern int buffering_method;
extern BITMAP *back_buffer;
extern BITMAP *visible_page;
extern BITMAP *screen_pages[3];

extern char *gl_version_text;
extern int gl_major_version;
extern int gl_minor_version;
extern int gl_extension_count;
extern unsigned char secondary_colour_supported;
extern unsigned char multitexture_capable;
extern unsigned char use_multitexture;

// Extension entry points fetched once at set-up (null when the driver has
// none); window drawing calls them. Plain types keep GL headers out of here.
typedef void (*SecondaryColourProc)(float red, float green, float blue);
typedef void (*ActiveTextureProc)(unsigned int texture_unit);
extern SecondaryColourProc secondary_colour_proc;
extern ActiveTextureProc active_texture_proc;

// 1 once a graphics mode (OpenGL or software) has been set.
extern unsigned char screen_is_open;

void set_up_graphics_mode(unsigned char windowed, int colour_depth);
// Ends the platform, AllegroGL first when a mode installed it, so that a
// start after it in the same process finds nothing of this one.
void shut_down_allegro();
bool create_screen_pages(unsigned int method);
void destroy_screen_pages();
void clear_screen();
void flip_screen();

void query_gl_capabilities();
// The capability query's parsing, apart from the GL strings it reads.
void read_gl_capability_strings(const char *version, const char *extensions);
// Settles multitexture_capable and use_multitexture from the version and
// extensions read, with opengl13 the config's wish.
void settle_multitexture_capability(unsigned char opengl13);
void free_gl_capabilities();
bool has_gl_extension(const char *name);
void write_gl_extension_report();

void show_text_screen(char *text);
void show_build_mode_menu();

void set_base_screen_size(int width, int height);
void enable_multitexture_drawing();
void disable_multitexture_drawing();

BITMAP *get_back_buffer();
BITMAP *get_visible_page();
void enable_vsync();
unsigned char is_vsync_enabled();
int get_buffering_method();
