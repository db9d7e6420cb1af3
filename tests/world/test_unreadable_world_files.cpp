// A map or tileset file that is there but cannot be read at all (a folder,
// a named pipe, a device, a file the user may not read) is no empty map or
// tileset: it keeps its index and its name, is refused with its cause
// named, and is never written over, nor stood in for by a new file, nor
// packed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/files.h"
#include "tests/support/hang_guard.h"
#include "tests/world/tilemap_file_fixture.h"
#include "tests/world/tileset_fixture.h"
#include "world/tilemap_files.h"
#include "world/tileset_files.h"

namespace {

struct Unreadable {
    const char *kind;
    const char *cause;  // as the message names it
};
const Unreadable UNREADABLE_KINDS[] = {
    {"folder", "is a folder"},
    {"named pipe", "is not a regular file"},
    {"device", "is not a regular file"},
    {"file denied", "permission denied"},
};

const char *const DENIED_TEXT = "#MAP WIDTH = 1\n";

// Puts the kind at the path (relative to the folder, which is the working
// folder).
void put_unreadable(const TempFolder &folder, const std::string &path, const Unreadable &kind)
{
    if (strcmp(kind.kind, "folder") == 0) {
        folder.write_file(path + "/inside.txt", "not the file\n");
    } else if (strcmp(kind.kind, "named pipe") == 0) {
        EXPECT_EQ(0, mkfifo(path.c_str(), 0600));
    } else if (strcmp(kind.kind, "device") == 0) {
        EXPECT_EQ(0, symlink("/dev/zero", path.c_str()));
    } else {
        folder.write_file(path, DENIED_TEXT);
        EXPECT_EQ(0, chmod(path.c_str(), 0));
    }
}

// What stands at the path, to show it was left as it was.
std::string describe_entry(const TempFolder &folder, const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "folder holding " + folder.read_file(path + "/inside.txt");
    if (S_ISFIFO(st.st_mode)) return "named pipe";
    if (S_ISLNK(st.st_mode)) return "link";
    return "file of mode " + std::to_string(st.st_mode & 0777) + " holding " + folder.read_file(path);
}

// Puts the kind at the path afresh, removing what the last case saved, with
// an old packed file beside it; what then stands at the path.
std::string make_unreadable(const TempFolder &folder, const std::string &path, const char *saved, const char *packed,
                            const Unreadable &kind)
{
    EXPECT_EQ(0, system(("rm -rf '" + path + "' " + saved + " " + packed).c_str()));
    put_unreadable(folder, path, kind);
    folder.write_file(packed, "old dat");
    return describe_entry(folder, path);
}

// Runs the load as another user when the tests run as root, whom no mode
// denies; the effective user comes back at once. A pipe must never be
// waited on: the alarm ends a load that hangs.
template <typename Load> void load_as_user(const TempFolder &folder, Load load)
{
    clear_recorded_messages();
    bool as_nobody = geteuid() == 0;
    if (as_nobody) {
        // The other user reaches the project through its folders.
        EXPECT_EQ(0, chmod(folder.path().c_str(), 0755));
        as_nobody = seteuid(65534) == 0;
        EXPECT_TRUE(as_nobody);
    }
    alarm(HANG_GUARD_SECONDS);
    load();
    alarm(0);
    if (as_nobody) {
        EXPECT_EQ(0, seteuid(0));
    }
}

class UnreadableTilemap : public TilemapFileTest {};

TEST_F(UnreadableTilemap, IsRefusedWithItsCauseAndNeverWrittenNorPacked)
{
    for (const Unreadable &kind : UNREADABLE_KINDS) {
        SCOPED_TRACE(kind.kind);
        const std::string level = "proj/tilemaps/LEVEL.TXT";
        std::string before = make_unreadable(folder, level, "proj/tilemaps/TILEMAP_*", "proj/tilemaps.dat", kind);
        reset_world_state();
        load_as_user(folder, load_all_tilemaps);

        ASSERT_EQ(2, tilemap_count);  // LEVEL keeps its index
        EXPECT_EQ(1, tilemaps[1].file_refused);
        EXPECT_STREQ("LEVEL", tilemaps[1].name);
        EXPECT_EQ(0, tilemaps[0].file_refused);  // CAVE has no file: the empty map, silently
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ(std::string("Tilemap 'tilemaps/LEVEL.TXT' cannot be read: ") + kind.cause +
                      ". It was read as empty, and its file is left as it is.",
                  messages()[0]);

        // The editor's exit: every map marked changed, as opening one marks it.
        clear_recorded_messages();
        for (int t = 0; t < tilemap_count; t++) tilemaps[t].changed = 1;
        save_all_tilemaps();
        EXPECT_EQ(before, describe_entry(folder, level));
        EXPECT_TRUE(file_exists("proj/tilemaps/TILEMAP_#000.txt"));   // CAVE, as made
        EXPECT_FALSE(file_exists("proj/tilemaps/TILEMAP_#001.txt"));  // nothing in LEVEL's stead
        EXPECT_EQ("old dat", folder.read_file("proj/tilemaps.dat"));
        EXPECT_TRUE(messages().empty()) << messages()[0];
    }
}

class UnreadableTileset : public TilesetTest {};

TEST_F(UnreadableTileset, IsRefusedWithItsCauseAndNeverWrittenNorPacked)
{
    for (const Unreadable &kind : UNREADABLE_KINDS) {
        SCOPED_TRACE(kind.kind);
        const std::string grass = "proj/tilesets/GRASS.TXT";
        std::string before = make_unreadable(folder, grass, "proj/tilesets/TILESET_*", "proj/tilesets.dat", kind);
        reset_world_state();
        world_hooks.sprite_frame_count = fake_frame_count;
        world_hooks.sprite_frame_width = fake_frame_width;
        load_as_user(folder, load_all_tilesets);

        ASSERT_EQ(2, tileset_count);
        EXPECT_EQ(1, tilesets[1].file_refused);
        EXPECT_STREQ("GRASS", tilesets[1].name);
        EXPECT_STREQ("UNSET", tilesets[1].image_name);  // the report names no image for it
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ(std::string("Tileset 'tilesets/GRASS.TXT' cannot be read: ") + kind.cause +
                      ". It was read as empty, and its file is left as it is.",
                  messages()[0]);

        clear_recorded_messages();
        for (int t = 0; t < tileset_count; t++) tilesets[t].changed = 1;
        save_all_tilesets();
        EXPECT_EQ(before, describe_entry(folder, grass));
        EXPECT_EQ(format_tileset_text(0), folder.read_file("proj/tilesets/TILESET_#000.TXT"));  // BRICK, as made
        EXPECT_FALSE(file_exists("proj/tilesets/TILESET_#001.TXT"));
        EXPECT_EQ("old dat", folder.read_file("proj/tilesets.dat"));
        EXPECT_TRUE(messages().empty()) << messages()[0];
    }
}

}  // namespace
