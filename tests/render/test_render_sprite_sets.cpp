// Loading the SPRITES list (loose files and "gfx.dat"), grid and descriptor
// layouts, texture coordinates, bad input, and collision boxes from frames.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/datafiles.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "runtime/entities.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "tests/support/whole_file.h"

namespace {

// Writes a plain white sheet, enough for tests that look only at sizes, positions and messages.
// The ASSERT_ inside needs a void function, and when it fails it ends this helper, not the test
// that called it.
void save_sheet(const std::string &path, int width, int height)
{
    // The depth is given outright, so the sheet is 32-bit whatever colour depth is current, and
    // makecol32 matches it.
    BITMAP *b = create_bitmap_ex(32, width, height);
    clear_to_color(b, makecol32(255, 255, 255));
    ASSERT_EQ(0, save_bitmap(path.c_str(), b, nullptr));
    destroy_bitmap(b);
}

// Writes the SPRITES word list (extension ".BMP") the way the compiler
// exports it, and reads it back.
void write_sprites_list(TempFolder &folder, const std::vector<std::string> &entries)
{
    // Each entry's value is its position in the vector, so the tests can compare sprite set
    // indexes with list positions. The extension is listed once and joined to each entry to make
    // the image's file name.
    std::string text = "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n";
    text += "#PARAMETER LIST SIZE = " + std::to_string(entries.size()) + "\n";
    for (size_t i = 0; i < entries.size(); i++) text += entries[i] + " = " + std::to_string(i) + "\n";
    text += "#END_OF_PARAMETER_LIST\n";
    folder.write_file("zentha/global_parameter_list.txt", text);
    folder.write_file("zentha/gpl_list_size.txt", std::to_string(entries.size()) + "\n");
    // The lists are global, so those of an earlier test are dropped before the new file is read.
    clear_parameter_lists();
    load_parameter_lists();
    // A list that was not read back whole shows up here, rather than later as missing sprite sets.
    ASSERT_EQ((int)entries.size(), get_parameter_list_size("SPRITES"));
}

// Sprite sets, datafiles, word lists and run flags are all global, so each test starts from loose
// files and an empty set table and puts everything back at the end.
class SpriteSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen comes first because loading a sheet makes a texture, which needs a current GL
        // context.
        open_gl_test_screen();
        // A game run before may have left its sets loaded.
        reset_render_state();
        std::strcpy(project_name, "zentha");
        load_from_datfiles = 0;
    }
    void TearDown() override
    {
        // The sets go before the datafiles: a set read from gfx.dat points at a bitmap the
        // datafile owns, and would be left pointing at freed memory the other way round.
        reset_render_state();

        unload_datafiles();
        // Keeps one test's report of a damaged datafile from silencing the same report in the
        // next.
        forget_reported_datafiles();
        load_from_datfiles = 0;
        debug_mode = 0;
        clear_parameter_lists();
    }
};

TEST_F(SpriteSets, TheSampleGameSheetsLoadWithTheirFrameCounts)
{
    // With true the folder holds the sample game's files, so the sheets and the STARS descriptor
    // are there although the test writes only the word list.
    TempFolder folder(true);
    // Width and height are those of frame 0. For the [SET] entries they repeat the first two
    // bracketed numbers; STARS[ARB] has no numbers in its name and takes its frames from a
    // descriptor file.
    const struct {
        const char *entry;
        int frames, width, height;
    } sheets[] = {
        {"BLAST[SET][32][32][16][16]", 8, 32, 32},
        {"BULLET[SET][8][16][4][8]", 1, 8, 16},
        {"FONT[SET][6][8][0][0]", 168, 6, 8},
        {"LOADING[SET][256][128][128][64]", 1, 256, 128},
        {"SAUCER[SET][32][24][16][12]", 4, 32, 24},
        {"SHIP[SET][32][32][16][16]", 4, 32, 32},
        {"STARS[ARB]", 4, 1, 1},
    };
    std::vector<std::string> entries;
    for (const auto &s : sheets) entries.push_back(s.entry);
    write_sprites_list(folder, entries);
    load_sprites_from_parameter_list();
    // Stops the test on a wrong count, since the loop below uses the set index to read the sheets
    // table.
    ASSERT_EQ((int)entries.size(), sprite_set_count);
    for (int i = 0; i < sprite_set_count; i++) {
        SCOPED_TRACE(sheets[i].entry);
        EXPECT_EQ(sheets[i].frames, get_sprite_set_frame_count(i));
        EXPECT_EQ(sheets[i].width, get_frame_width(i, 0));
        EXPECT_EQ(sheets[i].height, get_frame_height(i, 0));
        EXPECT_NE(0, sprite_sets[i].texture);
        EXPECT_EQ(nullptr, sprite_sets[i].image);  // loose images live on as textures only
    }
    // The descriptor's fourth star: "9,0,5,5,2,2 \t// 3 =".
    EXPECT_EQ(5, get_frame_width(6, 3));
    // The last four fields are width, height, handle x and handle y, so this star is 5 by 5 with
    // its handle on the middle pixel.
    EXPECT_EQ(2, get_frame_handle_x(6, 3));
    EXPECT_EQ(2, get_frame_handle_y(6, 3));
    EXPECT_STREQ("IMAGE3", sprite_sets[6].frames[3].name);
    EXPECT_TRUE(get_recorded_messages().empty());
}

