// A file the game reads back and saves over itself (a hiscore table, a save
// game, a demo) that is there but cannot be read is told once with its
// cause, loads as a missing file does, and is never saved over in that run:
// a save would replace it with less than it holds.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/demos.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/state_files.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/hiscores.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"

namespace {

struct StateKind {
    const char *file;   // in the project folder
    const char *shown;  // how the messages begin
    const char *loader;
    const char *saver;
    // What the load changes: the script's result, the flag SOUND_ON or the
    // demo's frame count; before the load and after one of a file that
    // could not be read, and after one of the file the saver wrote.
    int (*loaded)();
    int not_loaded;
    int whole;
};

int script_entity = -1;  // the entity of the last script run

int flag(const char *name) { return flag_values[get_parameter_value("FLAG", name)]; }
int load_result() { return entity_table[script_entity].slots[get_parameter_value("VARIABLE", "TEMP_A")]; }
int sound_on() { return flag("SOUND_ON"); }
int demo_frames() { return demo_slots[0].frame_count; }

const StateKind STATE_KINDS[] = {
    {"scores.txt", "Hiscore table file 'interp/scores.txt'", "HISCORE_LOADER", "HISCORE_SAVER", load_result, 0, 1},
    {"SLOT_ONE.SAV", "Save game file 'interp/SLOT_ONE.SAV'", "GAME_LOADER", "GAME_SAVER", sound_on, -1, 1},
    {"last_game.dem", "Demo file 'interp/last_game.dem'", "DEMO_LOADER", "DEMO_SAVER", demo_frames, 0, 3},
};

struct Unreadable {
    const char *kind;
    const char *cause;  // as the messages name it
};
const Unreadable UNREADABLE_KINDS[] = {
    {"file denied", "permission denied"},
    {"folder", "is a folder"},
};

class UnreadableStateFiles : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        folder.write_file("interp/textfiles/GAME.TXT", "SCORE_FILE scores.txt\n"
                                                       "SAVE_SLOT slot_one\n"
                                                       "DEMO_NAME last_game\n"
                                                       "ESCAPING_SCORES ../eschs.txt\n"
                                                       "ESCAPING_SAVE ../escsave\n"
                                                       "ESCAPING_DEMO ../escdemo\n");
        compile_test_scripts(folder,
                             {{"STARTUP", "END_FRAME\n"},
                              {"HISCORE_LOADER", "LET TEMP_A = 7\n"
                                                 "LET TEMP_A = LOAD_HISCORES SCORE_FILE\n"
                                                 "END_FRAME\n"},
                              {"HISCORE_SAVER", "CREATE_HISCORE_TABLE 1 2 4 3 0\n"
                                                "LET TEMP_A = INSERT_HISCORE_TEXT 1 50 SCORE_FILE\n"
                                                "SAVE_HISCORES 1 SCORE_FILE\n"
                                                "END_FRAME\n"},
                              {"GAME_LOADER", "LOAD_GAME SAVE_SLOT\nEND_FRAME\n"},
                              {"GAME_SAVER", "REQUEST_FLAG_SAVE SOUND_ON\nSAVE_GAME SAVE_SLOT\nEND_FRAME\n"},
                              {"DEMO_LOADER", "LOAD_DEMO 1 DEMO_NAME\nEND_FRAME\n"},
                              {"DEMO_SAVER", "SAVE_DEMO 1 DEMO_NAME\nEND_FRAME\n"},
                              // The same commands given what names no file of the project.
                              {"NO_TEXT_HISCORE_SAVER", "CREATE_HISCORE_TABLE 1 2 4 3 0\n"
                                                        "SAVE_HISCORES 1 99999\nEND_FRAME\n"},
                              {"NO_TEXT_HISCORE_LOADER", "LET TEMP_B = -1\nLET TEMP_A = 7\n"
                                                         "LET TEMP_A = LOAD_HISCORES TEMP_B\nEND_FRAME\n"},
                              {"NO_TEXT_GAME_SAVER", "REQUEST_FLAG_SAVE SOUND_ON\nSAVE_GAME 99999\nEND_FRAME\n"},
                              {"NO_TEXT_GAME_LOADER", "LET TEMP_B = -1\nLOAD_GAME TEMP_B\nEND_FRAME\n"},
                              {"NO_TEXT_DEMO_SAVER", "SAVE_DEMO 1 99999\nEND_FRAME\n"},
                              {"NO_TEXT_DEMO_LOADER", "LET TEMP_B = -1\nLOAD_DEMO 1 TEMP_B\nEND_FRAME\n"},
                              {"ESCAPING_HISCORE_SAVER", "CREATE_HISCORE_TABLE 1 2 4 3 0\n"
                                                         "SAVE_HISCORES 1 ESCAPING_SCORES\nEND_FRAME\n"},
                              {"ESCAPING_HISCORE_LOADER", "LET TEMP_A = 7\n"
                                                          "LET TEMP_A = LOAD_HISCORES ESCAPING_SCORES\n"
                                                          "END_FRAME\n"},
                              {"ESCAPING_GAME_SAVER", "REQUEST_FLAG_SAVE SOUND_ON\nSAVE_GAME ESCAPING_SAVE\n"
                                                      "END_FRAME\n"},
                              {"ESCAPING_GAME_LOADER", "LOAD_GAME ESCAPING_SAVE\nEND_FRAME\n"},
                              {"ESCAPING_DEMO_SAVER", "SAVE_DEMO 1 ESCAPING_DEMO\nEND_FRAME\n"},
                              {"ESCAPING_DEMO_LOADER", "LOAD_DEMO 1 ESCAPING_DEMO\nEND_FRAME\n"}});
        load_text_files();
        init_command_table();
        reset_entities_for_new_game();
        clear_recorded_messages();
        forget_shown_messages();
    }
    void TearDown() override
    {
        reset_runtime_state();
        reset_demo_slots();
        forget_unreadable_state_files();
        free_text_table();
        reset_config_file();
    }
    // The script in an entity of its own, the only one. A saver of a game saves
    // SOUND_ON at 1, and a loader starts with it at -1; a saver of a demo
    // has a recording of three frames to save, and a loader an empty slot.
    void run(const char *script)
    {
        reset_entities_for_new_game();
        destroy_hiscore_tables();
        reset_demo_slots();
        bool saver = strstr(script, "SAVER") != nullptr;
        flag_values[get_parameter_value("FLAG", "SOUND_ON")] = saver ? 1 : -1;
        if (strstr(script, "DEMO_SAVER")) {
            request_demo_recording(0);
            for (int step = 0; step < 4; step++) update_demo_slots();
            stop_demo_recording(0);
        }
        script_entity = create_boot_entity(script, 0, 0, 1, 2, 0);
        run_entity_script(script_entity, -1);
    }
    // What stands at the path, owner and mode included.
    std::string describe(const std::string &path)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return "nothing";
        std::string owner = " of user " + std::to_string(st.st_uid) + ", mode " + std::to_string(st.st_mode & 0777);
        if (S_ISDIR(st.st_mode)) return "folder" + owner + " holding " + folder.read_file(path + "/inside.txt");
        return "file" + owner + " holding " + folder.read_file(path);
    }
    // Runs the script as another user when the tests run as root, whom no
    // mode denies; the project folder is open to that user, so that nothing
    // but the program keeps a save from replacing the file.
    void run_as_other_user(const char *script)
    {
        clear_recorded_messages();
        bool as_other = geteuid() == 0;
        if (as_other) {
            ASSERT_EQ(0, chmod(folder.path().c_str(), 0755));
            ASSERT_EQ(0, chmod("interp", 0777));
            ASSERT_EQ(0, seteuid(65534));
        }
        run(script);
        if (as_other) {
            ASSERT_EQ(0, seteuid(0));
        }
    }
};

