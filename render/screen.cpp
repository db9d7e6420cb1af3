// Opening the screen, the software page-buffering methods, clearing and
// flipping. The only render file besides the texture upload that includes
// AllegroGL (and with it X11's global names).
#include "platform/window_watch.h"
#include "render/screen.h"

#include <alleggl.h>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/run_flags.h"
#include "render/frame_grids.h"
#include "render/gl_filters.h"

int screen_width = 640;
int screen_height = 480;
int base_width = 640;
int base_height = 480;

int buffering_method = BUFFERING_TRIPLE;
BITMAP *back_buffer = nullptr;
BITMAP *visible_page = nullptr;
BITMAP *screen_pages[3] = {nullptr, nullptr, nullptr};
static unsigned char vsync_enabled = 0;

unsigned char secondary_colour_supported = 0;
unsigned char multitexture_capable = 0;
unsigned char use_multitexture = 0;
SecondaryColourProc secondary_colour_proc = nullptr;
ActiveTextureProc active_texture_proc = nullptr;
unsigned char screen_is_open = 0;

static void set_up_software_mode(unsigned char windowed, int colour_depth)
{
    set_color_depth(colour_depth);
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    buffering_method = BUFFERING_NONE;
    // Without a mode there is no screen to make pages on.
    if (set_gfx_mode(windowed ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN, screen_width, screen_height, 0,
                     0) != 0) {
        show_error_format("Error setting software graphics mode:\n%s\n", allegro_error);
        return;
    }
    screen_is_open = 1;
    // Every method is tried and the last one that could be set up is used.
    // Each trial's pages are released before the next trial, since on a
    // windowed screen a video page takes the only screen memory there is;
    // the chosen method then sets up afresh.
    int usable = BUFFERING_NONE;
    for (unsigned int method = BUFFERING_TRIPLE; method <= BUFFERING_MEMORY_BITMAP; method++) {
        if (!create_screen_pages(method)) continue;
        usable = (int)method;
        buffering_method = usable;
        destroy_screen_pages();
        buffering_method = BUFFERING_NONE;
    }
    if (usable != BUFFERING_NONE && create_screen_pages((unsigned int)usable)) buffering_method = usable;
    if (buffering_method == BUFFERING_NONE) show_error_message("No available software buffering mode available!");
}

// AllegroGL hooks Allegro's bitmap functions, and allegro_exit leaves the
// hooks in place: installed again over them, AllegroGL takes its own hook
// for the function it hands on to, and the first colour conversion calls
// itself for ever.
static bool allegro_gl_installed = false;

void shut_down_allegro()
{
    if (allegro_gl_installed) remove_allegro_gl();
    allegro_gl_installed = false;
    allegro_exit();
    screen_is_open = 0;
}

static void set_up_opengl_mode(unsigned char windowed, int colour_depth)
{
    if (!allegro_gl_installed) allegro_gl_installed = install_allegro_gl() == 0;
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_COLOR_DEPTH, colour_depth);
    allegro_gl_set(AGL_Z_DEPTH, 8);
    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_RENDERMETHOD, 1);
    allegro_gl_set(AGL_WINDOWED, windowed ? -1 : 0);
    allegro_gl_set(AGL_SUGGEST,
                   AGL_COLOR_DEPTH | AGL_Z_DEPTH | AGL_DOUBLEBUFFER | AGL_RENDERMETHOD | (windowed ? AGL_WINDOWED : 0));
    set_color_depth(colour_depth);
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    int result = set_gfx_mode(GFX_OPENGL, screen_width, screen_height, 0, 0);
    write_log_line("Setting up AllegroGL graphics & screen mode...");
    if (result != 0) {
        write_log_line("\tFAILED!");
        // Through the project's message box so that unattended and test runs
        // never wait on a dialog.
        show_error_format("Error setting OpenGL graphics mode:\n%s\nAllegro GL error : %s\n", allegro_error,
                          allegro_gl_error);
        // No context: the GL state and the capability query cannot run, and
        // every drawing operation stays a no-op.
        return;
    }
    write_log_line("\tOK!");
    screen_is_open = 1;
    forget_all_texture_filters();
    forget_frame_grid_textures();

    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT, GL_FILL);
    glEnable(GL_SCISSOR_TEST);
    glLineWidth(1.0f);
    glViewport(0, 0, SCREEN_W, SCREEN_H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -60, 60);
    glMatrixMode(GL_MODELVIEW);

    query_gl_capabilities();
    if (debug_mode) write_gl_extension_report();
    secondary_colour_supported = has_gl_extension("GL_EXT_secondary_color") ? 1 : 0;
    settle_multitexture_capability((unsigned char)opengl13_setting);
    secondary_colour_proc = (SecondaryColourProc)allegro_gl_get_proc_address("glSecondaryColor3fEXT");
    active_texture_proc = (ActiveTextureProc)allegro_gl_get_proc_address("glActiveTextureARB");
}