// A 64 by 40 sheet cut at 16 by 16 gives 64 / 16 = 4 columns and 40 / 16 = 2 whole rows, so 8
// frames.
TEST_F(SpriteSets, GridCutsWholeFramesRowByRowWithTextureCoordinates)
{
    TempFolder folder;
    save_sheet(folder.path() + "/grid.bmp", 64, 40);
    int set = add_sprite_set((folder.path() + "/grid.bmp").c_str());
    cut_sprite_set_into_grid(set, "IMAGE", 16, 16, 0, 0);
    ASSERT_EQ(8, get_sprite_set_frame_count(set));  // the bottom 8 rows are not used
    EXPECT_STREQ("IMAGE0", sprite_sets[set].frames[0].name);
    EXPECT_STREQ("IMAGE7", sprite_sets[set].frames[7].name);
    // Frame 5 of 4 columns is column 5 % 4 = 1 and row 5 / 4 = 1, hence x 16 and y 16.
    EXPECT_EQ(16, sprite_sets[set].frames[5].x);
    EXPECT_EQ(16, sprite_sets[set].frames[5].y);
    float ul, vt, ur, vb;
    // Frame 1 covers x 16 to 32 of 64, so u runs from 0.25 to 0.5. The v axis points up: the
    // sheet's top row is 1, and the frame's lower edge is 1 - 16 / 40 = 0.6.
    get_frame_texture_coords(set, 1, &ul, &vt, &ur, &vb);
    EXPECT_FLOAT_EQ(0.25f, ul);
    EXPECT_FLOAT_EQ(0.5f, ur);
    EXPECT_FLOAT_EQ(1.0f, vt);
    EXPECT_FLOAT_EQ(1.0f - 16.0f / 40.0f, vb);

    save_sheet(folder.path() + "/square.bmp", 64, 64);
    int square = add_sprite_set((folder.path() + "/square.bmp").c_str());
    // The handle of (8, 8) does not shift the texture coordinates: frame 0 still starts at v 1 and
    // ends at 1 - 16 / 64 = 0.75.
    cut_sprite_set_into_grid(square, "IMAGE", 16, 16, 8, 8);
    get_frame_texture_coords(square, 0, &ul, &vt, &ur, &vb);
    EXPECT_FLOAT_EQ(1.0f, vt);
    EXPECT_FLOAT_EQ(0.75f, vb);
    EXPECT_EQ(64, get_sprite_set_width(square));
    EXPECT_EQ(64, get_sprite_set_height(square));

    // A frame size of 0 would divide by zero: reported, no frames.
    clear_recorded_messages();
    cut_sprite_set_into_grid(square, "IMAGE", 0, 16, 0, 0);
    EXPECT_EQ(1u, get_recorded_messages().size());
}

