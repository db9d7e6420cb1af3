// libFuzzer target: the input as a path text file of the project's "paths"
// folder, read into a path, bounded and baked, then followed along and
// written back.
#include "fuzz/fuzz_support.h"
#include "world/path_baking.h"
#include "world/path_files.h"
#include "world/paths.h"

// fuzz-seed: zentha/paths/*.txt
FUZZ_TARGET
{
    fuzz_write_input("zentha/paths/fuzz.txt", data, size);
    free_all_paths();
    int path = add_path(false);
    read_path_text_file("fuzz.txt", path);
    compute_path_bounds(path);
    int length = bake_path(path);
    PathStep step;
    // A long path's length doubled would pass the int range.
    int far = length < 0x3FFFFFF0 ? length * 2 + 7 : length;
    step_along_path(path, length / 3, far, &step, 1.0f, 1.0f);
    float x, y;
    int segment;
    get_path_point_at(path, -length - 1, &x, &y, 1.0f, 1.0f, &segment);
    set_path_name(path, "OUTPUT");
    write_path_text_file(path);
    free_all_paths();
}
