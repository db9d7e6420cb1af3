#include "tests/support/program_driver.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <vector>

#include "core/text_helpers.h"
#include "editor/map_editor.h"
#include "tests/support/gl_screen.h"

namespace {

std::string read_command_output(const std::string &command)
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

// The tests of a wait_for_record: what the program polled since "before".
bool press_polled(const InputPollRecord &before, const InputPollRecord &now) { return now.presses > before.presses; }

bool all_polled_up(const InputPollRecord &, const InputPollRecord &now) { return now.held == 0; }

}  // namespace

ProgramDriver::ProgramDriver(bool direct_start) : direct_start_(direct_start), poll_file_(make_input_poll_file()) {}

ProgramDriver::~ProgramDriver()
{
    if (!poll_file_.empty()) unlink(poll_file_.c_str());
    wait_for_exit(&pid_, 0, &status_);
    if (server_connection_) XCloseDisplay((Display *)server_connection_);
    stop_own_display(server_);
}

// Tests that run side by side on one display would take each other's
// keys, focus and pointer, and find each other's windows (the platform sets
// no _NET_WM_PID): each driver has an X server of its own.
bool ProgramDriver::start_display()
{
    if (!display_.empty()) return true;
    server_ = start_own_display();
    if (server_.name.empty()) {
        stop_own_display(server_);
        return false;
    }
    // The number comes when the server listens; the program is started
    // once the server has answered a client of the driver's own.
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    while (!(server_connection_ = XOpenDisplay(server_.name.c_str()))) {
        if (has_ended(server_.pid) || seconds_now() > give_up) {
            stop_own_display(server_);
            return false;
        }
        usleep(10000);
    }
    display_ = server_.name;
    return true;
}