std::string messages_text()
{
    std::string text;
    for (const std::string &m : get_recorded_messages()) text += m + "\n";
    return text;
}

// The names in the project folder, to show that a refused save made none.
std::string list_folder(const char *path)
{
    std::string names;
    if (DIR *dir = opendir(path)) {
        while (dirent *entry = readdir(dir)) names += std::string(entry->d_name) + " ";
        closedir(dir);
    }
    return names;
}

TEST_F(UnreadableStateFiles, AreToldLoadNothingAndAreNeverSavedOver)
{
    for (const StateKind &state : STATE_KINDS) {
        for (const Unreadable &kind : UNREADABLE_KINDS) {
            SCOPED_TRACE(std::string(state.file) + " as a " + kind.kind);
            const std::string path = std::string("interp/") + state.file;
            // A whole file of its kind, as the game saved it, read back.
            ASSERT_EQ(0, system(("rm -rf '" + path + "'").c_str()));
            run(state.saver);
            std::string saved = folder.read_file(path);
            ASSERT_FALSE(saved.empty()) << messages_text();
            run(state.loader);
            EXPECT_EQ(state.whole, state.loaded());
            ASSERT_EQ("", messages_text());
            if (strcmp(kind.kind, "folder") == 0) {
                ASSERT_EQ(0, remove(path.c_str()));
                folder.write_file(path + "/inside.txt", saved);
            } else {
                ASSERT_EQ(0, chmod(path.c_str(), 0));
            }
            const std::string before = describe(path);
            const std::string names = list_folder("interp");

            run_as_other_user(state.loader);
            EXPECT_EQ(std::string(state.shown) + " cannot be read: " + kind.cause +
                          ". It was not loaded, and no save of this run will replace it.\n",
                      messages_text());
            EXPECT_EQ(state.not_loaded, state.loaded());

            run_as_other_user(state.saver);
            EXPECT_EQ(std::string(state.shown) + " was not saved: it could not be read (" + kind.cause +
                          "), so what it holds would be lost.\n",
                      messages_text());
            EXPECT_EQ(before, describe(path));
            EXPECT_EQ(names, list_folder("interp"));

            // Read whole again, or gone, the file is saved over as any other.
            if (strcmp(kind.kind, "folder") == 0) ASSERT_EQ(0, system(("rm -rf '" + path + "'").c_str()));
            else ASSERT_EQ(0, chmod(path.c_str(), 0644));
            run(state.loader);
            folder.write_file(path, "stale\n");
            clear_recorded_messages();
            run(state.saver);
            EXPECT_EQ("", messages_text());
            EXPECT_NE("stale\n", folder.read_file(path));
        }
    }
}

