// Drives the real program in a whole-run test: starts it in the working
// folder (a TempFolder) under the test's X display, finds its window, sends
// it keys and clicks with xdotool, photographs the screen with ImageMagick
// and ends it.
#pragma once
#include <string>
#include <sys/types.h>

class ProgramDriver {
public:
    // direct_start false runs the build with the direct start off, which
    // offers the project and build-mode menus.
    explicit ProgramDriver(bool direct_start = false);
    // Ends a program still running (by force).
    ~ProgramDriver();

    // Starts the program with "-debug" and its messages on standard error,
    // kept in "stderr.txt" of the working folder. False when it could not.
    bool start();
    bool running();

    // Waits for the program's visible window of the size (any size with
    // 0, 0): the start-up menus and the game each open a window of their
    // own. True when one is shown; later calls use it.
    bool wait_for_window(int width, int height, int seconds = 30);
    // Waits until "logfile.txt" holds the text.
    bool wait_for_log_text(const std::string &text, int seconds = 60);
    // Waits the time of so many logic frames (60 a second).
    void wait_frames(int frames);

    // A key by its xdotool name ("b", "2", "Escape"), held for a few frames
    // so that a loop that polls once a frame sees it down.
    bool press_key(const std::string &name);
    // Moves the pointer to window pixel (x, y).
    bool move_mouse(int x, int y);
    // Moves there and clicks a mouse button (1 left, 2 middle, 3 right),
    // held for a few frames.
    bool click(int x, int y, int button = 1);

    // The whole X screen as artefacts/<name> of the build (a PNG name).
    // The path, or "" when it could not be taken.
    std::string screenshot(const std::string &name);

    // The wait status when the program ends within the time, else -1 (it
    // is then killed).
    int wait_for_end(int seconds);
    // SIGTERM, then SIGKILL when it has not ended within the time.
    int end(int seconds = 20);

    // The window's place on the X screen and its size (for reading its
    // pixels out of a screenshot of the whole screen).
    bool window_box(int *x, int *y, int *width, int *height);

    pid_t pid() const { return pid_; }
    unsigned long window() const { return window_; }

private:
    bool xdotool(const std::string &arguments);
    bool focus_window();

    bool direct_start_;
    pid_t pid_ = -1;
    unsigned long window_ = 0;
    int status_ = -1;
};

// The pixel colours of a PNG file (ImageMagick), row by row, 3 bytes each;
// width and height set. Empty when it cannot be read.
std::string read_png_rgb(const std::string &path, int *width, int *height);
