// Drives the real program in a whole-run test: starts it in the working
// folder (a TempFolder) on an X server of its own (Xvfb, so that tests run
// side by side never share keys, focus or pointer), finds its window, sends
// it keys and clicks with xdotool, each waited on until the program has
// polled it, photographs the screen with ImageMagick and ends it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/input_polls.h"
#include "tests/support/whole_run.h"

// A photograph of the driver's X screen: its pixels row by row (3 bytes
// each) and where the program's window lies in it.
struct WindowPicture {
    std::string rgb;
    int width = 0, height = 0;  // of the whole screen
    int left = 0, top = 0;      // the window's place on it
    // Pixels of the colour (within 8 steps per channel) in the box x0..x1,
    // y0..y1 of window pixels.
    int count(int x0, int y0, int x1, int y1, int r, int g, int b) const;
};

class ProgramDriver {
public:
    // direct_start false runs the build with the direct start off, which
    // offers the project and build-mode menus.
    explicit ProgramDriver(bool direct_start = false);
    // Ends a program still running (by force).
    ~ProgramDriver();

    // Starts the driver's X server (once) and the program on it, with
    // "-debug" and its messages on standard error, kept in "stderr.txt" of
    // the working folder. False when either could not start.
    bool start();
    // The same with a command of its own in place of the program (a script
    // that ends by running it, such as tools/run_game.sh), with the same
    // surroundings: the driver's display, its poll file, messages on
    // standard error.
    bool start_command(const std::vector<std::string> &command);
    bool running();

    // Waits for the program's visible window of the size (any size with
    // 0, 0): the start-up menus and the game each open a window of their
    // own. True when one is shown; later calls use it.
    bool wait_for_window(int width, int height, int seconds = HUNG_PROGRAM_SECONDS);
    // Waits until "logfile.txt" holds the text.
    bool wait_for_log_text(const std::string &text, int seconds = HUNG_PROGRAM_SECONDS);
    // Waits until the program has polled its input so many more times (a
    // logic frame each), however slowly a loaded machine runs it; at once
    // when it has ended. A program still running that has not polled them
    // after HUNG_PROGRAM_SECONDS fails the test.
    void wait_frames(int frames);
    // The program's input polls so far, -1 before its first.
    long input_polls();

    // Each input below is sent with the program paused, so that the time
    // xdotool takes is no time of the program's, and counts as done only
    // once the program has polled it: a press is seen down, then up.

    // Gives the program's window the input focus (keys go there), under the
    // same guard as every step that names the window.
    bool focus_window();
    // A key by its xdotool name ("b", "2", "Escape"), pressed and let go.
    bool press_key(const std::string &name);
    // Moves the pointer to window pixel (x, y).
    bool move_mouse(int x, int y);
    // Moves there and clicks a mouse button (1 left, 2 middle, 3 right).
    bool click(int x, int y, int button = 1);
    // Two clicks of the button at (x, y) that the program polls less than
    // window polls apart (its double click's window, counted in polls).
    ::testing::AssertionResult double_click(int x, int y, int button, int window);
    // Presses a mouse button at (x0, y0), moves to (x1, y1) in a few steps
    // with it held, and lets it go there.
    bool drag(int x0, int y0, int x1, int y1, int button = 1);

    // Through the project menu (the project file's letter, build mode 2)
    // and the loading to the "2 = EDITOR" choice: the editor menu is then
    // shown. False, with the step that failed in why, otherwise.
    bool open_editor_menu(const std::string &project_file, std::string *why);
    // The driver's whole X screen as artefacts/<name> of the build (a PNG name).
    // The path, or "" when it could not be taken.
    std::string screenshot(const std::string &name);

    // The wait status when the program ends within the time, else -1 (it
    // is then killed).
    int wait_for_end(int seconds);
    // SIGTERM, then SIGKILL when it has not ended within the time.
    int end(int seconds = HUNG_PROGRAM_SECONDS);

