// A file the game reads back and saves over itself (a hiscore table, a save
// game, a demo) that is there but cannot be read is told once with its
// cause, loads as a missing file does, and is never saved over in that run:
// a save would replace it with less than it holds.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/demos.h"
#include "core/log.h"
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
                                                       "DEMO_NAME last_game\n");
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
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
                                      {"DEMO_SAVER", "SAVE_DEMO 1 DEMO_NAME\nEND_FRAME\n"}});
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
        if (strcmp(script, "DEMO_SAVER") == 0) {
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

}  // namespace
