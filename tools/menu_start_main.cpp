// The program as shipped but with the direct start off: it offers the
// projects and build modes, as the whole-run tests of the menus and the
// editor need. Only the tests build it.
#include <allegro.h>

#include "core/run_flags.h"
#include "program/startup.h"

int main(int argc, char **argv)
{
    direct_start = 0;
    return run_program(argc, argv);
}
END_OF_MAIN()
