// The script compiler's driver: runs the directives of the language file in
// order, then compiles every script of the SCRIPTS list into one program
// and writes the tokenised script file.
#pragma once

#define LANGUAGE_FILE_NAME "scriptlanguage.txt"

// Reports every problem itself and always returns false (also, silently,
// when the language file is missing).
bool compile_scripts(const char *language_file_path);
bool check_file_exists(const char *path);

// Runs the directives of the loaded language file from line 0 up to
// #INTERPRET_DIR, or to the last line when there is none.
void run_language_directives();
