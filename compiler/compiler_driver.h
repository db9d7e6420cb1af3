// The script compiler's driver: runs the directives of the language file in
// order, then compiles every script of the SCRIPTS list into one program
// and writes the tokenised script file.
#pragma once

#define LANGUAGE_FILE_NAME "scriptlanguage.txt"

// Reports every problem itself and always returns false (also, silently,
// when the language file is missing).
bool compile_scripts(const char *language_file_path);
bool check_file_exists(const char *path);

// compile_scripts in its two halves, for tools that look at what the
// directives made before the scripts are compiled. The first begins a
// compilation: the language file is read and its directives run; false
// when the file is missing. The second compiles every script of the
// SCRIPTS list, writes the program and frees what the compile read.
bool load_language_file(const char *language_file_path);
void compile_listed_scripts();
// One script of the second half, for tools that compile one at a time: the
// script at position of the SCRIPTS list, appended to the program that
// write_script_file then writes.
void compile_listed_script(int position);

// Runs the directives of the loaded language file from line 0 up to
// #INTERPRET_DIR, or to the last line when there is none.
void run_language_directives();