void ProgramDriver::stop_display()
{
    if (server_connection_) XCloseDisplay((Display *)server_connection_);
    server_connection_ = nullptr;
    stop_own_display(server_);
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
    ProgramStart start;
    start.command = command;
    start.display = display_;
    start.poll_file = poll_file_;
    start.messages = messages_;
    pid_ = start_program(start);
    return pid_ > 0;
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
    std::string text =
        read_command_output(display + "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    if (text.empty()) text = read_command_output(display + "xdotool search --onlyvisible --name '^arcade' 2>/dev/null");
    std::istringstream lines(text);
    unsigned long id;
    while (lines >> id) found.push_back(id);
    return found;
}

namespace {

// The errors of the driver's own requests about a window that may be gone
// are its answer; any other connection's go on to the handler in place.
Display *asking_display = nullptr;
XErrorHandler handler_before = nullptr;
bool request_failed = false;

int note_request_error(Display *display, XErrorEvent *error)
{
    if (display == asking_display) {
        request_failed = true;
        return 0;
    }
    return handler_before ? handler_before(display, error) : 0;
}

}  // namespace

// Whether the server still has the window, mapped and viewable (it can take
// the focus), asked on the driver's own connection; its size then in
// *width and *height.
static bool window_is_viewable(Display *display, unsigned long window, int *width = nullptr, int *height = nullptr)
{
    if (!display || window == 0) return false;
    XSync(display, False);
    asking_display = display;
    request_failed = false;
    handler_before = XSetErrorHandler(note_request_error);
    XWindowAttributes attributes;
    Status got = XGetWindowAttributes(display, (Window)window, &attributes);
    XSync(display, False);
    XSetErrorHandler(handler_before);
    asking_display = nullptr;
    if (!got || request_failed) return false;
    if (width) *width = attributes.width;
    if (height) *height = attributes.height;
    return attributes.map_state == IsViewable;
}

static bool window_size(const std::string &display, unsigned long window, int *width, int *height)
{
    std::string text =
        read_command_output(display + "xdotool getwindowgeometry --shell " + std::to_string(window) + " 2>/dev/null");
    size_t w = text.find("WIDTH="), h = text.find("HEIGHT=");
    if (w == std::string::npos || h == std::string::npos) return false;
    *width = atoi(text.c_str() + w + 6);
    *height = atoi(text.c_str() + h + 7);
    return true;
}

bool ProgramDriver::wait_for_window(int width, int height, int seconds)
{
    double give_up = seconds_now() + seconds;
    while (seconds_now() < give_up) {
        if (!running()) return false;
        // A window the search found may be unmapped or destroyed by now (the
        // menus' window is, once a project is chosen): only one the server
        // still shows is taken, at the size the server gives.
        for (unsigned long window : find_windows(command_display(), pid_)) {
            int w = 0, h = 0;
            if (!window_is_viewable((Display *)server_connection_, window, &w, &h)) continue;
            if ((width == 0 && height == 0) || (w == width && h == height)) {
                window_ = window;
                return true;
            }
        }
        usleep(50000);
    }
    return false;
}

bool ProgramDriver::wait_for_log_text(const std::string &text, int seconds)
{
    double give_up = seconds_now() + seconds;
    while (seconds_now() < give_up) {
        if (read_whole_file("logfile.txt").find(text) != std::string::npos) return true;
        if (!running()) return false;
        usleep(20000);
    }
    return false;
}

long ProgramDriver::input_polls()
{
    InputPollRecord record;
    read_input_polls(poll_file_, &record);
    return record.polls;
}

bool ProgramDriver::wait_for_record(bool (*passes)(const InputPollRecord &, const InputPollRecord &),
                                    const InputPollRecord &before, InputPollRecord *seen)
{
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    for (;;) {
        if (read_input_polls(poll_file_, seen) && passes(before, *seen)) return true;
        if (!running() || seconds_now() > give_up) return false;
        usleep(1000);
    }
}

void ProgramDriver::wait_frames(int frames)
{
    InputPollRecord before;
    read_input_polls(poll_file_, &before);
    long until = std::max(before.polls, 0L) + frames;
    int ended = -1;
    if (running() && !wait_for_input_polls(poll_file_, pid_, until, &ended) && ended == -1)
        // Going on would take the next step in whatever state the program
        // stands, and fail there for a reason that is not the real one.
        ADD_FAILURE() << "the program polled its input fewer than " << frames << " times in " << HUNG_PROGRAM_SECONDS
                      << " s";
    if (ended != -1) {
        status_ = ended;
        pid_ = -1;
    }
}

// The program runs its logic frames at a pace of 60 a second, catching up
// on the ones it has missed: a press that xdotool takes long to send (a
// loaded machine) would come that many polls after the last, past a double
// click's window or a key's repeat delay. Paused, the program polls nothing
// while xdotool runs.
bool ProgramDriver::pause_program()
{
    if (!running()) return false;
    if (kill(pid_, SIGSTOP) != 0) return false;
    int status;
    if (waitpid(pid_, &status, WUNTRACED) != pid_) return false;
    if (WIFSTOPPED(status)) return true;
    status_ = status;
    pid_ = -1;
    return false;
}

void ProgramDriver::resume_program()
{
    if (pid_ > 0) kill(pid_, SIGCONT);
}

bool ProgramDriver::send_paused(const std::string &arguments)
{
    bool paused = pause_program();
    bool sent = xdotool(arguments);
    if (paused) resume_program();
    return sent && paused;
}

bool ProgramDriver::press_and_release(const std::string &down, const std::string &up, long *press_poll)
{
    InputPollRecord before, seen;
    read_input_polls(poll_file_, &before);
    if (!send_paused(down) || !wait_for_record(press_polled, before, &seen)) return false;
    if (press_poll) *press_poll = seen.latest_press;
    // A press that ends the program is let go by its end.
    if (!send_paused(up)) return !running();
    return wait_for_record(all_polled_up, before, &seen) || !running();
}

bool ProgramDriver::xdotool(const std::string &arguments) { return run_xdotool(display_, arguments); }

bool ProgramDriver::send_to_window(const std::string &arguments)
{
    if (window_ == 0) return false;
    // Stopped, the program cannot take its window away between the
    // server's answer and the step: a window that was destroyed or
    // unmapped since it was found is never named to xdotool, whose X error
    // would hide what happened to the program.
    if (!pause_program()) {
        // Its own words say why it ended, which the step that failed cannot.
        fprintf(stderr, "the program ended (wait status %d) before \"xdotool %s\"; its standard error:\n%s\n", status_,
                arguments.c_str(), read_whole_file("stderr.txt").c_str());
        return false;
    }
    bool shown = window_is_viewable((Display *)server_connection_, window_);
    bool sent = shown && xdotool(arguments);
    resume_program();
    if (!shown)
        fprintf(stderr, "the program's window %lu is no longer shown: \"xdotool %s\" not sent\n", window_,
                arguments.c_str());
    return sent;
}

// Keys go to the window with the input focus; there is no window manager to
// give it the focus.
bool ProgramDriver::focus_window() { return send_to_window("windowfocus " + std::to_string(window_)); }

bool ProgramDriver::press_key(const std::string &name)
{
    if (!focus_window()) return false;
    return press_and_release("keydown " + name, "keyup " + name);
}

static bool pointer_polled_at(const InputPollRecord &wanted, const InputPollRecord &now)
{
    return now.mouse_x == wanted.mouse_x && now.mouse_y == wanted.mouse_y;
}

bool ProgramDriver::move_mouse(int x, int y)
{
    if (!send_to_window("mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " +
                        std::to_string(y)))
        return false;
    InputPollRecord wanted, seen;
    wanted.mouse_x = x;
    wanted.mouse_y = y;
    return wait_for_record(pointer_polled_at, wanted, &seen);
}

bool ProgramDriver::click(int x, int y, int button)
{
    if (!focus_window() || !move_mouse(x, y)) return false;
    std::string b = std::to_string(button);
    return press_and_release("mousedown " + b, "mouseup " + b);
}

::testing::AssertionResult ProgramDriver::double_click(int x, int y, int button, int window)
{
    if (!focus_window() || !move_mouse(x, y))
        return ::testing::AssertionFailure() << "the pointer did not reach " << x << ", " << y;
    std::string b = std::to_string(button);
    long first = 0, second = 0;
    if (!press_and_release("mousedown " + b, "mouseup " + b, &first) ||
        !press_and_release("mousedown " + b, "mouseup " + b, &second))
        return ::testing::AssertionFailure() << "a press of the double click was not polled";
    if (second - first >= window)
        return ::testing::AssertionFailure()
               << "the program polled the two presses " << second - first << " polls apart, not within " << window;
    return ::testing::AssertionSuccess();
}

bool ProgramDriver::drag(int x0, int y0, int x1, int y1, int button)
{
    if (!focus_window() || !move_mouse(x0, y0)) return false;
    std::string b = std::to_string(button);
    InputPollRecord before, seen;
    read_input_polls(poll_file_, &before);
    if (!send_paused("mousedown " + b) || !wait_for_record(press_polled, before, &seen)) return false;
    for (int i = 1; i <= 4; i++)
        if (!move_mouse(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4)) return false;
    return send_paused("mouseup " + b) && wait_for_record(all_polled_up, before, &seen);
}

std::string ProgramDriver::screenshot(const std::string &name) { return screenshot_to(artefacts_folder() + name); }

// Tests run side by side (a program whole beside its tests one by one)
// share the artefacts folder and its names: each shot is taken to a file of
// this process's own and renamed into place whole, so that no run reads or
// keeps a shot another run was writing.
static std::string own_shot_path(const std::string &path) { return path + "." + std::to_string(getpid()) + ".png"; }

bool ProgramDriver::shoot(const std::string &own)
{
    std::remove(own.c_str());
    if (system((command_display() + "import -window root '" + own + "'").c_str()) == 0) return true;
    std::remove(own.c_str());
    return false;
}

static bool put_in_place(const std::string &own, const std::string &path)
{
    if (rename(own.c_str(), path.c_str()) == 0) return true;
    std::remove(own.c_str());
    return false;
}

std::string ProgramDriver::screenshot_to(const std::string &path)
{
    std::string own = own_shot_path(path);
    if (!shoot(own) || !put_in_place(own, path)) return "";
    return path;
}

bool ProgramDriver::window_box(int *x, int *y, int *width, int *height)
{
    if (window_ == 0) return false;
    std::string text =
        read_command_output(command_display() + "xdotool getwindowgeometry --shell " + std::to_string(window_));
    size_t at_x = text.find("\nX="), at_y = text.find("\nY=");
    if (at_x == std::string::npos || at_y == std::string::npos) return false;
    *x = atoi(text.c_str() + at_x + 3);
    *y = atoi(text.c_str() + at_y + 3);
    return window_size(command_display(), window_, width, height);
}

int ProgramDriver::wait_for_end(int seconds)
{
    if (pid_ <= 0) return status_;
    int status = wait_for_exit(&pid_, seconds, &status_);
    return status;
}

int ProgramDriver::end(int seconds)
{
    if (!running()) return status_;
    if (pid_ > 0) kill(pid_, SIGTERM);
    return wait_for_end(seconds);
}

std::string read_png_rgb(const std::string &path, int *width, int *height)
{
    std::string size = read_command_output("identify -format '%w %h' '" + path + "'");
    if (sscanf(size.c_str(), "%d %d", width, height) != 2) return "";
    std::string pixels = read_command_output("convert '" + path + "' -depth 8 rgb:-");
    if (pixels.size() != (size_t)*width * *height * 3) return "";
    return pixels;
}

bool ProgramDriver::open_editor_menu(const std::string &project_file, std::string *why)
{
    std::string key = project_menu_key(project_file);
    auto fail = [&](const char *step) {
        *why = step;
        // A step fails in silence when the program is gone: how it ended says why.
        if (!running()) *why += " (the program had ended, wait status " + std::to_string(status_) + ")";
        return false;
    };
    if (key.empty()) return fail("no such project file");
    if (!wait_for_window(320, 240)) return fail("no project menu");
    if (!press_key(key)) return fail("the project's key");
    if (!press_key("2")) return fail("build mode 2, Parse, debug");
    if (!wait_for_log_text("Outputting AI node lookup tables...")) return fail("no loading");
    if (!wait_for_window(640, 480)) return fail("no game window");
    if (!press_key("2")) return fail("2 = EDITOR");
    wait_frames(30);
    return true;
}

std::string project_menu_key(const std::string &file)
{
    std::vector<std::string> names;
    DIR *folder = opendir(".");
    if (!folder) return "";
    while (dirent *entry = readdir(folder)) {
        std::string name = upper_text(entry->d_name);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".PRJ") == 0) names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    auto at = std::find(names.begin(), names.end(), upper_text(file));
    return at == names.end() ? "" : std::string(1, (char)('a' + (at - names.begin())));
}

