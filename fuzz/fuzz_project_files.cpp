// ".prj" files: the project menu is made of their first lines.
#include "program/startup.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: *.prj
FUZZ_TARGET
{
    fuzz_write_input("fuzzed.prj", data, size);
    find_projects();
    char text[PROJECT_MENU_TEXT_SIZE];
    build_project_menu_text(text, sizeof text);
    free_project_names();
}
