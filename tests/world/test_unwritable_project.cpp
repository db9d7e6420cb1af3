// The exit saves into a project whose folders cannot be written, as a user
// meets it with another user's copy: each folder's cause is told once, with
// the file it stopped, the other files there go to the log, a file that
// already holds its record is not said to have failed, and every file
// stays byte for byte.
#include "tests/world/tilemap_file_fixture.h"

#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files.h"
#include "world/path_files.h"
#include "world/paths.h"
#include "world/tileset_files.h"

namespace {

// Every file below the folder with its bytes.
void read_tree(const std::string &folder, const std::string &relative, std::map<std::string, std::string> *files)
{
    DIR *dir = opendir((folder + "/" + relative).c_str());
    if (!dir) return;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = relative + "/" + name;
        struct stat st;
        if (stat((folder + "/" + path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            read_tree(folder, path, files);
        } else {
            FILE *file = fopen((folder + "/" + path).c_str(), "rb");
            std::string bytes;
            if (file) read_rest_of_file(file, &bytes);
            if (file) fclose(file);
            (*files)[path] = bytes;
        }
    }
    closedir(dir);
}

const char *PROJECT_FOLDERS[] = {"proj/tilemaps", "proj/tilesets", "proj/paths", "proj"};

class UnwritableProject : public TilemapFileTest {
protected:
    void TearDown() override
    {
        for (const char *relative : PROJECT_FOLDERS) chmod((folder.path() + "/" + relative).c_str(), 0755);
        debug_mode = 0;
        TilemapFileTest::TearDown();
    }
    // Runs the saves as another user when the tests run as root, whom no
    // mode denies (the folders stay root's); else with the folders read-only.
    void save_as_other_user()
    {
        bool as_root = geteuid() == 0;
        ASSERT_EQ(0, chmod(folder.path().c_str(), 0755));
        // The log stays writable: it is where the repeats go.
        folder.write_file("logfile.txt", "");
        ASSERT_EQ(0, chmod("logfile.txt", 0666));
        debug_mode = 1;
        if (as_root) {
            ASSERT_EQ(0, seteuid(65534));
        } else {
            for (const char *relative : PROJECT_FOLDERS) ASSERT_EQ(0, chmod(relative, 0555));
        }
        save_all_paths();
        save_all_tilemaps();
        save_all_tilesets();
        if (as_root) {
            ASSERT_EQ(0, seteuid(0));
        }
        debug_mode = 0;
    }
};

TEST_F(UnwritableProject, EachFolderIsToldOnceAndNoFileIsLost)
{
    // A project saved whole once: a path, a map and two tilesets.
    int circuit = add_path(false);
    strcpy(paths[circuit].name, "CIRCUIT");
    add_path_node(circuit, 4, 8);
    folder.write_file("proj/paths/.keep", "");
    folder.write_file("proj/tilesets/.keep", "");
    int level = create_tilemap(1);
    strcpy(tilemaps[level].name, "LEVEL");
    tilemaps[level].changed = 1;
    int rocks = create_tileset(true);
    strcpy(tilesets[rocks].name, "ROCKS");
    int brick = create_tileset(true);
    strcpy(tilesets[brick].name, "BRICK");
    save_all_paths();
    save_all_tilemaps();
    save_all_tilesets();
    ASSERT_TRUE(messages().empty()) << messages()[0];
    std::map<std::string, std::string> before;
    read_tree(folder.path(), "proj", &before);

    // Edited since: two new paths, the map, one tileset.
    add_path_node(add_path(true), 1, 1);
    add_path_node(add_path(true), 2, 2);
    tilemaps[level].tiles[0] = 3;
    strcpy(tilesets[brick].image_name, "BRICKS");
    save_as_other_user();

    const char *why = "cannot be written (permission denied), so nothing can be saved there.";
    std::vector<std::string> told = {
        "Could not save path 'PATH_0000': its file could not be created. 'proj/paths/path_0000.txt': its folder 'proj/paths' " +
            std::string(why),
        "Could not save map! 'proj/tilemaps/LEVEL.txt': its folder 'proj/tilemaps' " + std::string(why),
        "Could not save tilemaps.dat! 'proj/tilemaps.dat': its folder 'proj' " + std::string(why),
        "Could not save Tileset! 'tilesets/BRICK.TXT' was kept as it was. 'proj/tilesets/BRICK.TXT': its folder 'proj/tilesets' " +
            std::string(why),
    };
    EXPECT_EQ(told, messages());
    std::vector<std::string> logged = {
        "Could not save path 'PATH_0001': its file could not be created. 'proj/paths/path_0001.txt': its folder 'proj/paths' " +
            std::string(why),
        "Could not save tilesets.dat! The old tilesets.dat was kept as it was. 'proj/tilesets.dat': its folder 'proj' " +
            std::string(why),
    };
    EXPECT_EQ(logged, get_recorded_kind_repeats());
    std::string log = folder.read_file("logfile.txt");
    for (const std::string &line : logged) EXPECT_NE(std::string::npos, log.find(line)) << log;
    // The path and the tileset that were not changed lost nothing.
    for (const char *held : {"'proj/paths/circuit.txt': its folder 'proj/paths' ",
                             "'proj/tilesets/ROCKS.TXT': its folder 'proj/tilesets' "})
        EXPECT_NE(
            std::string::npos,
            log.find(std::string(held) + why +
                     " It was not written again, but it already holds what would have been written: nothing was lost."))
            << log;
    EXPECT_EQ(std::string::npos, log.find("Could not save path 'CIRCUIT'")) << log;
    EXPECT_EQ(std::string::npos, log.find("Could not save Tileset! 'tilesets/ROCKS.TXT'")) << log;

    std::map<std::string, std::string> after;
    read_tree(folder.path(), "proj", &after);
    EXPECT_TRUE(before == after) << "a file changed, or one was left beside them";
}

}  // namespace
