// libFuzzer target for the path text file reader: each input is written as
// a path file of a scratch project, read into a path, bounded and baked,
// then followed along and written back.
//
// Built by hand until the fuzz targets have a build of their own, from the
// repository's top folder:
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I. -DARCADE_DIRECT_START=1 \
//     fuzz/fuzz_path_file.cpp world/paths.cpp world/path_files.cpp \
//     world/path_baking.cpp core/datafiles.cpp core/files.cpp core/log.cpp \
//     core/maths.cpp core/run_flags.cpp core/text_helpers.cpp \
//     core/word_lists.cpp core/word_list_lookups.cpp core/trig.cpp \
//     $(pkg-config --cflags --libs allegrogl) -o fuzz_path_file
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "core/log.h"
#include "core/run_flags.h"
#include "world/path_baking.h"
#include "world/path_files.h"
#include "world/paths.h"

// The project folder is named by its full path, so the fuzzer's own
// working folder (where it keeps its corpus) stays as it is.
static std::string scratch_project;

static void make_scratch_project()
{
    char name[] = "/tmp/fuzz_path_file_XXXXXX";
    if (!mkdtemp(name)) abort();
    scratch_project = name;
    if (mkdir((scratch_project + "/paths").c_str(), 0700) != 0) abort();
    snprintf(project_name, sizeof project_name, "%s", name);
    set_message_box_mode(MESSAGE_BOX_RECORD);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (scratch_project.empty()) make_scratch_project();
    FILE *file = fopen((scratch_project + "/paths/input.txt").c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    free_all_paths();
    clear_recorded_messages();
    int path = add_path(false);
    read_path_text_file("input.txt", path);
    compute_path_bounds(path);
    int length = bake_path(path);
    PathStep step;
    step_along_path(path, length / 3, length * 2 + 7, &step, 1.0f, 1.0f);
    float x, y;
    int segment;
    get_path_point_at(path, -length - 1, &x, &y, 1.0f, 1.0f, &segment);
    set_path_name(path, "OUTPUT");
    write_path_text_file(path);
    free_all_paths();
    return 0;
}
