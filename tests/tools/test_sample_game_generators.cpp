// The sample game's generators write the committed files byte for byte.
// tools/make_tilemap.py writes the level as the program saves it: a field
// added to a map's records reaches the committed LEVEL.TXT through a save in
// the editor, and the generator, left behind, would write the old layout the
// next time the level is made again. tools/make_images.py writes the sprite
// sheets and the ROCKS tileset, whose committed text is also what the
// tileset editor saves.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "tests/support/whole_file.h"

namespace {

// A short stretch of a text from a place, up to its line's end.
std::string stretch_from(const std::string &text, size_t at)
{
    if (at >= text.size()) return "<end>";
    std::string stretch = text.substr(at, text.find('\n', at) - at).substr(0, 60);
    return stretch.empty() ? "<line end>" : stretch;
}

// Where the two texts part: the line and the column, with a short stretch
// of each side from there (the tile planes' lines run to 1023 characters).
std::string first_parting(const std::string &committed, const std::string &generated)
{
    size_t at = 0;
    while (at < committed.size() && at < generated.size() && committed[at] == generated[at]) at++;
    size_t line_start = 0;
    int line = 1;
    for (size_t k = 0; k < at; k++) {
        if (committed[k] == '\n') {
            line++;
            line_start = k + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1) + ": committed '" +
           stretch_from(committed, at) + "', generated '" + stretch_from(generated, at) + "'";
}

TEST(TilemapGenerator, WritesTheCommittedLevelByteForByte)
{
    TempFolder folder;
    std::string output;
    ASSERT_TRUE(tool_succeeds("python3 '" + source_path("tools/make_tilemap.py") + "' tilemaps", &output));

    const std::string generated = folder.read_file("tilemaps/LEVEL.TXT");
    const std::string committed = read_whole_file(committed_game_path("zentha/tilemaps/LEVEL.TXT"));
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(generated == committed) << first_parting(committed, generated) << "\n" << output;
}

TEST(ImageGenerator, WritesTheCommittedSpritesAndTilesetByteForByte)
{
    TempFolder folder;
    std::string output;
    ASSERT_TRUE(tool_succeeds("python3 '" + source_path("tools/make_images.py") + "' sprites tilesets", &output));

    const std::string generated = folder.read_file("tilesets/ROCKS.TXT");
    const std::string committed = read_whole_file(committed_game_path("zentha/tilesets/ROCKS.TXT"));
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(generated == committed) << first_parting(committed, generated) << "\n" << output;
    for (const char *sheet :
         {"FONT[SET][6][8][0][0].BMP", "SHIP[SET][32][32][16][16].BMP", "SAUCER[SET][32][24][16][12].BMP",
          "BULLET[SET][8][16][4][8].BMP", "BLAST[SET][32][32][16][16].BMP", "STARS[ARB].BMP", "STARS[ARB].TXT",
          "LOADING[SET][256][128][128][64].BMP", "TILES[SET][16][16][0][0].BMP"}) {
        const std::string sprite = read_whole_file(committed_game_path(std::string("zentha/sprites/") + sheet));
        ASSERT_FALSE(sprite.empty()) << sheet;
        EXPECT_TRUE(folder.read_file(std::string("sprites/") + sheet) == sprite)
            << sheet << " differs from the committed one\n"
            << output;
    }
}

}  // namespace
