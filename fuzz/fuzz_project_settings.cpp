// "project_settings.txt": the loading screen and the system font, and the
// loading bar laid out from them as the loading screen does.
#include "program/loading.h"
#include "core/settings.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: */project_settings.txt
FUZZ_TARGET
{
    fuzz_write_input("zentha/project_settings.txt", data, size);
    load_project_settings();
    LoadingBarLayout layout;
    for (int percent = 0; percent <= 100; percent += 10) compute_loading_bar_layout(percent, &layout);
    reset_settings();
}
