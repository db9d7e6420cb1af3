// Drawing tests: the screen opened once per test executable (OpenGL, or
// Allegro's software pages), pixels read back, and PNG artefacts written
// into the build folder for a person to look at.
#pragma once
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
};

// Installs Allegro the first time (later calls do nothing), its messages
// recorded. Without a display (DISPLAY unset) the running test is skipped
// with that reason, and a display that cannot be opened fails it; either way
// the test is left at once, from wherever this was called.
void install_test_platform();
// Installs Allegro and opens the 640x480 OpenGL screen (windowed, colour
// depth 32) the first time; later calls do nothing. Messages are recorded.
// Without a display the test is left as install_test_platform() leaves it,
// and a screen that does not open fails it.
void open_gl_test_screen();
// The same with software pages ("#HARDWARE = FALSE").
void open_software_test_screen();

// The back buffer's pixel at screen (x, y) (y down), read before the flip:
// glReadPixels in OpenGL mode, getpixel on back_buffer in software mode.
Rgb read_screen_pixel(int x, int y);
// The whole back buffer, rows top to bottom, 3 bytes a pixel.
std::vector<unsigned char> read_screen_rgb();

// The lit (not black) pixels of the back buffer inside the screen box
// (x0, y0)-(x1, y1), as their bounding rectangle; false when there are none.
bool lit_bounds(int x0, int y0, int x1, int y1, int *left, int *top, int *right, int *bottom);

// Draws frame 1 of set (an 8 by 8 frame with its handle at (4, 4)) scaled by 2
// about its handle at (100, 100) and from its corner at (10, 20), and checks
// where each lands; both drawing paths must agree on it.
void expect_scaled_frame_placement(int set);

// Writes an RGB image (rows top to bottom) as a PNG file.
bool write_png(const std::string &path, int width, int height, const std::vector<unsigned char> &rgb);
// The build folder's artefacts folder (made when missing), with a slash.
std::string artefacts_folder();
// Writes the back buffer to artefacts_folder() + name.
bool save_screen_png(const std::string &name);