// While it lives, the kernel lets the first open of a file through, with
// its reads, and denies what follows: every later open, or, with reads,
// every read after the second open. So the check reads the file whole and
// the loader's own read fails, as a file that changed between them would.
class LaterReadsDenied {
public:
    LaterReadsDenied(const std::string &path, bool reads) : reads_(reads)
    {
        notices_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        unsigned long long events = FAN_OPEN_PERM | (reads ? FAN_ACCESS_PERM : 0);
        if (notices_ < 0 || fanotify_mark(notices_, FAN_MARK_ADD, events, AT_FDCWD, path.c_str()) != 0 ||
            pipe(stop_) != 0)
            return;
        answering_ = std::thread([this] { answer(); });
    }
    ~LaterReadsDenied()
    {
        if (answering_.joinable()) {
            EXPECT_EQ(1, write(stop_[1], "x", 1));
            answering_.join();
            close(stop_[0]);
            close(stop_[1]);
        }
        if (notices_ >= 0) close(notices_);
    }
    bool works() const { return answering_.joinable(); }

private:
    void answer()
    {
        int opens = 0;
        for (;;) {
            pollfd waits[2] = {{notices_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0 && errno == EINTR) continue;
            // Events first: an open waiting on its answer would never end.
            if (!(waits[0].revents & POLLIN)) return;
            alignas(fanotify_event_metadata) char events[4096];
            ssize_t got = read(notices_, events, sizeof events);
            for (auto *event = (fanotify_event_metadata *)events; FAN_EVENT_OK(event, got);
                 event = FAN_EVENT_NEXT(event, got)) {
                if (event->mask & FAN_OPEN_PERM) opens++;
                bool denied = event->mask & FAN_OPEN_PERM ? opens > 1 && !reads_ : opens > 1;
                fanotify_response response = {event->fd, (__u32)(denied ? FAN_DENY : FAN_ALLOW)};
                EXPECT_EQ((ssize_t)sizeof response, write(notices_, &response, sizeof response));
                close(event->fd);
            }
        }
    }
    bool reads_;
    int notices_ = -1;
    int stop_[2] = {-1, -1};
    std::thread answering_;
};

// A loader's own read that fails after the check read the file whole is
// kept as the check's failure is: no save of the run replaces the file.
TEST_F(UnreadableStateFiles, AFailedReadOfTheLoaderAfterTheCheckIsKept)
{
    for (const StateKind &state : STATE_KINDS) {
        for (bool reads : {false, true}) {
            SCOPED_TRACE(std::string(state.file) + (reads ? ", its reads denied" : ", its open denied"));
            const std::string path = std::string("interp/") + state.file;
            run(state.saver);
            const std::string saved = folder.read_file(path);
            clear_recorded_messages();
            {
                LaterReadsDenied denied(path, reads);
                if (!denied.works()) GTEST_SKIP() << "no file access notices here: " << strerror(errno);
                run(state.loader);
            }
            EXPECT_EQ(state.not_loaded, state.loaded());
            // A demo's reader takes a header it cannot read for a damaged one.
            bool damaged_demo = reads && strcmp(state.loader, "DEMO_LOADER") == 0;
            EXPECT_EQ(damaged_demo ? std::string(state.shown) + " is damaged: the demo was not loaded.\n" : "",
                      messages_text());
            clear_recorded_messages();
            run(state.saver);
            EXPECT_EQ(std::string(state.shown) +
                          " was not saved: it could not be read (permission denied), so what it holds would be lost.\n",
                      messages_text());
            EXPECT_EQ(saved, folder.read_file(path));
            forget_unreadable_state_files();
        }
    }
}

// The file is known by its name on disk, whatever case the game names it in.
TEST_F(UnreadableStateFiles, AFileNamedInAnotherCaseThanOnDiskIsRefused)
{
    for (const StateKind &state : STATE_KINDS) {
        SCOPED_TRACE(state.file);
        std::string on_disk = state.file;
        for (char &c : on_disk) c = (char)(isupper((unsigned char)c) ? tolower(c) : toupper(c));
        run(state.saver);
        ASSERT_EQ(0, rename((std::string("interp/") + state.file).c_str(), ("interp/" + on_disk).c_str()));
        ASSERT_EQ(0, chmod(("interp/" + on_disk).c_str(), 0));
        run_as_other_user(state.loader);
        std::string shown = state.shown;
        shown.replace(shown.find(state.file), on_disk.size(), on_disk);
        EXPECT_EQ(shown + " cannot be read: permission denied. It was not loaded, and no save of this run will "
                          "replace it.\n",
                  messages_text());
        run_as_other_user(state.saver);
        EXPECT_EQ(shown + " was not saved: it could not be read (permission denied), so what it holds would be lost.\n",
                  messages_text());
        ASSERT_EQ(0, remove(("interp/" + on_disk).c_str()));
    }
}

// A file a script names by a text is named by a text of the table and stays
// in the project folder: a number the table has no text for names no file
// (every such number would share "INVALID INDEX!"), and a name that leads
// out of the project is refused for each kind alike. Whole files of each
// kind stand where those names would lead: none is read, none replaced,
// nothing is made.
struct RefusedName {
    const char *script;
    int kind;  // in STATE_KINDS
    const char *message;
};
const RefusedName REFUSED_NAMES[] = {
    {"NO_TEXT_HISCORE_SAVER", 0, "Hiscore table text 99999 names no text: nothing was saved."},
    {"NO_TEXT_HISCORE_LOADER", 0, "Hiscore table text -1 names no text: nothing was loaded."},
    {"NO_TEXT_GAME_SAVER", 1, "Save game text 99999 names no text: nothing was saved."},
    {"NO_TEXT_GAME_LOADER", 1, "Save game text -1 names no text: nothing was loaded."},
    {"NO_TEXT_DEMO_SAVER", 2, "Demo text 99999 names no text: nothing was saved."},
    {"NO_TEXT_DEMO_LOADER", 2, "Demo text -1 names no text: nothing was loaded."},
    {"ESCAPING_HISCORE_SAVER", 0, "Hiscore file name '../eschs.txt' is not allowed!"},
    {"ESCAPING_HISCORE_LOADER", 0, "Hiscore file name '../eschs.txt' is not allowed!"},
    {"ESCAPING_GAME_SAVER", 1, "Save file name '../ESCSAVE.SAV' is not allowed!"},
    {"ESCAPING_GAME_LOADER", 1, "Save file name '../ESCSAVE.SAV' is not allowed!"},
    {"ESCAPING_DEMO_SAVER", 2, "Demo file name '../escdemo.dem' is not allowed!"},
    {"ESCAPING_DEMO_LOADER", 2, "Demo file name '../escdemo.dem' is not allowed!"},
};

TEST_F(UnreadableStateFiles, NamesOutsideTheTextsOrTheProjectWriteAndReadNothing)
{
    // Planted from whole files the savers wrote: a save's checksum and a
    // score's check code do not depend on the file's name.
    const char *planted[][2] = {
        {"interp/scores.txt", "interp/INVALID INDEX!"},        {"interp/scores.txt", "eschs.txt"},
        {"interp/SLOT_ONE.SAV", "interp/INVALID INDEX!.SAV"},  {"interp/SLOT_ONE.SAV", "ESCSAVE.SAV"},
        {"interp/last_game.dem", "interp/INVALID INDEX!.dem"}, {"interp/last_game.dem", "escdemo.dem"},
    };
    for (const StateKind &state : STATE_KINDS) run(state.saver);
    for (const auto &plant : planted) folder.write_file(plant[1], folder.read_file(plant[0]));
    ASSERT_EQ("", messages_text());
    auto snapshot = [&]() {
        std::string all = list_folder(".") + "\n" + list_folder("interp") + "\n";
        for (const auto &plant : planted) all += folder.read_file(plant[1]) + "\n";
        return all;
    };
    const std::string before = snapshot();
    for (const RefusedName &refused : REFUSED_NAMES) {
        SCOPED_TRACE(refused.script);
        const StateKind &state = STATE_KINDS[refused.kind];
        clear_recorded_messages();
        run(refused.script);
        EXPECT_EQ(std::string(refused.message) + "\n", messages_text());
        EXPECT_EQ(before, snapshot());
        // A refused demo save changes nothing: the recording is still there.
        bool saver = strstr(refused.script, "SAVER") != nullptr;
        if (!saver) {
            EXPECT_EQ(state.not_loaded, state.loaded());
        } else if (refused.kind == 2) {
            EXPECT_EQ(state.whole, state.loaded());
        }
    }
}

// The demos saved when a game ends or a fault stops it keep their names.
TEST_F(UnreadableStateFiles, DemosSavedAtAnEndAreWrittenUnderTheirStems)
{
    for (const char *stem : {"exited_game_no_error", "limbo_error", "last_entity_deleted_error", "empty_value_error"}) {
        reset_demo_slots();
        request_demo_recording(0);
        request_demo_recording(3);
        for (int step = 0; step < 4; step++) update_demo_slots();
        save_all_demos(stem);
        for (int player : {0, 3}) {
            std::string name = "interp/" + std::string(stem) + "_" + std::to_string(player) + ".dem";
            EXPECT_EQ((size_t)DEMO_HEADER_SIZE + 3 * DEMO_FRAME_SIZE, folder.read_file(name).size()) << name;
        }
    }
    EXPECT_EQ("", messages_text());
}

std::string damaged_hiscore_message(const std::string &fault)
{
    return "Hiscore table file 'interp/scores.txt' is damaged: " + fault +
           ". It was read as far as it goes, and its file is left as it is. This message is kept in logfile.txt of "
           "the working folder (build modes 1 and 2 write it).\n";
}

std::string replace_once(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    return at == std::string::npos ? "(no '" + from + "' in the file)" : text.replace(at, from.size(), to);
}

// A hiscore table the reading makes no table of is loaded as nothing, as
// the table's reading has it; a save would put a new table in place of all
// it held, so the file is named damaged (once: the box and the log) and
// kept, as a file that cannot be read is. A score edited by hand and an
// empty file keep that reading: the score loads as 0, and the file is saved
// over.
struct DamagedTable {
    const char *what;
    std::string (*damage)(const std::string &whole);
    const char *fault;  // "" for a file read as the table's reading has it
    int loaded;         // what LOAD_HISCORES gives
};
const DamagedTable DAMAGED_TABLES[] = {
    {"a key misspelt", [](const std::string &w) { return replace_once(w, "#HI-SCORE TABLE", "#HI-SCOREX TABLE"); },
     "a line holds no key of its head: mend its key, or remove the line (its line 1: '#HI-SCOREX TABLE SIZE = 2')", 0},
    {"a NUL byte in a key",
     [](const std::string &w) { return replace_once(w, "#HI-SCORE NAME", std::string("#HI-SCORE\0NAME", 14)); },
     "a line holds a NUL byte, and what follows the byte was not read: remove the byte, and mend what the line lost "
     "(its line 2: '#HI-SCORE')",
     0},
    {"a value missing", [](const std::string &w) { return replace_once(w, "UNIQUE ID = 1", "UNIQUE ID = "); },
     "its '#HI-SCORE UNIQUE ID' value '' is not a number: write the value as its field holds it (its line 5: "
     "'#HI-SCORE UNIQUE ID = ')",
     0},
    {"a key line lost",
     [](const std::string &w) {
         size_t at = w.find("#HI-SCORE TABLE TYPE");
         return w.substr(0, at) + w.substr(w.find('\n', at) + 1);
     },
     "its head has no '#HI-SCORE TABLE TYPE' line before its '#ENTRIES' line: add the line, with its value (its "
     "line 6: '#ENTRIES')",
     0},
    {"cut before #ENTRIES", [](const std::string &w) { return w.substr(0, w.find("#HI-SCORE TABLE TYPE")); },
     "it has no '#ENTRIES' line: it may be cut short; if it is whole, add '#ENTRIES' as its last line", 0},
    {"sizes the create refuses", [](const std::string &w) { return replace_once(w, "SIZE = 2", "SIZE = 0"); },
     "its '#HI-SCORE TABLE SIZE' value '0' is not a size from 1 to 1000: write the value as its field holds it (its "
     "line 1: '#HI-SCORE TABLE SIZE = 0')",
     0},
    {"no hiscore table at all", [](const std::string &) { return std::string("a letter\nto a friend\n"); },
     "it holds none of a hiscore table's keys ('#HI-SCORE TABLE SIZE', '#HI-SCORE UNIQUE ID', '#ENTRIES'...): it "
     "may not be a hiscore table",
     0},
    {"a score edited", [](const std::string &w) { return replace_once(w, "[50]", "[51]"); }, "", 1},
    {"an empty file", [](const std::string &) { return std::string(); }, "", 0},
};

TEST_F(UnreadableStateFiles, DamagedHiscoreTablesAreToldOnceAndKept)
{
    const std::string path = "interp/scores.txt";
    run("HISCORE_SAVER");
    const std::string whole = folder.read_file(path);
    for (const DamagedTable &table : DAMAGED_TABLES) {
        SCOPED_TRACE(table.what);
        const std::string damaged = table.damage(whole);
        folder.write_file(path, damaged);
        remove("logfile.txt");
        forget_unreadable_state_files();
        clear_recorded_messages();
        debug_mode = 1;  // the log is written
        run("HISCORE_LOADER");
        run("HISCORE_LOADER");
        debug_mode = 0;
        EXPECT_EQ(table.loaded, load_result());
        const std::string names = list_folder("interp");
        if (!table.fault[0]) {
            EXPECT_EQ("", messages_text());
            run("HISCORE_SAVER");
            EXPECT_EQ("", messages_text());
            EXPECT_NE(damaged, folder.read_file(path));
            continue;
        }
        const std::string message = damaged_hiscore_message(table.fault);
        EXPECT_EQ(message, messages_text());
        EXPECT_NE(std::string::npos, folder.read_file("logfile.txt").find(message)) << folder.read_file("logfile.txt");
        clear_recorded_messages();
        run("HISCORE_SAVER");
        EXPECT_EQ("Hiscore table file 'interp/scores.txt' was not saved: it could not be read (is damaged), so what it "
                  "holds would be lost.\n",
                  messages_text());
        EXPECT_EQ(damaged, folder.read_file(path));
        EXPECT_EQ(names, list_folder("interp"));
    }
}

// A config.txt that this run could not read is not written either: it
// would lose its lines, and a pipe there would hold the run for good. The
// read names the file; the commands that write it say what they say when
// the file could not be made. The pipe's other end is held open here, so
// that a write open of it would not wait, and what it wrote would show.
TEST_F(UnreadableStateFiles, ConfigThatCouldNotBeReadIsNotWritten)
{
    struct Unwritten {
        const char *kind;
        const char *cause;
    } const UNWRITTEN[] = {{"pipe", "is not a regular file"}, {"folder", "is a folder"}};
    for (const Unwritten &unwritten : UNWRITTEN) {
        SCOPED_TRACE(unwritten.kind);
        ASSERT_EQ(0, system("rm -rf interp/config.txt interp/config.txt.new"));
        int pipe_end = -1;
        if (strcmp(unwritten.kind, "pipe") == 0) {
            ASSERT_EQ(0, mkfifo("interp/config.txt", 0600));
            pipe_end = open("interp/config.txt", O_RDONLY | O_NONBLOCK);
            ASSERT_GE(pipe_end, 0);
        } else {
            folder.write_file("interp/config.txt/inside.txt", "#WINDOWED = FALSE\n");
        }
        const std::string names = list_folder("interp");
        clear_recorded_messages();
        reset_config_file();
        load_config();
        open_config_file();
        EXPECT_EQ(nullptr, config_file);
        write_config_line("#WINDOWED = TRUE");
        close_config_file();
        EXPECT_EQ("'interp/config.txt' cannot be read: " + std::string(unwritten.cause) +
                      ".\nTrying to write to 'config.txt' before opening it.\n"
                      "Trying to close 'config.txt' without opening it.\n",
                  messages_text());
        EXPECT_EQ(names, list_folder("interp"));
        if (pipe_end >= 0) {
            char got[64];
            EXPECT_LE(read(pipe_end, got, sizeof got), 0) << "written into the pipe";
            close(pipe_end);
            struct stat st;
            EXPECT_TRUE(lstat("interp/config.txt", &st) == 0 && S_ISFIFO(st.st_mode));
        } else {
            EXPECT_EQ("#WINDOWED = FALSE\n", folder.read_file("interp/config.txt/inside.txt"));
        }
        reset_config_file();
    }
    ASSERT_EQ(0, system("rm -rf interp/config.txt"));
}

// config.txt is written beside the old file and put in place whole: the
// old file stands until the new one is closed; a run that ends with it
// open puts it in place as written; a reset gives it up.
TEST_F(UnreadableStateFiles, ConfigIsPutInPlaceOnlyWhole)
{
    const std::string path = "interp/config.txt";
    const std::string old_file = "#WINDOWED = FALSE\n#END OF FILE\n";
    struct Ending {
        const char *how;
        void (*end)();
        const char *then;  // config.txt afterwards
    } const ENDINGS[] = {
        {"closed", close_config_file, "#WINDOWED = TRUE\n#END OF FILE\n"},
        {"open at the run's end", finish_config_file, "#WINDOWED = TRUE\n"},
        {"open at a reset", reset_config_file, "#WINDOWED = FALSE\n#END OF FILE\n"},
    };
    for (const Ending &ending : ENDINGS) {
        SCOPED_TRACE(ending.how);
        folder.write_file(path, old_file);
        clear_recorded_messages();
        reset_config_file();
        load_config();
        open_config_file();
        ASSERT_NE(nullptr, config_file);
        write_config_line("#WINDOWED = TRUE");
        fflush(config_file);
        EXPECT_EQ(old_file, folder.read_file(path));
        ending.end();
        EXPECT_EQ(nullptr, config_file);
        EXPECT_EQ(ending.then, folder.read_file(path));
        EXPECT_FALSE(entry_exists("interp/config.txt.new"));
        EXPECT_EQ("", messages_text());
    }
}

// A write that fails keeps the old file whole and leaves no temporary file:
// config.txt as silently as its commands answer a file that cannot be made
// (their misuse messages follow an open that failed), a demo told once with
// the file and the cause, since the player's recording is lost with it.
void write_config_file()
{
    open_config_file();
    for (int line = 0; line < 20; line++) write_config_line("#PLAYER_INPUT 1 UP = (KEYBOARD)(CURSOR UP)");
    close_config_file();
}

TEST_F(UnreadableStateFiles, FailedWritesKeepTheOldFile)
{
    const char *const CONFIG_UNOPENED =
        "Trying to write to 'config.txt' before opening it.\nTrying to close 'config.txt' without opening it.\n";
    struct Failure {
        const char *file;
        const char *how;
        const char *folder_at;  // a folder made at the name with this ending, or nullptr
        bool size_limit;
        const char *message;
    } const FAILURES[] = {
        {"config.txt", "a size limit", nullptr, true, ""},
        {"config.txt", "a folder at the temporary name", ".new", false, CONFIG_UNOPENED},
        {"config.txt", "a folder at the name", "", false, ""},
        {"last_game.dem", "a size limit", nullptr, true,
         "Demo file 'interp/last_game.dem' could not be saved: File too large. The recording was lost.\n"},
        {"last_game.dem", "a folder at the temporary name", ".new", false,
         "Demo file 'interp/last_game.dem' could not be saved: is a folder. The recording was lost.\n"},
        {"last_game.dem", "a folder at the name", "", false,
         "Demo file 'interp/last_game.dem' could not be saved: is a folder. The recording was lost.\n"},
    };
    const std::string old_file = "#WINDOWED = FALSE\n#END OF FILE\n";
    for (const Failure &failure : FAILURES) {
        SCOPED_TRACE(std::string(failure.file) + ", " + failure.how);
        const std::string path = std::string("interp/") + failure.file;
        ASSERT_EQ(0, system(("rm -rf '" + path + "' '" + path + ".new'").c_str()));
        const bool folder_at_name = failure.folder_at && !failure.folder_at[0];
        if (failure.folder_at) folder.write_file(path + failure.folder_at + "/inside.txt", old_file);
        if (!folder_at_name) folder.write_file(path, old_file);
        reset_config_file();
        const std::string names = list_folder("interp");
        clear_recorded_messages();
        void (*was_handler)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit was, limit;
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &was));
        limit = was;
        if (failure.size_limit) limit.rlim_cur = 64;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
        // Twice: a repeated failure is told once.
        for (int time = 0; time < 2; time++) {
            if (strcmp(failure.file, "config.txt") == 0) write_config_file();
            else run("DEMO_SAVER");
        }
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &was));
        signal(SIGXFSZ, was_handler);
        EXPECT_EQ(failure.message, messages_text());
        EXPECT_EQ(old_file, folder.read_file(folder_at_name ? path + "/inside.txt" : path));
        EXPECT_EQ(names, list_folder("interp"));
        ASSERT_EQ(0, system(("rm -rf '" + path + "' '" + path + ".new'").c_str()));
    }
}

}  // namespace