TEST_F(SpriteSets, BadEntriesAreReportedAndKeepLaterIndexesInPlace)
{
    TempFolder folder(true);
    folder.write_file("zentha/sprites/NEGATIVE[ARB].TXT", "-3\n0,0,1,1,0,0\n");
    folder.write_file("zentha/sprites/HUGE[ARB].TXT", "99999999\n");
    // The first frame line counts although it uses spaces and carries extra words, because its six
    // numbers are there. The second has only three, which ends the reading with 1 frame of the 3
    // promised.
    folder.write_file("zentha/sprites/SHORT[ARB].TXT", "3\n0 0 4 4 1 1 extra words\n0,0,2\n");
    // All four get a real image, so that the descriptor is the only thing wrong with them. NOTEXT
    // is given no .TXT at all.
    for (const char *name : {"NEGATIVE[ARB]", "HUGE[ARB]", "SHORT[ARB]", "NOTEXT[ARB]"})
        save_sheet(folder.path() + "/zentha/sprites/" + name + ".BMP", 16, 16);
    write_sprites_list(folder, {"MISSING[SET][8][8][0][0]", "NEGATIVE[ARB]", "HUGE[ARB]", "SHORT[ARB]", "NOTEXT[ARB]",
                                "SHIP[SET][32][32][16][16]", "LOGO", "SHIP[SET][32][32][16][16]"});
    clear_recorded_messages();
    load_sprites_from_parameter_list();
    // LOGO has no layout word and adds no set; the missing image adds an
    // empty one so that SHIP keeps its word-list value.
    ASSERT_EQ(7, sprite_set_count);
    EXPECT_EQ(0, get_sprite_set_frame_count(0));
    EXPECT_EQ(0, get_sprite_set_frame_count(1));
    EXPECT_EQ(0, get_sprite_set_frame_count(2));
    ASSERT_EQ(1, get_sprite_set_frame_count(3));
    EXPECT_EQ(4, get_frame_width(3, 0));
    EXPECT_EQ(1, get_frame_handle_y(3, 0));
    EXPECT_EQ(0, get_sprite_set_frame_count(4));
    EXPECT_EQ(4, get_sprite_set_frame_count(5));
    // Five entries are bad. MISSING, NEGATIVE and NOTEXT are each the first of their kind and get
    // a box; HUGE and SHORT are damaged descriptors like NEGATIVE and go to the repeats.
    const std::vector<std::string> &messages = get_recorded_messages();
    ASSERT_EQ(3u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("MISSING[SET][8][8][0][0].BMP"));
    EXPECT_NE(std::string::npos, messages[1].find("NEGATIVE[ARB].TXT' is damaged"));
    EXPECT_NE(std::string::npos, messages[2].find("NOTEXT[ARB].TXT"));
    // A second damaged descriptor is of the first one's kind: logged, not
    // boxed.
    ASSERT_EQ(2u, get_recorded_kind_repeats().size());
    EXPECT_NE(std::string::npos, get_recorded_kind_repeats()[0].find("HUGE[ARB].TXT"));
    EXPECT_NE(std::string::npos, get_recorded_kind_repeats()[1].find("only 1 of its 3"));
    // Drawing an empty set draws nothing and does not fail.
    draw_masked_frame(0, 0, 10, 10, 255, 255, 255);
}

