// Every way a run is ended from outside, in the game (playing, loading, a
// message box up) and in the editor (a map just painted), ends it through
// its normal shutdown, saving what that shutdown saves, with exit status 0.
// Files compared with those of a normal exit, per case:
//   - the editor: the painted map's "zentha/tilemaps/LEVEL.TXT",
//     "tilemaps.dat", "tilesets.dat", the tileset and path files,
//     "editor_settings.txt", "cptf.txt" and "prefabs.dat" (the editor left
//     by its own keys, Escape twice, after the same painting);
//   - the game (playing, loading, a box up): "zentha/interaction_table.txt",
//     its only save; the reference is the same run left with SIGINT at
//     the same moment, the way of the established shutdown. While loading,
//     the log also shows the loading cut short, and the game never polled.
// And a message box destroyed or killed by another client, at each moment
// a box can come (before the game window exists, while loading, while
// playing, in the editor), closes that box alone: the run goes on, and is
// then left with exit status 0, no X error having ended it.
// ARCADE_LEAVING_REPEAT runs each case so many times, and
// ARCADE_LEAVING_FIGURES names a file to which each case appends its line
// of figures (tools/leaving_stress.sh).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/core/run_log_check.h"
#include "tests/program/x_windows.h"
#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_run.h"

namespace {

// BY_SIGNALS_IN_SHUTDOWN: the run's own way out (Escape twice in the
// editor, SIGINT in the game), then SIGTERM, SIGINT, SIGQUIT and SIGHUP in
// turn, without a pause, until the process has ended: a quit that saved
// everything still exits 0.
enum Way {
    BY_SIGINT,
    BY_SIGTERM,
    BY_SIGHUP,
    BY_SIGQUIT,
    BY_CLOSE_REQUEST,
    BY_WINDOW_DESTROYED,
    BY_WINDOW_KILLED,
    BY_SERVER_KILLED,
    BY_SIGNALS_IN_SHUTDOWN
};
const char *const WAY_NAMES[] = {"SIGINT",          "SIGTERM",      "SIGHUP",       "SIGQUIT",          "CloseRequest",
                                 "WindowDestroyed", "WindowKilled", "ServerKilled", "SignalsInShutdown"};
enum Moment { GAME_PLAYING, GAME_LOADING, GAME_BOX, EDITOR_PAINTED };
const char *const MOMENT_NAMES[] = {"GamePlaying", "GameLoading", "GameBox", "EditorPainted"};

std::string run_files() { return read_whole_file("logfile.txt") + read_whole_file("stderr.txt"); }

// The files a shutdown saves, by name, read from the working folder.
typedef std::map<std::string, std::string> SavedFiles;

SavedFiles read_saved_files(Moment moment)
{
    SavedFiles files;
    std::vector<std::string> names;
    if (moment == EDITOR_PAINTED) {
        names = {"zentha/tilemaps/LEVEL.TXT",  "zentha/tilemaps.dat", "zentha/tilesets.dat",
                 "zentha/editor_settings.txt", "zentha/cptf.txt",     "zentha/prefabs.dat"};
        for (const char *folder : {"zentha/tilesets", "zentha/paths"}) {
            FILE *list = popen(("ls " + std::string(folder) + " 2>/dev/null").c_str(), "r");
            char line[512];
            while (list && fgets(line, sizeof line, list)) {
                std::string name = line;
                if (!name.empty() && name.back() == '\n') name.pop_back();
                names.push_back(std::string(folder) + "/" + name);
            }
            if (list) pclose(list);
        }
    } else {
        names = {"zentha/interaction_table.txt"};
    }
    for (const std::string &name : names) files[name] = read_whole_file(name);
    return files;
}

// The game's save is removed first, so that the one compared is this run's.
// The runs of each case (ARCADE_LEAVING_REPEAT, at least one).
int leaving_repeat()
{
    const char *repeat_text = getenv("ARCADE_LEAVING_REPEAT");
    int repeat = repeat_text ? atoi(repeat_text) : 1;
    return repeat < 1 ? 1 : repeat;
}

// A case's line of figures, appended to the file ARCADE_LEAVING_FIGURES
// names; the moment's column is width characters wide.
void write_leaving_figures(int width, const char *moment, const char *way, const char *what, int good, int repeat,
                           double slowest)
{
    const char *figures = getenv("ARCADE_LEAVING_FIGURES");
    if (!figures) return;
    FILE *file = fopen(figures, "a");
    if (!file) return;
    fprintf(file, "%-*s %-16s %s %2d of %2d, slowest end %.2f s\n", width, moment, way, what, good, repeat, slowest);
    fclose(file);
}

void remove_saved_files(Moment moment)
{
    if (moment == EDITOR_PAINTED) return;
    for (const auto &file : read_saved_files(moment)) std::remove(file.first.c_str());
}

// Cells of the LEVEL map painted with tile 1 (empty ones in the first screen).
const int PAINTED_CELLS[][2] = {{10, 4}, {15, 7}, {20, 10}, {25, 13}};

::testing::AssertionResult paint_level_map(ProgramDriver &program)
{
    std::string why;
    if (!program.open_editor_menu("zentha.prj", &why)) return ::testing::AssertionFailure() << why;
    if (!program.click(40, 76)) return ::testing::AssertionFailure() << "the LEVEL row";
    program.wait_frames(20);
    if (!program.press_key("F3") || !program.press_key("w")) return ::testing::AssertionFailure() << "F3, w";
    program.wait_frames(5);
    for (const auto &cell : PAINTED_CELLS)
        if (!program.click(cell[0] * 16 + 8, cell[1] * 16 + 8)) return ::testing::AssertionFailure() << "a cell";
    program.wait_frames(10);
    return ::testing::AssertionSuccess();
}

// The message box shown on the driver's display now, or 0.
unsigned long find_box(ProgramDriver &program)
{
    FILE *found = popen(
        ("DISPLAY=" + program.display() + " xdotool search --onlyvisible --name '^Message$' 2>/dev/null").c_str(), "r");
    char line[64] = "";
    bool shown = found && fgets(line, sizeof line, found) != nullptr;
    if (found) pclose(found);
    return shown ? strtoul(line, nullptr, 10) : 0;
}

// The message box shown on the driver's display, once there is one; 0 when
// the program ended (or hung) first.
unsigned long wait_for_box(ProgramDriver &program)
{
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    while (seconds_now() < give_up && program.running()) {
        if (unsigned long box = find_box(program)) return box;
        usleep(20000);
    }
    return 0;
}

// Maps of top-level windows on the driver's display.
bool wait_for_map(Display *display, int width, pid_t pid)
{
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    while (seconds_now() < give_up && !has_ended(pid)) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XWindowAttributes attributes;
            if (event.type == MapNotify && XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                attributes.width == width)
                return true;
        }
        usleep(200);
    }
    return false;
}

