// What a prepare finds in a project's files that names nothing the project
// has: a map's or tileset's name that no word list holds, a prefab's word
// in no list, a file of a word list's folder whose word could never name
// it. A run of the program reads each in silence (as -1, or as some other
// file); a prepare tells each with its file, its line where it has one,
// the name as written and the list it was looked up in, and fails the step
// that found them (tools/prepare_checks.h).
#pragma once
#include <string>
#include <vector>

// Where the name stands, which decides how it is told.
enum UnresolvedKind {
    UNRESOLVED_WORLD_NAME,   // a name or uid a tilemap or tileset file holds
    UNRESOLVED_PREFAB_WORD,  // a word term of a prefab source
    UNRESOLVED_FOLDER_FILE,  // a file of a word list's folder
};

struct UnresolvedName {
    // A world file from the project folder ("tilemaps/LEVEL.TXT"); any
    // other from the working folder ("zentha/prefabs/GLYPH.TXT"). As on disk.
    std::string file;
    std::string record;  // "map 'LEVEL'", "spawn point 'P' of map 'LEVEL'", "tile 3", ...; "" for no record
    std::string what;    // "tileset", "image", "script", "zone type", "parent", "node", ...
    std::string name;    // as written, trailing blanks and all; a uid in decimal
    std::string list;    // the word list it was looked up in; for a uid, the records ("AI nodes of map 'L'")
    bool list_missing;   // the word list itself is none of the project's
    bool uid;            // a uid that names no record of its map
    int line = -1;       // counted from 1; -1 when the reader keeps none
    UnresolvedKind kind = UNRESOLVED_WORLD_NAME;
};

// In the order found, since the last teller took them.
extern std::vector<UnresolvedName> unresolved_names;
// Keeps the name in a prepare (prepare_run, core/run_flags.h); in any
// other run it is dropped, as the run reads it in silence.
void keep_unresolved_name(const UnresolvedName &name);