// Each kind of damage a descriptor can hold names it, with its line, and the
// frames read as the reading takes them; what the format lets a line carry,
// and the sample game's descriptor in CRLF and with a byte order mark, stay
// silent.
TEST_F(SpriteSets, DamagedDescriptorsAreNamedAndTheReadingsTheFormatAllowsAreNot)
{
    using namespace std::string_literals;
    TempFolder folder;
    save_sheet(folder.path() + "/sheet.bmp", 16, 16);
    const std::string stars = read_whole_file(committed_game_path("zentha/sprites/STARS[ARB].TXT"));
    std::string crlf;
    // A carriage return is put before every newline, so the file differs from the shipped one in
    // its line ends alone.
    for (char c : stars) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
        // A std::string, so that the cases written with the s suffix keep the bytes after their
        // NUL.
        std::string text;
        // A malformed number is reported but reading goes on with its leading digits: '4-3' gives
        // width 4 and '2x' a count of 2. A line short of six numbers ends the reading, and a count
        // outside 0 to 65536 gives no frames.
        int frames;
        int last_width;    // of the last frame read
        const char *says;  // after "Frame descriptor 'CASE.TXT' is damaged: "; "" for silence
    } cases[] = {
        {"3\n0,0,1,1,0,0\n2,0,99999999999999999999,2,0,0\n5,0,3,3,1,1\n", 3, 3,
         "its frame 1 width value '99999999999999999999' is not a number from -2147483648 to 2147483647: write the "
         "value as its field holds it (its line 3: '2,0,99999999999999999999,2,0,0')."},
        {"2\n0,0,1,1,0,0\n2,0,4-3,2,0,0\n", 2, 4, "its frame 1 width value '4-3' is not a number"},
        {"3\n0,0,1,1,0,0\n2,0,2\0,2,0,0\n5,0,3,3,1,1\n"s, 1, 1,
         "a line holds a NUL byte, and what follows the byte was not read: remove the byte, and mend what the line "
         "lost (its line 3: '2,0,2')."},
        {"2\n0,0,1,1,0,0 \t// \0  0 =\n2,0,2,2,0,0\n"s, 2, 2, "a line holds a NUL byte"},
        {"2\n0,0,1,1,0,0 " + std::string(600, '/') + "\n2,0,2,2,0,0\n", 2, 2,
         "a line is longer than 511 characters, and its end was not read"},
        {"4\n0,0,1,1,0,0\n2,0,2,2,0,0\n", 2, 2,
         "it describes only 2 of its 4 frames: if none is lost, make its count 2. It was read"},
        {"3\n0 0 4 4 1 1\n0,0,2\n5,0,3,3,1,1\n", 1, 4,
         "it describes only 1 of its 3 frames: if none is lost, make its count 1 (its line 3: '0,0,2')."},
        {"2x\n0,0,1,1,0,0\n2,0,2,2,0,0\n", 2, 2,
         "its frame count value '2x' is not a count from 0 to 65536: write the value as its field holds it (its "
         "line 1: '2x')."},
        {"-3\n0,0,1,1,0,0\n", 0, 0, "its frame count value '-3' is not a count from 0 to 65536"},
        {"99999999\n", 0, 0, "its frame count value '99999999' is not a count from 0 to 65536"},
        {"\n0,0,1,1,0,0\n", 0, 0, "its frame count value '' is not a count"},
        // Silent: anything after the sixth number and after the count's
        // word, lines past the count, an empty file, the shipped file.
        {"2 frames\n0,0,1,1,0,0junk\n2 0 2 2 0 0 -7 words\nmore\n", 2, 2, ""},
        {"", 0, 0, ""},
        {stars, 4, 5, ""},
        {crlf, 4, 5, ""},
        {"\xEF\xBB\xBF" + crlf, 4, 5, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        folder.write_file("CASE.TXT", c.text);
        // Every case starts with an empty set table, so no frames of the case before can be
        // counted.
        reset_sprite_sets();
        int set = add_sprite_set((folder.path() + "/sheet.bmp").c_str());
        // Cleared after the sheet is added, so that only the descriptor's own messages are judged.
        clear_recorded_messages();
        load_frame_descriptor(set, "IMAGE", "CASE.TXT");
        // Fatal on a mismatch, because the next check indexes the last frame by this count.
        ASSERT_EQ(c.frames, get_sprite_set_frame_count(set));
        if (c.frames > 0) {
            EXPECT_EQ(c.last_width, get_frame_width(set, c.frames - 1));
        }
        if (!*c.says) {
            // The message is streamed only when the check fails, and then the list is not empty,
            // so index 0 exists.
            EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
            continue;
        }
        // One descriptor gives one message, even where a NUL byte also leaves its frame short of
        // numbers.
        ASSERT_EQ(1u, get_recorded_messages().size());
        const std::string &message = get_recorded_messages()[0];
        // Position 0 means the message starts with this text; a case may give just the beginning
        // of what is said.
        EXPECT_EQ(0u, message.find(std::string("Frame descriptor 'CASE.TXT' is damaged: ") + c.says)) << message;
    }
}

TEST_F(SpriteSets, PackedConfigurationReadsImagesAndDescriptorsFromGfxDat)
{
    TempFolder folder(true);
    std::string sprites = folder.path() + "/zentha/sprites/";
    // The quotes keep the shell from reading the brackets as patterns. In dat, -k keeps the
    // original file names and -t sets one object type per run, so images and descriptor take two
    // runs.
    ASSERT_TRUE(tool_succeeds(
        "cd '" + folder.path() +
        "/zentha' && dat gfx.dat -a 'sprites/SHIP[SET][32][32][16][16].BMP' 'sprites/STARS[ARB].BMP' -k -t BMP -c0 && dat gfx.dat -a 'sprites/STARS[ARB].TXT' -k -t DATA -c0"));
    load_from_datfiles = 1;
    load_media_datafiles();
    ASSERT_NE(nullptr, gfx_datafile);
    write_sprites_list(folder, {"SHIP[SET][32][32][16][16]", "STARS[ARB]"});
    clear_recorded_messages();
    load_sprites_from_parameter_list();
    ASSERT_EQ(2, sprite_set_count);
    EXPECT_EQ(4, get_sprite_set_frame_count(0));
    EXPECT_EQ(4, get_sprite_set_frame_count(1));
    EXPECT_EQ(3, get_frame_height(1, 2));
    // The image belongs to the datafile and stays; shutdown leaves it alone.
    EXPECT_NE(nullptr, sprite_sets[0].image);
    // The mark tells who owns the bitmap. A loose image is given up once its texture is made,
    // while this one stays until the datafile is unloaded.
    EXPECT_EQ(1, sprite_sets[0].from_datafile);
    EXPECT_TRUE(get_recorded_messages().empty());
}

