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
// ARCADE_LEAVING_REPEAT runs each case so many times, and
// ARCADE_LEAVING_FIGURES names a file to which each case appends its line
// of figures (tools/leaving_stress.sh).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/core/run_log_check.h"
#include "tests/program/x_windows.h"
#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_run.h"

namespace {

enum Way { BY_SIGINT, BY_SIGTERM, BY_SIGHUP, BY_SIGQUIT, BY_CLOSE_REQUEST, BY_WINDOW_DESTROYED, BY_WINDOW_KILLED,
           BY_SERVER_KILLED };
const char *const WAY_NAMES[] = {"SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "CloseRequest", "WindowDestroyed",
                                 "WindowKilled", "ServerKilled"};
enum Moment { GAME_PLAYING, GAME_LOADING, GAME_BOX, EDITOR_PAINTED };
const char *const MOMENT_NAMES[] = {"GamePlaying", "GameLoading", "GameBox", "EditorPainted"};

std::string run_files()
{
    return read_whole_file("logfile.txt") + read_whole_file("stderr.txt");
}

// The files a shutdown saves, by name, read from the working folder.
typedef std::map<std::string, std::string> SavedFiles;

SavedFiles read_saved_files(Moment moment)
{
    SavedFiles files;
    std::vector<std::string> names;
    if (moment == EDITOR_PAINTED) {
        names = {"zentha/tilemaps/LEVEL.TXT", "zentha/tilemaps.dat", "zentha/tilesets.dat",
                 "zentha/editor_settings.txt", "zentha/cptf.txt", "zentha/prefabs.dat"};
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

bool wait_for_box(ProgramDriver &program)
{
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    while (seconds_now() < give_up && program.running()) {
        FILE *found = popen(("DISPLAY=" + program.display() +
                             " xdotool search --onlyvisible --name '^Message$' 2>/dev/null").c_str(), "r");
        char line[64] = "";
        bool shown = found && fgets(line, sizeof line, found) != nullptr;
        if (found) pclose(found);
        if (shown) return true;
        usleep(20000);
    }
    return false;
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

void take_way(ProgramDriver &program, Way way)
{
    std::string window = std::to_string(program.window());
    switch (way) {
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
    take_way(program, way);
    if (moment == GAME_LOADING) kill(program.pid(), SIGCONT);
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
        shutdown = {"CLOSING DOWN...", "Saving paths...",           "Saving tilemaps...", "Saving tilesets...",
                    "Saving editor settings...", "Saving Compiled prefabs...", "Destroying Scripts..."};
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
        ::testing::AssertionResult ended = program.press_key("Escape") ? program.ends_cleanly()
                                                                        : ::testing::AssertionFailure();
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
    const char *repeat_text = getenv("ARCADE_LEAVING_REPEAT");
    int repeat = repeat_text ? atoi(repeat_text) : 1;
    if (repeat < 1) repeat = 1;
    int saved = 0;
    double slowest = 0;
    for (int run = 0; run < repeat; run++) {
        RunOutcome outcome = run_case(test.moment, test.way, reference);
        EXPECT_TRUE(outcome.saved) << "run " << run << ": " << outcome.failure;
        if (outcome.saved) saved++;
        if (outcome.seconds > slowest) slowest = outcome.seconds;
    }
    if (const char *figures = getenv("ARCADE_LEAVING_FIGURES")) {
        FILE *file = fopen(figures, "a");
        if (file) {
            fprintf(file, "%-14s %-16s saved %2d of %2d, slowest end %.2f s\n", MOMENT_NAMES[test.moment],
                    WAY_NAMES[test.way], saved, repeat, slowest);
            fclose(file);
        }
    }
}

std::vector<LeavingCase> all_cases()
{
    std::vector<LeavingCase> cases;
    for (Moment moment : {GAME_PLAYING, GAME_LOADING, GAME_BOX, EDITOR_PAINTED})
        for (int way = BY_SIGINT; way <= BY_SERVER_KILLED; way++) cases.push_back({moment, (Way)way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingEveryWay, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<LeavingCase> &info) {
                             return std::string(MOMENT_NAMES[info.param.moment]) + "_" + WAY_NAMES[info.param.way];
                         });

}  // namespace