// Starts the program; for the loading moment it is stopped the moment its
// window is mapped.
bool start_case(ProgramDriver &program, Moment moment)
{
    if (moment != GAME_LOADING) return program.start();
    if (!program.open_display()) return false;
    Display *display = (Display *)program.x_connection();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    if (!program.start() || !wait_for_map(display, 640, program.pid())) return false;
    return kill(program.pid(), SIGSTOP) == 0;
}

// Brings the run to the moment; false with why when it did not get there.
bool reach_moment(ProgramDriver &program, Moment moment, std::string *why)
{
    switch (moment) {
    case GAME_PLAYING:
        if (!program.wait_for_window(640, 480)) return *why = "no game window", false;
        program.wait_frames(30);
        return program.running() || (*why = "the game ended", false);
    case GAME_LOADING:
        // Stopped (start_case) as soon as its window was mapped, well
        // before the loading ends; the way is taken while the run stands
        // still.
        if (!program.wait_for_window(640, 480)) return *why = "no game window", false;
        return true;
    case GAME_BOX:
        if (!wait_for_box(program)) return *why = "no box", false;
        return program.wait_for_window(640, 480) || (*why = "no game window", false);
    case EDITOR_PAINTED: {
        ::testing::AssertionResult painted = paint_level_map(program);
        if (!painted) *why = painted.message();
        return painted;
    }
    }
    return false;
}