// A cut gfx.dat has its one box, which says the run goes without its
// sprites: each sprite it lacks is then logged, not boxed.
TEST_F(SpriteSets, ACutGfxDatIsTheOneBoxAndTheSpritesItLacksAreLogged)
{
    TempFolder folder(true);
    // The descriptor is left out, since no image survives the cut for it to describe.
    ASSERT_TRUE(tool_succeeds(
        "cd '" + folder.path() +
        "/zentha' && dat gfx.dat -a 'sprites/SHIP[SET][32][32][16][16].BMP' 'sprites/STARS[ARB].BMP' -k -t BMP -c0"));
    const std::string gfx = folder.read_file("zentha/gfx.dat");
    folder.write_file("zentha/gfx.dat", gfx.substr(0, gfx.size() / 2));
    write_sprites_list(folder, {"SHIP[SET][32][32][16][16]", "STARS[ARB]"});
    load_from_datfiles = 1;
    debug_mode = 1;
    // Cleared before the datafile is opened, because the box about gfx.dat is itself the message
    // counted below.
    clear_recorded_messages();
    load_media_datafiles();
    EXPECT_EQ(nullptr, gfx_datafile);
    load_sprites_from_parameter_list();
    // Both sprites still add an empty set, so the indexes keep matching the word list.
    EXPECT_EQ(2, sprite_set_count);
    // This check can also fail with no message at all, so the text shown guards against an empty
    // list.
    ASSERT_EQ(1u, get_recorded_messages().size())
        << (get_recorded_messages().empty() ? "" : get_recorded_messages().back());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("gfx.dat' is damaged or cut short"))
        << get_recorded_messages()[0];
    EXPECT_TRUE(get_recorded_kind_repeats().empty());
    const std::string log = folder.read_file("logfile.txt");
    EXPECT_NE(std::string::npos, log.find("Cannot load sprite image 'SHIP[SET][32][32][16][16].BMP'!")) << log;
    EXPECT_NE(std::string::npos, log.find("Cannot load sprite image 'STARS[ARB].BMP'!")) << log;
}

TEST_F(SpriteSets, CollisionBoxesComeFromTheFrameAndItsHandle)
{
    TempFolder folder;
    save_sheet(folder.path() + "/box.bmp", 32, 16);
    int set = add_sprite_set((folder.path() + "/box.bmp").c_str());
    // The sheet gives two frames, 0 and 1, each with its handle at (8, 8).
    cut_sprite_set_into_grid(set, "IMAGE", 16, 16, 8, 8);
    int32_t *slots = entity_table[7].slots;
    slots[SPRITE] = set;
    slots[BASE_FRAME] = 1;
    // The sides are distances from the handle: 8 pixels lie left of it and 16 - 8 - 1 = 7 right of
    // it, the handle's own pixel being counted in neither.
    set_collision_box_from_frame(7, 0);
    EXPECT_EQ(8, slots[BOX_LEFT]);
    EXPECT_EQ(8, slots[BOX_TOP]);
    EXPECT_EQ(7, slots[BOX_RIGHT]);
    EXPECT_EQ(7, slots[BOX_BOTTOM]);
    slots[SCALE_X] = slots[SCALE_Y] = 5000;
    // 5000 is half scale and the second argument widens each side: 8 / 2 + 1 = 5, and 7 / 2 + 1 =
    // 4.5, which is cut to 4.
    set_scaled_collision_box_from_frame(7, 1);
    EXPECT_EQ(5, slots[BOX_LEFT]);
    EXPECT_EQ(5, slots[BOX_TOP]);
    EXPECT_EQ(4, slots[BOX_RIGHT]);
    EXPECT_EQ(4, slots[BOX_BOTTOM]);
    // A frame out of range leaves the box as it was.
    slots[BASE_FRAME] = 2;
    set_collision_box_from_frame(7, 0);
    EXPECT_EQ(5, slots[BOX_LEFT]);
    // No check follows: an entity number below the table only has to be turned away without a
    // crash.
    set_collision_box_from_frame(-1, 0);
    // The entity table is global and the fixture does not clear it by name. The size is taken from
    // the array itself, as slots is only a pointer.
    std::memset(slots, 0, sizeof entity_table[7].slots);
}

}  // namespace
