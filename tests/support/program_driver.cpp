#include "tests/support/program_driver.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/gl_screen.h"

// Held long enough for a loop that polls once a logic frame to see the key
// or button down in one poll and up in a later one.
static const char *HOLD_SECONDS = "0.12";

static std::string read_command_output(const std::string &command)
{
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
    pclose(pipe);
    return text;
}

static std::string read_whole_file(const char *path)
{
    std::string text;
    FILE *file = fopen(path, "rb");
    if (!file) return text;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, read);
    fclose(file);
    return text;
}

ProgramDriver::ProgramDriver(bool direct_start) : direct_start_(direct_start) {}

ProgramDriver::~ProgramDriver()
{
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

bool ProgramDriver::start()
{
    const char *binary = direct_start_ ? ARCADE_BINARY : ARCADE_MENUS_BINARY;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // A child of a shell's background job begins with SIGINT ignored.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        setenv("ARCADE_MESSAGES", "stderr", 1);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        execl(binary, binary, "-debug", (char *)nullptr);
        _exit(127);
    }
    return true;
}

bool ProgramDriver::running()
{
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// The visible windows of the program: by its process id where the platform
// sets _NET_WM_PID, else by its title, the program's name.
static std::vector<unsigned long> find_windows(pid_t pid)
{
    std::vector<unsigned long> found;
    std::string text = read_command_output("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                           " 2>/dev/null");
    if (text.empty())
        text = read_command_output("xdotool search --onlyvisible --name '^arcade' 2>/dev/null");
    std::istringstream lines(text);
    unsigned long id;
    while (lines >> id) found.push_back(id);
    return found;
}

static bool window_size(unsigned long window, int *width, int *height)
{
    std::string text = read_command_output("xdotool getwindowgeometry --shell " + std::to_string(window) +
                                           " 2>/dev/null");
    size_t w = text.find("WIDTH="), h = text.find("HEIGHT=");
    if (w == std::string::npos || h == std::string::npos) return false;
    *width = atoi(text.c_str() + w + 6);
    *height = atoi(text.c_str() + h + 7);
    return true;
}

bool ProgramDriver::wait_for_window(int width, int height, int seconds)
{
    for (int i = 0; i < seconds * 10; i++) {
        if (!running()) return false;
        for (unsigned long window : find_windows(pid_)) {
            int w = 0, h = 0;
            if (!window_size(window, &w, &h)) continue;
            if ((width == 0 && height == 0) || (w == width && h == height)) {
                window_ = window;
                // A window just mapped may not take input at once.
                usleep(200000);
                return true;
            }
        }
        usleep(100000);
    }
    return false;
}

bool ProgramDriver::wait_for_log_text(const std::string &text, int seconds)
{
    for (int i = 0; i < seconds * 20; i++) {
        if (read_whole_file("logfile.txt").find(text) != std::string::npos) return true;
        if (!running()) return false;
        usleep(50000);
    }
    return false;
}

void ProgramDriver::wait_frames(int frames)
{
    usleep((useconds_t)frames * 1000000 / 60);
}

bool ProgramDriver::xdotool(const std::string &arguments)
{
    return system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Keys go to the window with the input focus; there is no window manager to
// give it the focus.
bool ProgramDriver::focus_window()
{
    if (window_ == 0) return false;
    return xdotool("windowfocus " + std::to_string(window_));
}

bool ProgramDriver::press_key(const std::string &name)
{
    if (!focus_window()) return false;
    return xdotool("keydown " + name + " sleep " + HOLD_SECONDS + " keyup " + name);
}

bool ProgramDriver::move_mouse(int x, int y)
{
    if (window_ == 0) return false;
    return xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " +
                   std::to_string(y));
}

bool ProgramDriver::click(int x, int y, int button)
{
    if (!focus_window() || !move_mouse(x, y)) return false;
    // The program sees the pointer at its place before the button goes down.
    wait_frames(3);
    std::string b = std::to_string(button);
    return xdotool("mousedown " + b + " sleep " + HOLD_SECONDS + " mouseup " + b);
}

std::string ProgramDriver::screenshot(const std::string &name)
{
    std::string path = artefacts_folder() + name;
    std::remove(path.c_str());
    if (system(("import -window root '" + path + "' >/dev/null 2>&1").c_str()) != 0) return "";
    return path;
}

bool ProgramDriver::window_box(int *x, int *y, int *width, int *height)
{
    if (window_ == 0) return false;
    std::string text = read_command_output("xdotool getwindowgeometry --shell " + std::to_string(window_) +
                                           " 2>/dev/null");
    size_t at_x = text.find("\nX="), at_y = text.find("\nY=");
    if (at_x == std::string::npos || at_y == std::string::npos) return false;
    *x = atoi(text.c_str() + at_x + 3);
    *y = atoi(text.c_str() + at_y + 3);
    return window_size(window_, width, height);
}

int ProgramDriver::wait_for_end(int seconds)
{
    for (int i = 0; i < seconds * 20; i++) {
        if (pid_ <= 0) return status_;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            return status_;
        }
        usleep(50000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return -1;
}

int ProgramDriver::end(int seconds)
{
    if (!running()) return status_;
    kill(pid_, SIGTERM);
    return wait_for_end(seconds);
}

std::string read_png_rgb(const std::string &path, int *width, int *height)
{
    std::string size = read_command_output("identify -format '%w %h' '" + path + "' 2>/dev/null");
    if (sscanf(size.c_str(), "%d %d", width, height) != 2) return "";
    std::string pixels = read_command_output("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
    if (pixels.size() != (size_t)*width * *height * 3) return "";
    return pixels;
}
