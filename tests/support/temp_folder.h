// Tests run in a temporary working folder, since the program writes into
// its working folder.
#pragma once
#include <string>

class TempFolder {
public:
    // Makes an empty folder and enters it; with copy_game, the repository's
    // game/ folder as last committed is copied into it first (never the
    // working copy, where a user plays and edits).
    explicit TempFolder(bool copy_game = false);
    ~TempFolder();
    const std::string &path() const { return path_; }
    // Writes a file below the folder (making parent folders) with the text.
    void write_file(const std::string &relative, const std::string &text) const;
    std::string read_file(const std::string &relative) const;

private:
    std::string path_;
    std::string previous_;
};

// The repository's own folders, for tests that read shipped files.
std::string source_path(const std::string &relative);
// The path of a file of game/ as last committed (in a copy made once per
// test program), never the working copy a user plays and edits in.
std::string committed_game_path(const std::string &relative);