// Signals, one after another, until the program has ended.
void send_signals_until_the_end(ProgramDriver &program)
{
    const int signals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP};
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    for (int sent = 0; !has_ended(program.pid()) && seconds_now() < give_up; sent++) {
        kill(program.pid(), signals[sent % 4]);
        usleep(200);
    }
}

void take_way(ProgramDriver &program, Moment moment, Way way)
{
    std::string window = std::to_string(program.window());
    switch (way) {
    case BY_SIGNALS_IN_SHUTDOWN:
        if (moment != EDITOR_PAINTED) {
            kill(program.pid(), SIGINT);
        } else if (program.press_key("Escape")) {
            program.wait_frames(20);
            program.press_key("Escape");
        }
        break;
    case BY_SIGINT: kill(program.pid(), SIGINT); break;
    case BY_SIGTERM: kill(program.pid(), SIGTERM); break;
    case BY_SIGHUP: kill(program.pid(), SIGHUP); break;
    case BY_SIGQUIT: kill(program.pid(), SIGQUIT); break;
    case BY_CLOSE_REQUEST: {
        Display *display = (Display *)program.x_connection();
        send_close_request(display, (Window)program.window());
        break;
    }
    case BY_WINDOW_DESTROYED: run_xdotool(program.display(), "windowclose " + window); break;
    case BY_WINDOW_KILLED: run_xdotool(program.display(), "windowkill " + window); break;
    case BY_SERVER_KILLED: program.stop_display(); break;
    }
}

struct RunOutcome {
    bool ended_cleanly = false;
    bool saved = false;
    double seconds = 0;
    std::string failure;
    SavedFiles files;
};

RunOutcome run_case(Moment moment, Way way, const SavedFiles *reference)
{
    RunOutcome outcome;
    TempFolder folder(true);
    if (moment != EDITOR_PAINTED) {
        ::testing::AssertionResult prepared = prepare_sample_project();
        if (!prepared) return outcome.failure = prepared.message(), outcome;
        if (moment == GAME_BOX) truncate("zentha/gfx.dat", 1000000);
        remove_saved_files(moment);
    }
    ProgramDriver program(moment != EDITOR_PAINTED);
    if (moment == GAME_BOX) program.show_real_boxes();
    if (!start_case(program, moment)) return outcome.failure = "no start\n" + run_files(), outcome;
    std::string why;
    if (!reach_moment(program, moment, &why)) return outcome.failure = why + "\n" + run_files(), outcome;
    double before = seconds_now();
    take_way(program, moment, way);
    if (moment == GAME_LOADING) kill(program.pid(), SIGCONT);
    if (way == BY_SIGNALS_IN_SHUTDOWN) send_signals_until_the_end(program);
    int status = program.wait_for_end(HUNG_PROGRAM_SECONDS);
    outcome.seconds = seconds_now() - before;
    std::string files = run_files();
    if (status == -1) return outcome.failure = "still running\n" + files, outcome;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return outcome.failure = "status " + std::to_string(status) + "\n" + files, outcome;
    if (files.find("did not end after") != std::string::npos)
        return outcome.failure = "ended by the last guard\n" + files, outcome;
    outcome.ended_cleanly = true;
    std::vector<std::string> log = split_log_lines(read_whole_file("logfile.txt"));
    std::vector<std::string> shutdown = {"CLOSING DOWN...", "Destroying Scripts..."};
    if (moment == EDITOR_PAINTED)
        shutdown = {"CLOSING DOWN...",      "Saving paths...",           "Saving tilemaps...",
                    "Saving tilesets...",   "Saving editor settings...", "Saving Compiled prefabs...",
                    "Destroying Scripts..."};
    std::string order_failure;
    size_t at = 0;
    for (const std::string &line : shutdown) {
        while (at < log.size() && log[at] != line) at++;
        if (at == log.size()) order_failure += "no line '" + line + "' in its place\n";
    }
    while (at < log.size() && !is_shutdown_step_end(log[at])) at++;
    if (at == log.size()) order_failure += "the shutdown's last step did not end\n";
    if (moment == GAME_LOADING) {
        if (read_whole_file("logfile.txt").find("Left while loading.") == std::string::npos)
            order_failure += "the loading was not cut short\n";
        if (program.input_polls() != -1) order_failure += "the game polled its input\n";
    }
    if (!order_failure.empty()) return outcome.failure = order_failure + files, outcome;
    outcome.files = read_saved_files(moment);
    if (reference)
        for (const auto &file : *reference)
            if (outcome.files[file.first] != file.second)
                return outcome.failure = file.first + " differs from a normal exit's", outcome;
    outcome.saved = true;
    return outcome;
}

