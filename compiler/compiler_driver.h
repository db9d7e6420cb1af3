// The script compiler's driver: runs the directives of the language file in
// order, then compiles every script of the SCRIPTS list into one program
// and writes the tokenised script file.
#pragma once

#define LANGUAGE_FILE_NAME "scriptlanguage.txt"

// Set by a prepare, which refuses what a run of the program reads as the
// language describes it, since the game would not play as the files say: a
// NEXT that closes no FOR (it shows "NEXT WITHOUT FOR!" each time it runs),
// and a language file whose word-list files would not be this compile's
// own (no parameter-list block, or one without its start or its end line).
// Off in every run of the program.
extern bool strict_compile;

// Reports every problem itself and always returns false (also, silently,
// when the language file is missing).
bool compile_scripts(const char *language_file_path);
bool check_file_exists(const char *path);

// compile_scripts in its two halves, for tools that compile one script
// at a time. The first begins a compilation: the language file is read and
// its directives run; false when the file is missing. The second compiles
// the script at position of the SCRIPTS list and appends it to the program
// that write_script_file then writes.
bool load_language_file(const char *language_file_path);
void compile_listed_script(int position);

// Runs the directives of the loaded language file from line 0 up to
// #INTERPRET_DIR, or to the last line when there is none.
void run_language_directives();
