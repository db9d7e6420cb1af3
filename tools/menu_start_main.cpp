// The program as shipped but with the direct start off: it offers the
// projects and build modes, and so the editor (tools/run_editor.sh, and the
// whole-run tests of the menus and the editor).
#include <allegro.h>

#include "core/run_flags.h"
#include "program/startup.h"

int main(int argc, char **argv)
{
    direct_start = 0;
    return run_program(argc, argv);
}
END_OF_MAIN()