// The files of a normal exit: the editor left by its keys, the game by
// SIGINT at the same moment. Empty when that run failed (why in *failure).
const SavedFiles &normal_exit_files(Moment moment, std::string *failure)
{
    static std::map<int, SavedFiles> cache;
    auto found = cache.find(moment);
    if (found != cache.end()) return found->second;
    SavedFiles &files = cache[moment];
    if (moment != EDITOR_PAINTED) {
        RunOutcome outcome = run_case(moment, BY_SIGINT, nullptr);
        if (outcome.saved) files = outcome.files;
        *failure = outcome.failure;
        return files;
    }
    TempFolder folder(true);
    ProgramDriver program;
    ::testing::AssertionResult painted = program.start() ? paint_level_map(program) : ::testing::AssertionFailure();
    if (painted && program.press_key("Escape")) {
        program.wait_frames(20);
        ::testing::AssertionResult ended =
            program.press_key("Escape") ? program.ends_cleanly() : ::testing::AssertionFailure();
        if (ended) files = read_saved_files(EDITOR_PAINTED);
        *failure = ended.message();
    } else {
        *failure = painted.message() + run_files();
    }
    return files;
}

struct LeavingCase {
    Moment moment;
    Way way;
};

class LeavingEveryWay : public ::testing::TestWithParam<LeavingCase> {};

TEST_P(LeavingEveryWay, EndsThroughTheShutdownAndSavesAsANormalExit)
{
    if (!has_xvfb_and_xdotool()) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    const LeavingCase test = GetParam();
    std::string failure;
    const SavedFiles *reference = &normal_exit_files(test.moment, &failure);
    ASSERT_FALSE(reference->empty()) << "no normal exit to compare with: " << failure;
    for (const auto &file : *reference) ASSERT_FALSE(file.second.empty()) << file.first << " of the normal exit";
    int repeat = leaving_repeat();
    int saved = 0;
    double slowest = 0;
    for (int run = 0; run < repeat; run++) {
        RunOutcome outcome = run_case(test.moment, test.way, reference);
        EXPECT_TRUE(outcome.saved) << "run " << run << ": " << outcome.failure;
        if (outcome.saved) saved++;
        if (outcome.seconds > slowest) slowest = outcome.seconds;
    }
    write_leaving_figures(14, MOMENT_NAMES[test.moment], WAY_NAMES[test.way], "saved", saved, repeat, slowest);
}

