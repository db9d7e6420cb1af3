#include "tests/support/program_driver.h"

#include <dirent.h>

#include <cctype>

#include <algorithm>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/gl_screen.h"

// A key or button is held down for at least this long and for at least
// HOLD_POLLS of the program's input polls, then let go and the program left
// RELEASE_POLLS polls to see it up: a loaded machine may stall the program
// for longer than any fixed hold, and a press it never polled is lost.
static const double HOLD_SECONDS = 0.12;
static const int HOLD_POLLS = 3;
static const int RELEASE_POLLS = 2;
// A wait for the program's polls gives up when the count has not moved for
// this long (the program is loading, or has ended).
static const double POLL_STALL_SECONDS = 5.0;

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

ProgramDriver::ProgramDriver(bool direct_start) : direct_start_(direct_start)
{
    char name[] = "/tmp/arcade_input_polls_XXXXXX";
    int file = mkstemp(name);
    if (file >= 0) {
        close(file);
        poll_file_ = name;
    }
}

ProgramDriver::~ProgramDriver()
{
    if (!poll_file_.empty()) unlink(poll_file_.c_str());
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    if (server_pid_ > 0) {
        kill(server_pid_, SIGTERM);
        int status;
        waitpid(server_pid_, &status, 0);
    }
}

// Tests that run side by side on one display would take each other's
// keys, focus and pointer, and find each other's windows (the platform sets
// no _NET_WM_PID): each driver has an X server of its own.
bool ProgramDriver::start_display()
{
    if (!display_.empty()) return true;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    server_pid_ = fork();
    if (server_pid_ < 0) return false;
    if (server_pid_ == 0) {
        close(pipe_ends[0]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        std::string fd = std::to_string(pipe_ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               (char *)nullptr);
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string number;
    pollfd wait_for = {pipe_ends[0], POLLIN, 0};
    char c;
    while (poll(&wait_for, 1, 20000) > 0 && read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_ends[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
}

std::string ProgramDriver::command_display() const
{
    return display_.empty() ? std::string() : "DISPLAY=" + display_ + " ";
}

bool ProgramDriver::start()
{
    const char *binary = direct_start_ ? ARCADE_BINARY : ARCADE_MENUS_BINARY;
    return start_command({binary, "-debug"});
}

bool ProgramDriver::start_command(const std::vector<std::string> &command)
{
    if (command.empty() || !start_display()) return false;
    std::vector<char *> arguments;
    for (const std::string &argument : command) arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // A child of a shell's background job begins with SIGINT ignored.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        setenv("ARCADE_MESSAGES", "stderr", 1);
        setenv("DISPLAY", display_.c_str(), 1);
        if (!poll_file_.empty()) setenv("ARCADE_INPUT_FRAME_FILE", poll_file_.c_str(), 1);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        execvp(arguments[0], arguments.data());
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
static std::vector<unsigned long> find_windows(const std::string &display, pid_t pid)
{
    std::vector<unsigned long> found;
    std::string text = read_command_output(display + "xdotool search --onlyvisible --pid " +
                                           std::to_string(pid) + " 2>/dev/null");
    if (text.empty())
        text = read_command_output(display + "xdotool search --onlyvisible --name '^arcade' 2>/dev/null");
    std::istringstream lines(text);
    unsigned long id;
    while (lines >> id) found.push_back(id);
    return found;
}

static bool window_size(const std::string &display, unsigned long window, int *width, int *height)
{
    std::string text = read_command_output(display + "xdotool getwindowgeometry --shell " +
                                           std::to_string(window) + " 2>/dev/null");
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
        for (unsigned long window : find_windows(command_display(), pid_)) {
            int w = 0, h = 0;
            if (!window_size(command_display(), window, &w, &h)) continue;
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

static double seconds_now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

long ProgramDriver::input_polls()
{
    if (poll_file_.empty()) return -1;
    int file = open(poll_file_.c_str(), O_RDONLY);
    if (file < 0) return -1;
    unsigned char bytes[4];
    ssize_t read_bytes = pread(file, bytes, 4, 0);
    close(file);
    if (read_bytes != 4) return -1;
    return (long)bytes[0] | (long)bytes[1] << 8 | (long)bytes[2] << 16 | (long)bytes[3] << 24;
}

void ProgramDriver::wait_polls(int polls, double at_least_seconds)
{
    double start = seconds_now(), last_move = start;
    long first = input_polls(), seen = first;
    for (;;) {
        double now = seconds_now();
        long count = input_polls();
        if (count != seen) {
            seen = count;
            last_move = now;
        }
        bool polled = first >= 0 && count - first >= polls;
        if (polled && now - start >= at_least_seconds) return;
        if (now - last_move >= POLL_STALL_SECONDS || !running()) {
            // No polls to count: at least the time of the frames asked for.
            double rest = polls / 60.0 - (now - start);
            if (rest > 0) usleep((useconds_t)(rest * 1e6));
            return;
        }
        usleep(2000);
    }
}

void ProgramDriver::wait_frames(int frames)
{
    wait_polls(frames, 0);
}

bool ProgramDriver::hold(const std::string &down, const std::string &up)
{
    if (!xdotool(down)) return false;
    wait_polls(HOLD_POLLS, HOLD_SECONDS);
    bool ok = xdotool(up);
    wait_polls(RELEASE_POLLS, 0);
    return ok;
}

bool ProgramDriver::xdotool(const std::string &arguments)
{
    return system((command_display() + "xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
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
    return hold("keydown " + name, "keyup " + name);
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
    return hold("mousedown " + b, "mouseup " + b);
}

bool ProgramDriver::double_click(int x, int y, int button)
{
    if (!focus_window() || !move_mouse(x, y)) return false;
    wait_frames(3);
    // Each press held for only a few polls, so that both come within a
    // double click's window of frames however slowly the program runs.
    std::string b = std::to_string(button);
    for (int press = 0; press < 2; press++) {
        if (!xdotool("mousedown " + b)) return false;
        wait_polls(2, 0.03);
        if (!xdotool("mouseup " + b)) return false;
        wait_polls(2, 0.03);
    }
    return true;
}

bool ProgramDriver::drag(int x0, int y0, int x1, int y1, int button)
{
    if (!focus_window() || !move_mouse(x0, y0)) return false;
    wait_frames(3);
    std::string b = std::to_string(button);
    if (!xdotool("mousedown " + b)) return false;
    wait_frames(5);
    for (int i = 1; i <= 4; i++) {
        if (!move_mouse(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4)) return false;
        wait_frames(5);
    }
    bool ok = xdotool("mouseup " + b);
    wait_frames(RELEASE_POLLS);
    return ok;
}

std::string ProgramDriver::screenshot(const std::string &name)
{
    return screenshot_to(artefacts_folder() + name);
}

std::string ProgramDriver::screenshot_to(const std::string &path)
{
    std::remove(path.c_str());
    if (system((command_display() + "import -window root '" + path + "' >/dev/null 2>&1").c_str()) != 0)
        return "";
    return path;
}

bool ProgramDriver::window_box(int *x, int *y, int *width, int *height)
{
    if (window_ == 0) return false;
    std::string text = read_command_output(command_display() + "xdotool getwindowgeometry --shell " +
                                           std::to_string(window_) + " 2>/dev/null");
    size_t at_x = text.find("\nX="), at_y = text.find("\nY=");
    if (at_x == std::string::npos || at_y == std::string::npos) return false;
    *x = atoi(text.c_str() + at_x + 3);
    *y = atoi(text.c_str() + at_y + 3);
    return window_size(command_display(), window_, width, height);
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

bool ProgramDriver::open_editor_menu(const std::string &project_file, std::string *why)
{
    std::string key = project_menu_key(project_file);
    auto fail = [&](const char *step) {
        *why = step;
        return false;
    };
    if (key.empty()) return fail("no such project file");
    if (!wait_for_window(320, 240)) return fail("no project menu");
    if (!press_key(key)) return fail("the project's key");
    wait_frames(10);
    if (!press_key("2")) return fail("build mode 2, Parse, debug");
    if (!wait_for_log_text("Outputting AI node lookup tables...", 120)) return fail("no loading");
    if (!wait_for_window(640, 480)) return fail("no game window");
    wait_frames(20);
    if (!press_key("2")) return fail("2 = EDITOR");
    wait_frames(30);
    return true;
}

std::string project_menu_key(const std::string &file)
{
    auto upper = [](std::string text) {
        for (char &c : text) c = (char)std::toupper((unsigned char)c);
        return text;
    };
    std::vector<std::string> names;
    DIR *folder = opendir(".");
    if (!folder) return "";
    while (dirent *entry = readdir(folder)) {
        std::string name = upper(entry->d_name);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".PRJ") == 0) names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    auto at = std::find(names.begin(), names.end(), upper(file));
    return at == names.end() ? "" : std::string(1, (char)('a' + (at - names.begin())));
}

int count_window_colour(const std::string &rgb, int width, int left, int top, int x0, int y0, int x1,
                        int y1, int r, int g, int b)
{
    int count = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            size_t at = ((size_t)(top + y) * width + left + x) * 3;
            if (at + 2 >= rgb.size()) continue;
            int pr = (unsigned char)rgb[at], pg = (unsigned char)rgb[at + 1];
            int pb = (unsigned char)rgb[at + 2];
            if (std::abs(pr - r) <= 8 && std::abs(pg - g) <= 8 && std::abs(pb - b) <= 8) count++;
        }
    return count;
}

int WindowPicture::count(int x0, int y0, int x1, int y1, int r, int g, int b) const
{
    return count_window_colour(rgb, width, left, top, x0, y0, x1, y1, r, g, b);
}

::testing::AssertionResult ProgramDriver::photograph(const std::string &name, WindowPicture *picture)
{
    return photograph_to(artefacts_folder() + name, picture);
}

::testing::AssertionResult ProgramDriver::photograph_to(const std::string &path_wanted, WindowPicture *picture)
{
    std::string path = screenshot_to(path_wanted);
    if (path.empty()) return ::testing::AssertionFailure() << "the screenshot " << path_wanted << " failed";
    int w = 0, h = 0;
    if (!window_box(&picture->left, &picture->top, &w, &h))
        return ::testing::AssertionFailure() << "the window's place is unknown";
    picture->rgb = read_png_rgb(path, &picture->width, &picture->height);
    if (picture->rgb.empty()) return ::testing::AssertionFailure() << path << " cannot be read";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramDriver::show_map_editor_panels(int x, int y)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        if (!double_click(x, y, 2)) return ::testing::AssertionFailure() << "xdotool failed";
        wait_frames(10);
        // A look of this driver's own: tests run side by side share the
        // artefacts folder.
        WindowPicture picture;
        std::string look = "/tmp/arcade_panels_" + std::to_string(getpid()) + ".png";
        ::testing::AssertionResult taken = photograph_to(look, &picture);
        std::remove(look.c_str());
        if (!taken) return taken;
        if (picture.count(384 + 40, 8, 384 + 216, 20, 255, 255, 255) > 30) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the panels did not show after 4 double clicks";
}

::testing::AssertionResult ProgramDriver::ends_cleanly(int seconds)
{
    int status = wait_for_end(seconds);
    std::string files = read_whole_file("logfile.txt") + read_whole_file("stderr.txt");
    if (status == -1) return ::testing::AssertionFailure() << "still running after " << seconds << " s\n" << files;
    if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status) << "\n" << files;
    if (WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status) << "\n" << files;
    return ::testing::AssertionSuccess();
}