void set_up_graphics_mode(unsigned char windowed, int colour_depth)
{
    if (!begin_x_drawing()) return;
    if (software_mode) set_up_software_mode(windowed, colour_depth);
    else set_up_opengl_mode(windowed, colour_depth);
    end_x_drawing();
}

static bool make_pages(BITMAP **pages, int count, bool system_first, bool memory_first)
{
    for (int i = 0; i < count; i++) {
        if (i == 0 && system_first) pages[i] = create_system_bitmap(SCREEN_W, SCREEN_H);
        else if (i == 0 && memory_first) pages[i] = create_bitmap(SCREEN_W, SCREEN_H);
        else pages[i] = create_video_bitmap(SCREEN_W, SCREEN_H);
        if (!pages[i]) {
            for (int j = 0; j < i; j++) destroy_bitmap(pages[j]);
            return false;
        }
    }
    return true;
}

bool create_screen_pages(unsigned int method)
{
    BITMAP *pages[3] = {nullptr, nullptr, nullptr};
    switch (method) {
    case BUFFERING_TRIPLE:
        if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER)) enable_triple_buffer();
        if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER)) return false;
        if (!make_pages(pages, 3, false, false)) return false;
        for (int i = 0; i < 3; i++) {
            screen_pages[i] = pages[i];
            clear_bitmap(pages[i]);
        }
        back_buffer = screen_pages[0];
        visible_page = screen_pages[2];
        show_video_bitmap(visible_page);
        return true;
    case BUFFERING_PAGE_FLIP:
        if (!make_pages(pages, 2, false, false)) return false;
        for (int i = 0; i < 2; i++) {
            screen_pages[i] = pages[i];
            clear_bitmap(pages[i]);
        }
        back_buffer = screen_pages[0];
        visible_page = screen_pages[1];
        show_video_bitmap(visible_page);
        return true;
    case BUFFERING_SYSTEM_BITMAP:
    case BUFFERING_MEMORY_BITMAP:
        if (!make_pages(pages, 2, method == BUFFERING_SYSTEM_BITMAP, method == BUFFERING_MEMORY_BITMAP)) return false;
        back_buffer = pages[0];
        visible_page = pages[1];
        clear_bitmap(back_buffer);
        clear_bitmap(visible_page);
        show_video_bitmap(visible_page);
        return true;
    default: show_error_message("WTF?!"); return false;
    }
}

void destroy_screen_pages()
{
    for (int i = 0; i < 3; i++) {
        if (screen_pages[i]) {
            if (back_buffer == screen_pages[i]) back_buffer = nullptr;
            if (visible_page == screen_pages[i]) visible_page = nullptr;
            destroy_bitmap(screen_pages[i]);
            screen_pages[i] = nullptr;
        }
    }
    if (buffering_method == BUFFERING_SYSTEM_BITMAP || buffering_method == BUFFERING_MEMORY_BITMAP) {
        if (back_buffer) destroy_bitmap(back_buffer);
        if (visible_page) destroy_bitmap(visible_page);
    }
    back_buffer = nullptr;
    visible_page = nullptr;
}

