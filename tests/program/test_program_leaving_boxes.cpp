// A run can be left at any moment, also when something is wrong: while its
// message boxes come one after another (a datafile cut short), once its
// window was destroyed from outside, and when its X server goes away. Each
// run has an X server of its own, with no window manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/run_log_check.h"
#include "tests/support/whole_run.h"
#include "tests/program/x_windows.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

const char *const BOX_TITLE = "Message";

// The normal shutdown, from its first step to its last.
const std::vector<std::string> SHUTDOWN_LINES = {"CLOSING DOWN...", "Destroying Scripts...", "\tOK!",
                                                 "Shutting down Allegro...", "\tOK!"};

// Watches the top-level windows of the test's own X server as they are
// mapped and destroyed, in the order the server made the changes.
struct ScreenWatch {
    Display *display = nullptr;

    explicit ScreenWatch(const std::string &name)
    {
        display = XOpenDisplay(name.c_str());
        if (display) XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    }
    ~ScreenWatch() { close(); }
    // Before the server goes: a connection it breaks would end the test.
    void close()
    {
        if (display) XCloseDisplay(display);
        display = nullptr;
    }

    // The next box mapped, once it has the keyboard; 0 when the program
    // ended first.
    Window next_box(pid_t pid)
    {
        Window box = 0;
        for (int i = 0; i < 120 * 100 && !box; i++) {
            while (!box && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapNotify && x_window_title(display, event.xmap.window) == BOX_TITLE)
                    box = event.xmap.window;
            }
            if (!box) {
                if (has_ended(pid)) return 0;
                usleep(10000);
            }
        }
        // The box takes the keyboard itself; a key sent before would go to
        // the window under the pointer.
        for (int i = 0; box && i < 120 * 100; i++) {
            Window focus = 0;
            int revert;
            XGetInputFocus(display, &focus, &revert);
            if (focus == box) return box;
            if (has_ended(pid)) return 0;
            usleep(10000);
        }
        return 0;
    }

    // Waits until the window is unmapped or destroyed.
    bool wait_gone(Window window, pid_t pid)
    {
        for (int i = 0; i < 120 * 100; i++) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == UnmapNotify && event.xunmap.window == window) return true;
                if (event.type == DestroyNotify && event.xdestroywindow.window == window) return true;
            }
            if (has_ended(pid)) return true;
            usleep(10000);
        }
        return false;
    }

    // Mapped top-level windows of that title.
    int count_shown(const char *title)
    {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        int shown = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return -1;
        for (unsigned int i = 0; i < count; i++) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                x_window_title(display, children[i]) == title)
                shown++;
        }
        if (children) XFree(children);
        return shown;
    }
};

struct PollFile {
    std::string path = make_input_poll_file();
    ~PollFile() { std::remove(path.c_str()); }
};

std::string run_files(const TempFolder &folder)
{
    return folder.read_file("logfile.txt") + folder.read_file("stderr.txt");
}

bool has_xdotool() { return has_xvfb_and_xdotool(); }

// A run of the sample game in the working folder whose gfx.dat is cut
// short, its messages in real boxes, on an X server of its own that the
// test watches.
struct BoxedRun {
    PollFile polls;
    OwnDisplay own;
    std::unique_ptr<ScreenWatch> screen;
    pid_t pid = -1;

    ::testing::AssertionResult start()
    {
        ::testing::AssertionResult prepared = prepare_sample_project();
        if (!prepared) return prepared;
        if (truncate("zentha/gfx.dat", 1000000) != 0) return ::testing::AssertionFailure() << "gfx.dat not cut";
        own = start_own_display();
        if (own.name.empty()) return ::testing::AssertionFailure() << "Xvfb did not start";
        screen.reset(new ScreenWatch(own.name));
        if (!screen->display) return ::testing::AssertionFailure() << "no connection to " << own.name;
        pid = start_arcade(true, own.name.c_str(), polls.path, nullptr);
        return pid > 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no start";
    }
    ~BoxedRun()
    {
        wait_for_arcade(pid, 0);
        if (screen) screen->close();
        stop_own_display(own);
    }
};