std::vector<LeavingCase> all_cases()
{
    std::vector<LeavingCase> cases;
    for (Moment moment : {GAME_PLAYING, GAME_LOADING, GAME_BOX, EDITOR_PAINTED})
        for (int way = BY_SIGINT; way <= BY_SIGNALS_IN_SHUTDOWN; way++) cases.push_back({moment, (Way)way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingEveryWay, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<LeavingCase> &info) {
                             return std::string(MOMENT_NAMES[info.param.moment]) + "_" + WAY_NAMES[info.param.way];
                         });

// --- a message box gone -------------------------------------------------------

enum BoxMoment { BOX_BEFORE_WINDOW, BOX_LOADING, BOX_PLAYING, BOX_EDITOR };
const char *const BOX_MOMENT_NAMES[] = {"BoxBeforeWindow", "BoxLoading", "BoxPlaying", "BoxEditor"};
enum BoxWay { BOX_DESTROYED, BOX_KILLED };
const char *const BOX_WAY_NAMES[] = {"Destroyed", "Killed"};

// A map file refused at load (too big), first in the editor menu's list.
const char REFUSED_MAP[] = "#DEFAULT TILE SET = ROCKS\n#MAP WIDTH = 100000\n#MAP HEIGHT = 100000\n#MAP LAYERS = 100\n";

// Makes the working folder show one box at the moment: a line of
// "config.txt" too long (read before the window opens), a cut "sfx.dat"
// (opened once the window is up, while loading), a script that closes
// "config.txt" unopened in the game's first frame, or a refused map that
// is clicked in the editor menu.
::testing::AssertionResult make_box_come(const TempFolder &folder, BoxMoment moment)
{
    switch (moment) {
    case BOX_BEFORE_WINDOW:
        folder.write_file("zentha/config.txt",
                          "#" + std::string(600, 'X') + "\n" + folder.read_file("zentha/config.txt"));
        break;
    case BOX_LOADING: {
        ::testing::AssertionResult prepared = prepare_sample_project();
        if (prepared && truncate("zentha/sfx.dat", 1000) != 0)
            return ::testing::AssertionFailure() << "sfx.dat not cut";
        return prepared;
    }
    case BOX_PLAYING:
        folder.write_file("zentha/scripts/STARTUP.TXT",
                          "CLOSE_CONFIG\n" + folder.read_file("zentha/scripts/STARTUP.TXT"));
        break;
    case BOX_EDITOR: folder.write_file("zentha/tilemaps/AAA.TXT", REFUSED_MAP); return ::testing::AssertionSuccess();
    }
    return prepare_sample_project();
}

// Brings the run to the box of the moment: its window, or 0 with why.
unsigned long reach_box(ProgramDriver &program, BoxMoment moment, std::string *why)
{
    if (moment != BOX_EDITOR) {
        unsigned long box = wait_for_box(program);
        if (!box) *why = "no box";
        return box;
    }
    // The refused map's own box at load closes as a user closes it.
    if (!program.wait_for_window(320, 240)) return *why = "no project menu", 0;
    // The build mode's key is not one the driver waits on either: the
    // run's next poll comes after the box. It is held until the log shows
    // the mode taken.
    if (!program.press_key(project_menu_key("zentha.prj")) || !program.focus_window() ||
        !run_xdotool(program.display(), "keydown 2"))
        return *why = "the menus' keys", 0;
    bool taken = program.wait_for_log_text("Parsing scripts...");
    run_xdotool(program.display(), "keyup 2");
    if (!taken) return *why = "build mode 2 not taken", 0;
    // The boxes of the loading (the refused map's) close as a user closes
    // them, until the loading is done.
    int load_boxes = 0;
    for (double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
         read_whole_file("logfile.txt").find("Outputting AI node lookup tables...") == std::string::npos;
         usleep(20000)) {
        if (seconds_now() > give_up || !program.running()) return *why = "no loading", 0;
        if (unsigned long box = find_box(program)) {
            send_close_request((Display *)program.x_connection(), (Window)box);
            load_boxes++;
            while (find_box(program) == box && program.running() && seconds_now() < give_up) usleep(20000);
        }
    }
    if (load_boxes == 0) return *why = "no box for the refused map", 0;
    // One box more may come with the last step.
    program.wait_frames(1);
    for (unsigned long box; (box = find_box(program)) != 0 && program.running();) {
        send_close_request((Display *)program.x_connection(), (Window)box);
        usleep(20000);
    }
    if (!program.wait_for_window(640, 480)) return *why = "no game window", 0;
    if (!program.press_key("2")) return *why = "2 = EDITOR", 0;
    program.wait_frames(30);
    // The press's box holds the run before it polls the button's release,
    // so the press is not one the driver waits on; the button is let go
    // once the box is gone.
    if (!program.move_mouse(40, 76) || !run_xdotool(program.display(), "mousedown 1"))
        return *why = "the refused map's row", 0;
    unsigned long box = wait_for_box(program);
    if (!box) *why = "no box for the refused map in the editor menu";
    return box;
}

struct BoxOutcome {
    bool went_on = false;
    double seconds = 0;
    std::string failure;
};

BoxOutcome run_box_case(BoxMoment moment, BoxWay way)
{
    BoxOutcome outcome;
    TempFolder folder(true);
    ::testing::AssertionResult made = make_box_come(folder, moment);
    if (!made) return outcome.failure = made.message(), outcome;
    ProgramDriver program(moment != BOX_EDITOR);
    program.show_real_boxes();
    if (!program.start()) return outcome.failure = "no start\n" + run_files(), outcome;
    std::string why;
    unsigned long box = reach_box(program, moment, &why);
    if (!box) return outcome.failure = why + "\n" + run_files(), outcome;
    run_xdotool(program.display(),
                std::string(way == BOX_DESTROYED ? "windowclose " : "windowkill ") + std::to_string(box));
    if (moment == BOX_EDITOR) run_xdotool(program.display(), "mouseup 1");
    // The run goes on: the game (its window opened by now) or the editor
    // polls its input for half a second more.
    if (moment != BOX_EDITOR && !program.wait_for_window(640, 480))
        return outcome.failure = "no game window after the box\n" + run_files(), outcome;
    program.wait_frames(30);
    if (!program.running()) return outcome.failure = "the run ended with its box\n" + run_files(), outcome;
    double before = seconds_now();
    if (moment == BOX_EDITOR) program.press_key("Escape");
    else kill(program.pid(), SIGINT);
    int status = program.wait_for_end(HUNG_PROGRAM_SECONDS);
    outcome.seconds = seconds_now() - before;
    std::string files = run_files();
    if (status == -1) return outcome.failure = "still running\n" + files, outcome;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return outcome.failure = "status " + std::to_string(status) + "\n" + files, outcome;
    if (files.find("X Error") != std::string::npos) return outcome.failure = "an X error\n" + files, outcome;
    std::vector<std::string> log = split_log_lines(read_whole_file("logfile.txt"));
    size_t at = 0;
    while (at < log.size() && log[at] != "Shutting down Allegro...") at++;
    if (at + 1 >= log.size() || !is_shutdown_step_end(log[at + 1]))
        return outcome.failure = "the shutdown did not end\n" + files, outcome;
    outcome.went_on = true;
    return outcome;
}

struct BoxCase {
    BoxMoment moment;
    BoxWay way;
};

class MessageBoxGone : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxGone, ClosesTheBoxAloneAndTheRunGoesOn)
{
    if (!has_xvfb_and_xdotool()) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    const BoxCase test = GetParam();
    int repeat = leaving_repeat();
    int went_on = 0;
    double slowest = 0;
    for (int run = 0; run < repeat; run++) {
        BoxOutcome outcome = run_box_case(test.moment, test.way);
        EXPECT_TRUE(outcome.went_on) << "run " << run << ": " << outcome.failure;
        if (outcome.went_on) went_on++;
        if (outcome.seconds > slowest) slowest = outcome.seconds;
    }
    write_leaving_figures(15, BOX_MOMENT_NAMES[test.moment], BOX_WAY_NAMES[test.way], "went on", went_on, repeat,
                          slowest);
}

std::vector<BoxCase> all_box_cases()
{
    std::vector<BoxCase> cases;
    for (BoxMoment moment : {BOX_BEFORE_WINDOW, BOX_LOADING, BOX_PLAYING, BOX_EDITOR})
        for (BoxWay way : {BOX_DESTROYED, BOX_KILLED}) cases.push_back({moment, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxGone, ::testing::ValuesIn(all_box_cases()),
                         [](const ::testing::TestParamInfo<BoxCase> &info) {
                             return std::string(BOX_MOMENT_NAMES[info.param.moment]) + "_" +
                                    BOX_WAY_NAMES[info.param.way];
                         });

}  // namespace