int count_window_colour(const std::string &rgb, int width, int left, int top, int x0, int y0, int x1, int y1, int r,
                        int g, int b)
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

::testing::AssertionResult ProgramDriver::photograph_still(const std::string &name, WindowPicture *picture)
{
    if (!pause_program()) return ::testing::AssertionFailure() << "the program ended before " << name;
    ::testing::AssertionResult taken = photograph(name, picture);
    resume_program();
    return taken;
}

::testing::AssertionResult ProgramDriver::photograph_to(const std::string &path_wanted, WindowPicture *picture)
{
    // Read from this run's own file, before another run's shot can take its
    // name.
    std::string own = own_shot_path(path_wanted);
    if (!shoot(own)) return ::testing::AssertionFailure() << "the screenshot " << path_wanted << " failed";
    int w = 0, h = 0;
    bool placed = window_box(&picture->left, &picture->top, &w, &h);
    if (placed) picture->rgb = read_png_rgb(own, &picture->width, &picture->height);
    if (!put_in_place(own, path_wanted))
        return ::testing::AssertionFailure() << "the screenshot could not be kept as " << path_wanted;
    if (!placed) return ::testing::AssertionFailure() << "the window's place is unknown";
    if (picture->rgb.empty()) return ::testing::AssertionFailure() << path_wanted << " cannot be read";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramDriver::show_map_editor_panels(int x, int y)
{
    ::testing::AssertionResult clicked = double_click(x, y, 2, DOUBLE_CLICK_WINDOW);
    if (!clicked) return clicked;
    // The frame after the one that took the double click shows the panels.
    wait_frames(2);
    // A look of this driver's own: tests run side by side share the
    // artefacts folder.
    WindowPicture picture;
    std::string look = "/tmp/arcade_panels_" + std::to_string(getpid()) + ".png";
    ::testing::AssertionResult taken = photograph_to(look, &picture);
    std::remove(look.c_str());
    if (!taken) return taken;
    if (picture.count(384 + 40, 8, 384 + 216, 20, 255, 255, 255) > 30) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the panels did not show after a double click";
}

::testing::AssertionResult ProgramDriver::ends_cleanly(int seconds)
{
    int status = wait_for_end(seconds);
    std::string files = read_whole_file("logfile.txt") + read_whole_file("stderr.txt");
    if (status == -1) return ::testing::AssertionFailure() << "still running after " << seconds << " s\n" << files;
    if (!WIFEXITED(status))
        return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status) << "\n" << files;
    if (WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status) << "\n" << files;
    return ::testing::AssertionSuccess();
}