// How a user asks to leave while a box is up.
enum QuitWay { QUIT_BY_SIGTERM, QUIT_BY_SIGINT, QUIT_BY_CLOSE_BUTTON };

// The first box closes by a key (or by the OK button when none is given);
// the quit request comes while the second is up.
struct QuitCase {
    const char *name;
    QuitWay way;
    const char *closing_key;
};

const QuitCase QUIT_CASES[] = {
    {"SIGTERM after Return", QUIT_BY_SIGTERM, "Return"},
    {"SIGINT after Escape", QUIT_BY_SIGINT, "Escape"},
    {"the game window's close button after Space", QUIT_BY_CLOSE_BUTTON, "space"},
    {"SIGTERM after the OK button", QUIT_BY_SIGTERM, nullptr},
};

// The boxes of a datafile cut short, shown for real: each closes with its
// key or its OK button and the next one comes; a quit request while one is
// up takes the box away and ends the run through the normal shutdown.
TEST(LeavingWithMessageBoxes, BoxesCloseByKeyOrButtonAndAQuitRequestEndsTheRunWhileOneIsUp)
{
    if (!has_xdotool()) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    for (const QuitCase &quit : QUIT_CASES) {
        SCOPED_TRACE(quit.name);
        TempFolder folder(true);
        BoxedRun run;
        ASSERT_TRUE(run.start());
        ScreenWatch &screen = *run.screen;
        OwnDisplay &own = run.own;
        pid_t &pid = run.pid;

        // The datafile's box, then one box per other kind of message: the
        // first closes by its key or button, and the next one comes.
        {
            const char *key = quit.closing_key;
            Window box = screen.next_box(pid);
            ASSERT_NE(0u, box) << "no box for the cut datafile\n" << run_files(folder);
            XWindowAttributes box_size;
            ASSERT_TRUE(XGetWindowAttributes(screen.display, box, &box_size));
            // The first message, whole: 73 characters of the fixed font.
            EXPECT_GE(box_size.width, 73 * 6) << "the box is narrower than its text";
            std::string shot = artefacts_folder() + "message_box_" + std::to_string(&quit - QUIT_CASES) + ".png";
            ToolRun picture = run_tool("DISPLAY=" + own.name + " import -window root '" + shot + "'");
            EXPECT_EQ(0, picture.status) << describe_tool_run(picture);
            if (key) {
                ASSERT_TRUE(run_xdotool(own.name, std::string("key ") + key));
            } else {
                // OK is the button at the middle of the box's foot.
                std::string at = std::to_string(box_size.width / 2) + " " + std::to_string(box_size.height - 24);
                ASSERT_TRUE(run_xdotool(own.name, "mousemove --window " + std::to_string(box) + " " + at + " click 1"));
            }
            EXPECT_TRUE(screen.wait_gone(box, pid)) << (key ? key : "OK") << " did not close the box";
        }

        Window box = screen.next_box(pid);
        ASSERT_NE(0u, box) << "no more boxes\n" << run_files(folder);
        if (quit.way == QUIT_BY_CLOSE_BUTTON) {
            Window game = find_close_target(screen.display, BOX_TITLE);
            ASSERT_NE(0u, game) << "no game window";
            send_close_request(screen.display, game);
        } else {
            kill(pid, quit.way == QUIT_BY_SIGTERM ? SIGTERM : SIGINT);
        }
        int status = wait_for_arcade(pid, 120);
        ASSERT_NE(-1, status) << "still running after the quit request\n" << run_files(folder);
        ASSERT_TRUE(WIFEXITED(status)) << run_files(folder);
        EXPECT_EQ(0, WEXITSTATUS(status));
        expect_log_lines_in_order(split_log_lines(folder.read_file("logfile.txt")), SHUTDOWN_LINES);
        EXPECT_EQ(0, screen.count_shown(BOX_TITLE)) << "a box outlived the run";
        screen.close();
        stop_own_display(own);
    }
}