void clear_screen()
{
    if (!screen_is_open) return;
    if (software_mode) {
        if (back_buffer) clear_bitmap(back_buffer);
        return;
    }
    // The driver asks the server for the window's size here: never once the
    // window or its display is gone.
    if (!begin_x_drawing()) return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    end_x_drawing();
}

static void flip_pages();

void flip_screen()
{
    // Without its window or its X display the platform's flip would draw
    // into nothing or wait for ever on a lock its event thread keeps.
    if (!screen_is_open || !begin_x_drawing()) return;
    if (software_mode) flip_pages();
    else allegro_gl_flip();
    end_x_drawing();
}

static void flip_pages()
{
    // After destroy_screen_pages there is nothing left to show.
    if (!back_buffer || !visible_page) return;
    switch (buffering_method) {
    case BUFFERING_TRIPLE:
        while (poll_scroll()) {}
        visible_page = back_buffer;
        request_video_bitmap(back_buffer);
        if (back_buffer == screen_pages[0]) back_buffer = screen_pages[1];
        else if (back_buffer == screen_pages[1]) back_buffer = screen_pages[2];
        else back_buffer = screen_pages[0];
        break;
    case BUFFERING_PAGE_FLIP:
        visible_page = back_buffer;
        show_video_bitmap(back_buffer);
        back_buffer = back_buffer == screen_pages[0] ? screen_pages[1] : screen_pages[0];
        break;
    case BUFFERING_SYSTEM_BITMAP:
    case BUFFERING_MEMORY_BITMAP:
        if (vsync_enabled) vsync();
        blit(back_buffer, visible_page, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        break;
    default: break;
    }
}

// The start-up menus draw straight on Allegro's screen with its built-in
// font, in whatever mode is current.
static bool begin_menu_screen()
{
    if (!screen) return false;
    clear_to_color(screen, makecol(255, 255, 255));
    acquire_bitmap(screen);
    return true;
}

static void draw_text_screen(char *text);

void show_text_screen(char *text)
{
    if (!begin_x_drawing()) return;
    draw_text_screen(text);
    end_x_drawing();
}

static void draw_text_screen(char *text)
{
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 240, 0, 0) != 0) {
        write_log_line("Could not open the menu screen.");
        return;
    }
    if (!begin_menu_screen()) return;
    // Allegro's text_mode(-1), left set for the software text drawn later.
    _textmode = -1;
    int black = makecol(0, 0, 0);
    int line = 0;
    char *save = nullptr;
    for (char *piece = strtok_r(text, "\n", &save); piece; piece = strtok_r(nullptr, "\n", &save))
        textout_ex(screen, font, piece, 0, 8 * line++, black, _textmode);
    release_bitmap(screen);
}

static void draw_build_mode_menu();

void show_build_mode_menu()
{
    if (!begin_x_drawing()) return;
    draw_build_mode_menu();
    end_x_drawing();
}

static void draw_build_mode_menu()
{
    static const char *const lines[5] = {"1. Parse, debug, output datfiles.", "2. Parse, debug.", "3. Parse.",
                                         "4. Parse, output datfiles.", "5. Load from datfiles."};
    if (!begin_menu_screen()) return;
    _textmode = -1;
    int black = makecol(0, 0, 0);
    for (int i = 0; i < 5; i++) textout_ex(screen, font, lines[i], 0, 8 * i, black, _textmode);
    release_bitmap(screen);
}

void set_base_screen_size(int width, int height)
{
    // Window drawing divides by the design size: a size of 0 or less would
    // give an infinite or mirrored scale.
    if (width <= 0 || height <= 0) {
        show_error_format("Bad design screen size %i x %i!", width, height);
        return;
    }
    base_width = width;
    base_height = height;
}

void enable_multitexture_drawing()
{
    if (multitexture_capable) use_multitexture = 1;
}

void disable_multitexture_drawing() { use_multitexture = 0; }

BITMAP *get_back_buffer() { return back_buffer; }
BITMAP *get_visible_page() { return visible_page; }
void enable_vsync() { vsync_enabled = 1; }
unsigned char is_vsync_enabled() { return vsync_enabled; }
int get_buffering_method() { return buffering_method; }
