/*
 * Hands the command line to run_program and returns its result.
 */
#include <allegro.h>

#include "program/startup.h"

int main(int argc, char **argv) { return run_program(argc, argv); }
END_OF_MAIN()