    // The window's place on the X screen and its size (for reading its
    // pixels out of a screenshot of the whole screen).
    bool window_box(int *x, int *y, int *width, int *height);
    // A screenshot kept as artefacts/<name>, read back with the window's
    // place; a failure says which step failed.
    ::testing::AssertionResult photograph(const std::string &name, WindowPicture *picture);
    // The same with the program stopped while the screen is taken, so that
    // the picture shows the frame the last wait ended at, however long
    // taking it lasts.
    ::testing::AssertionResult photograph_still(const std::string &name, WindowPicture *picture);
    // In the map editor, with a mode whose panel has a title: a double click
    // of the middle button at (x, y) inside the map editor's window, and
    // the panel's white title then shown.
    ::testing::AssertionResult show_map_editor_panels(int x, int y);
    // Waits for the program to end by itself, with exit status 0; a failure
    // holds the log and standard error of the working folder.
    ::testing::AssertionResult ends_cleanly(int seconds = HUNG_PROGRAM_SECONDS);

    // Starts the driver's X server alone (start does it too), so that a
    // test can watch it before the program comes.
    bool open_display() { return start_display(); }
    // The program's messages in real boxes instead of on standard error
    // (before start).
    void show_real_boxes() { messages_ = nullptr; }
    // Ends the driver's X server under the program (the driver's own
    // connection closed first).
    void stop_display();
    // The driver's own connection to its X server (a Display *).
    void *x_connection() const { return server_connection_; }

    pid_t pid() const { return pid_; }
    // The driver's X display (":N"), once started.
    const std::string &display() const { return display_; }
    unsigned long window() const { return window_; }

private:
    bool start_display();
    // "DISPLAY=:N " for the commands run on the driver's display.
    std::string command_display() const;
    bool xdotool(const std::string &arguments);
    // An xdotool step that names the program's window, sent with the program
    // paused and only while the server still shows that window; false,
    // saying why on standard error, when the program has ended or the
    // window is gone or unmapped.
    bool send_to_window(const std::string &arguments);
    std::string screenshot_to(const std::string &path);
    bool shoot(const std::string &own);
    ::testing::AssertionResult photograph_to(const std::string &path, WindowPicture *picture);
    // Stops the program (SIGSTOP) and waits until it has stopped; false
    // when it has ended.
    bool pause_program();
    void resume_program();
    // The xdotool step sent while the program is paused.
    bool send_paused(const std::string &arguments);
    // Waits until the program's record of its polls passes the test: false
    // when it ended first or hung.
    bool wait_for_record(bool (*passes)(const InputPollRecord &, const InputPollRecord &),
                         const InputPollRecord &before, InputPollRecord *seen);
    // Sends the "down" step, waits for the press to be polled, sends "up",
    // waits for everything to be polled up (or the program to end). The
    // poll of the press in *press_poll.
    bool press_and_release(const std::string &down, const std::string &up, long *press_poll = nullptr);

    bool direct_start_;
    pid_t pid_ = -1;
    unsigned long window_ = 0;
    int status_ = -1;
    OwnDisplay server_;
    const char *messages_ = "stderr";
    // The driver's own connection to its X server, open from the moment
    // the server answers to the end: the server never sees its last client
    // leave (and resets) while the program starts.
    void *server_connection_ = nullptr;
    std::string display_;
    // Where the program writes its count of input polls.
    std::string poll_file_;
};

// The pixel colours of a PNG file (ImageMagick), row by row, 3 bytes each;
// width and height set. Empty when it cannot be read.
std::string read_png_rgb(const std::string &path, int *width, int *height);

// The project menu's key for a ".prj" file of the working folder: the files
// in the byte order of their upper-cased names, lettered from 'a'. "" when
// the file is not there.
std::string project_menu_key(const std::string &file);

// Pixels of the colour (within 8 steps per channel, since text is drawn
// through a texture) in the box x0..x1, y0..y1 of window pixels, the window
// at (left, top) of a screenshot read by read_png_rgb.
int count_window_colour(const std::string &rgb, int width, int left, int top, int x0, int y0, int x1, int y1, int r,
                        int g, int b);