// A box killed alone (xkill on it: its own connection breaks) is closed;
// the display is fine, and the run goes on to its next box.
TEST(LeavingWithMessageBoxes, AKilledBoxClosesAloneAndTheRunGoesOn)
{
    if (!has_xdotool()) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    TempFolder folder(true);
    BoxedRun run;
    ASSERT_TRUE(run.start());
    ScreenWatch &screen = *run.screen;
    OwnDisplay &own = run.own;
    pid_t &pid = run.pid;
    Window box = screen.next_box(pid);
    ASSERT_NE(0u, box) << run_files(folder);
    ASSERT_TRUE(run_xdotool(own.name, "windowkill " + std::to_string(box)));
    EXPECT_TRUE(screen.wait_gone(box, pid));
    Window next = screen.next_box(pid);
    EXPECT_NE(0u, next) << "the run did not go on after its box was killed\n" << run_files(folder);
    kill(pid, SIGTERM);
    int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
    ASSERT_NE(-1, status) << run_files(folder);
    ASSERT_TRUE(WIFEXITED(status)) << run_files(folder);
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(std::string::npos, folder.read_file("stderr.txt").find("went away")) << run_files(folder);
    expect_log_lines_in_order(split_log_lines(folder.read_file("logfile.txt")), SHUTDOWN_LINES);
    screen.close();
    stop_own_display(own);
}

// A game window destroyed from outside (xdotool windowclose) and an X
// server that goes away both end a run that is playing.
TEST(LeavingWithoutWindow, ADestroyedWindowOrALostDisplayEndsTheRun)
{
    if (!has_xdotool()) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    for (int lose_display = 0; lose_display < 2; lose_display++) {
        SCOPED_TRACE(lose_display ? "the X server went away" : "xdotool windowclose");
        std::remove("logfile.txt");
        OwnDisplay own = start_own_display();
        ASSERT_FALSE(own.name.empty()) << "Xvfb did not start";
        PollFile polls;
        pid_t pid = start_arcade(true, own.name.c_str(), polls.path, "stderr");
        ASSERT_GT(pid, 0);
        // Playing: the game has polled for a second's worth of frames.
        int ended;
        ASSERT_TRUE(wait_for_input_polls(polls.path, pid, 60, &ended)) << run_files(folder);
        Window game = 0;
        {
            ScreenWatch screen(own.name);
            game = find_close_target(screen.display);
        }
        ASSERT_NE(0u, game) << "no game window";
        if (lose_display) stop_own_display(own);
        else ASSERT_TRUE(run_xdotool(own.name, "windowclose " + std::to_string(game)));
        int status = wait_for_arcade(pid, 120);
        stop_own_display(own);
        ASSERT_NE(-1, status) << "still running\n" << run_files(folder);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << run_files(folder);
        std::vector<std::string> log = split_log_lines(folder.read_file("logfile.txt"));
        if (lose_display) {
            // Its shutdown is whole, without the platform's, which would
            // talk to the server.
            EXPECT_EQ(0, WEXITSTATUS(status)) << run_files(folder);
            EXPECT_NE(std::string::npos, folder.read_file("stderr.txt").find("went away")) << run_files(folder);
            expect_log_lines_in_order(log, {"CLOSING DOWN...", "Destroying Scripts...",
                                            "The X display is gone: the platform is not shut down."});
            expect_shutdown_step_ended(log, "Destroying Scripts...");
        } else {
            EXPECT_EQ(0, WEXITSTATUS(status)) << folder.read_file("stderr.txt");
            // The platform's own shutdown would ask the server about the
            // window that is gone; the run's own shutdown is whole.
            expect_log_lines_in_order(log, {"The window was destroyed: leaving.", "CLOSING DOWN...",
                                            "Destroying Scripts...", "\tOK!", "Removing frame counter...", "\tOK!",
                                            "The window is gone: the platform is not shut down."});
        }
    }
}

}  // namespace
