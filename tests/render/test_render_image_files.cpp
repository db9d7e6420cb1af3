// Sprite images as users make them: files written by ImageMagick in BMP
// (8-, 4- and 24-bit, the old header and the V4 and V5 ones, run-length
// compressed), PCX and TGA, loaded from the loose file (source
// configuration) and from "gfx.dat" packed by the real dat through the
// project's own data compile (packed configuration). Both give the same
// pixels, the image's own colours, with magenta the mask colour and palette
// index 0 an ordinary colour. Damaged files are refused with the loader's
// message.
#include <gtest/gtest.h>

#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datafiles.h"
#include "core/image_files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"
#include "core/word_lists.h"
#include "render/render_state.h"
#include "render/sprite_sets.h"
#include "tests/support/display.h"
#include "tests/support/image_magick.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "tests/support/whole_file.h"

namespace {

struct Colour {
    int r, g, b;
};

// The reference picture: W by 2 pixels, magenta at (1, 0); with many
// colours, more than 16 so that a palette needs 8 bits.
const int WIDTH = 12;
Colour reference_colour(int x, int y, bool few_colours)
{
    static const Colour first[] = {{255, 0, 0}, {255, 0, 255}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}};
    if (few_colours) return first[(x + 3 * y) % 6];
    if (y == 0 && x < 6) return first[x];
    return Colour{x * 20, 100 + y * 50, 255 - x * 7};
}

std::string hex(Colour c)
{
    char text[16];
    snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// Draws the reference as a PNG with convert, pixel by pixel.
void make_reference(const std::string &tool, const std::string &png, bool few_colours)
{
    std::string command = tool + " -size " + std::to_string(WIDTH) + "x2 xc:black";
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < WIDTH; x++)
            command += " -fill '" + hex(reference_colour(x, y, few_colours)) + "' -draw 'point " + std::to_string(x) +
                       "," + std::to_string(y) + "'";
    command += " " + png;
    ASSERT_TRUE(tool_succeeds(command));
}

void write_bytes(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

unsigned le32(const std::string &b, size_t at)
{
    return (unsigned char)b[at] | (unsigned char)b[at + 1] << 8 | (unsigned char)b[at + 2] << 16 |
           (unsigned)(unsigned char)b[at + 3] << 24;
}

void put_le32(std::string &b, size_t at, unsigned v)
{
    for (int i = 0; i < 4; i++) b[at + i] = (char)(v >> (8 * i));
}

// A V5 BMP turned into a V4 one: the header loses its last 16 bytes.
void make_v4_from_v5(const std::string &v5, const std::string &v4)
{
    std::string b = read_whole_file(v5);
    ASSERT_EQ(124u, le32(b, 14));
    b.erase(14 + 108, 16);
    put_le32(b, 14, 108);
    put_le32(b, 2, (unsigned)b.size());
    put_le32(b, 10, le32(b, 10) - 16);
    write_bytes(v4, b);
}

struct Format {
    const char *name;
    const char *extension;
    const char *options;  // convert's options and output prefix
    bool few_colours;
    unsigned bits, header;  // BMP only: bits per pixel and header size the file must have
    unsigned compression;
};

const Format FORMATS[] = {
    {"8-bit BMP", "bmp", "-compress None -type Palette BMP3:", false, 8, 40, 0},
    {"4-bit BMP", "bmp", "-compress None -type Palette BMP3:", true, 4, 40, 0},
    {"24-bit BMP", "bmp", "-compress None -type TrueColor BMP3:", false, 24, 40, 0},
    {"24-bit BMP, V5 header", "bmp", "-compress None -type TrueColor BMP:", false, 24, 124, 0},
    {"8-bit BMP, V5 header", "bmp", "-compress None -type Palette BMP:", false, 8, 124, 0},
    {"24-bit BMP, V4 header", "bmp", "-compress None -type TrueColor BMP:", false, 24, 108, 0},
    {"8-bit BMP, run-length", "bmp", "-type Palette -compress RLE BMP3:", false, 8, 40, 1},
    {"8-bit PCX", "pcx", "-type Palette PCX:", false, 0, 0, 0},
    {"24-bit PCX", "pcx", "-type TrueColor PCX:", false, 0, 0, 0},
    // This ImageMagick stores a TGA's rows top first while its header says
    // bottom first (Allegro's reader agrees with ours on the header), so the
    // TGA files are made with their origin at the top, which it writes right.
    {"24-bit TGA", "tga", "-orient TopLeft -type TrueColor TGA:", false, 0, 0, 0},
    {"colour-mapped TGA", "tga", "-orient TopLeft -type Palette TGA:", false, 0, 0, 0},
    {"24-bit TGA, run-length", "tga", "-orient TopLeft -type TrueColor -compress RLE TGA:", false, 0, 0, 0},
};

class ImageFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Images kept as bitmaps, as they are without a screen: a test
        // screen before would take them as textures.
        install_allegro_without_screen();
        software_mode = 0;
        set_color_depth(32);
        set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    }
    TempFolder folder;
    std::string tool;
    void SetUp() override
    {
        tool = image_magick();
        std::strcpy(project_name, "proj");
        clear_recorded_messages();
    }
    void TearDown() override
    {
        reset_render_state();
        unload_datafiles();
        clear_parameter_lists();

        load_from_datfiles = 0;
        std::strcpy(project_name, "zentha");
    }
    // A project whose SPRITES list holds one sheet with this extension.
    void write_project(const std::string &entry, const std::string &extension)
    {
        folder.write_file("proj/global_parameter_list.txt",
                          "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = ." + extension +
                              "\n#PARAMETER LIST SIZE = 1\n" + entry + " = 0\n#END_OF_PARAMETER_LIST\n");
        folder.write_file("proj/gpl_list_size.txt", "1\n");
        folder.write_file("proj/cptf.txt", "0\n");
        folder.write_file("proj/project_settings.txt", "#END OF FILE\n");
        mkdir("editor", 0755);
        for (const char *icons : {"editor_gui", "editor_bitmask", "editor_object_sides"})
            ASSERT_TRUE(tool_succeeds(tool + " -size 4x4 xc:white BMP3:editor/" + icons + ".bmp"));
        clear_parameter_lists();
        load_parameter_lists();
    }
};

TEST_F(ImageFiles, SourceAndPackedGiveTheImagesOwnColours)
{
    ASSERT_FALSE(tool.empty()) << "ImageMagick's convert is needed (tools/install_packages.sh)";
    for (bool few : {false, true}) make_reference(tool, few ? "few.png" : "many.png", few);
    for (const Format &f : FORMATS) {
        SCOPED_TRACE(f.name);
        const std::string entry = "SHEET[SET][4][2][0][0]";
        std::string extension = f.extension, upper = upper_text(extension);
        std::string loose = "proj/sprites/" + entry + "." + upper;
        mkdir("proj", 0755);
        mkdir("proj/sprites", 0755);
        std::string made = std::string("made.") + extension;
        ASSERT_TRUE(tool_succeeds(tool + " " + (f.few_colours ? "few.png " : "many.png ") + f.options + made));
        if (f.header == 108) make_v4_from_v5(made, made);
        std::string bytes = read_whole_file(made);
        if (f.bits) {  // the file is the kind this case is about
            ASSERT_EQ(f.header, le32(bytes, 14));
            ASSERT_EQ(f.bits, (unsigned)((unsigned char)bytes[28] | (unsigned char)bytes[29] << 8));
            ASSERT_EQ(f.compression, le32(bytes, 30));
        }
        write_bytes(loose, bytes);
        write_project(entry, upper);
        folder.write_file("data_compile_proj.BAT", "");

        // Packed by the project's own data compile, with the real dat.
        ASSERT_EQ(1, write_data_compile_batch());
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
        load_media_datafiles();
        ASSERT_NE(nullptr, gfx_datafile);

        load_from_datfiles = 0;
        int source = add_sprite_set(loose.c_str());
        load_from_datfiles = 1;
        int packed = add_sprite_set((entry + "." + upper).c_str());
        load_from_datfiles = 0;
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
        BITMAP *a = sprite_sets[source].image, *b = sprite_sets[packed].image;
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        ASSERT_EQ(WIDTH, a->w);
        ASSERT_EQ(2, a->h);
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < WIDTH; x++) {
                Colour want = reference_colour(x, y, f.few_colours);
                int pa = getpixel(a, x, y), pb = getpixel(b, x, y);
                EXPECT_EQ(pa, pb) << "source and packed differ at (" << x << ", " << y << ")";
                EXPECT_EQ(makecol32(want.r, want.g, want.b), pa) << "at (" << x << ", " << y << ")";
                bool magenta = want.r == 255 && want.g == 0 && want.b == 255;
                EXPECT_EQ(magenta, pa == bitmap_mask_color(a)) << "at (" << x << ", " << y << ")";
            }
        // Palette index 0 of a paletted BMP is one of the picture's ordinary
        // colours, and it came out as that colour above.
        if (f.bits && f.bits <= 8) {
            size_t palette = 14 + f.header;
            Colour zero = {(unsigned char)bytes[palette + 2], (unsigned char)bytes[palette + 1],
                           (unsigned char)bytes[palette]};
            bool used = false;
            for (int y = 0; y < 2; y++)
                for (int x = 0; x < WIDTH; x++) {
                    Colour c = reference_colour(x, y, f.few_colours);
                    used |= c.r == zero.r && c.g == zero.g && c.b == zero.b;
                }
            EXPECT_TRUE(used);
            EXPECT_FALSE(zero.r == 255 && zero.g == 0 && zero.b == 255);
        }
        reset_sprite_sets();
        unload_datafiles();
    }
}

// Truncated and damaged files, made from ImageMagick's: each is refused with
// the loader's message and adds an empty set; none is read out of bounds.
TEST_F(ImageFiles, DamagedFilesAreRefused)
{
    ASSERT_FALSE(tool.empty()) << "ImageMagick's convert is needed (tools/install_packages.sh)";
    make_reference(tool, "many.png", false);
    ASSERT_TRUE(tool_succeeds(tool + " many.png -type Palette -compress RLE BMP3:rle.bmp"));
    ASSERT_TRUE(tool_succeeds(tool + " many.png -type TrueColor -compress RLE TGA:rle.tga"));
    ASSERT_TRUE(tool_succeeds(tool + " many.png -type Palette PCX:p.pcx"));
    ASSERT_TRUE(tool_succeeds(tool + " many.png -type TrueColor BMP:v5.bmp"));
    std::string rle = read_whole_file("rle.bmp"), tga = read_whole_file("rle.tga"), pcx = read_whole_file("p.pcx"),
                v5 = read_whole_file("v5.bmp");
    size_t pixels = le32(rle, 10);
    ASSERT_EQ(1u, le32(rle, 30));

    struct Case {
        const char *name, *extension;
        std::string bytes;
        const char *reason = nullptr;  // the loader's own words, where a case names them
    };
    std::vector<Case> cases;
    cases.push_back({"RLE cut in half", "bmp", rle.substr(0, pixels + (rle.size() - pixels) / 2)});
    cases.push_back({"RLE without its end mark", "bmp", rle.substr(0, rle.size() - 2)});
    std::string overrun = rle;
    overrun[pixels] = (char)255;  // the first run longer than a row
    cases.push_back({"RLE run past its row", "bmp", overrun});
    std::string delta = rle;
    delta[pixels] = 0, delta[pixels + 1] = 2, delta[pixels + 2] = 0, delta[pixels + 3] = (char)200;
    cases.push_back({"RLE delta past the image", "bmp", delta});
    std::string absolute = rle;
    absolute[pixels] = 0, absolute[pixels + 1] = (char)250;  // a literal run longer than the data
    cases.push_back({"RLE literal past the file", "bmp", absolute});
    std::string huge = rle;
    put_le32(huge, 18, 30000), put_le32(huge, 22, 30000);
    cases.push_back({"header claims a huge image", "bmp", huge});
    std::string palette = rle;
    put_le32(palette, 46, 100000);
    cases.push_back({"palette larger than the file", "bmp", palette});
    cases.push_back({"V5 pixels cut short", "bmp", v5.substr(0, v5.size() - 10)});
    cases.push_back({"header cut short", "bmp", v5.substr(0, 30)});
    cases.push_back({"TGA RLE cut short", "tga", tga.substr(0, tga.size() - 8)});
    std::string packet = tga;
    packet[18] = (char)0xFF;  // a repeat packet of 128 pixels in a 24-pixel image
    cases.push_back({"TGA packet past the image", "tga", packet});
    cases.push_back({"PCX cut short", "pcx", pcx.substr(0, 140)});
    std::string rows = pcx;
    rows[66] = (char)0xFF, rows[67] = (char)0xFF;  // rows of 65,535 bytes from a few hundred
    cases.push_back(
        {"PCX rows longer than its data", "pcx", rows, "its rows are longer than its compressed data can fill"});
    cases.push_back({"empty file", "bmp", ""});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("damaged.") + c.extension;
        write_bytes(path, c.bytes);
        clear_recorded_messages();
        int set = add_sprite_set(path.c_str());
        ASSERT_EQ(1u, get_recorded_messages().size());
        EXPECT_EQ("Cannot load sprite image '" + path + "'!", get_recorded_messages()[0]);
        EXPECT_EQ(nullptr, sprite_sets[set].image);
        EXPECT_EQ(0, sprite_sets[set].width);
        char reason[IMAGE_REASON_SIZE] = "";
        EXPECT_EQ(nullptr, load_image_file(path.c_str(), reason, sizeof reason));
        EXPECT_NE('\0', reason[0]);
        if (c.reason) {
            EXPECT_STREQ(c.reason, reason);
        }
    }
}

// An image that is there but cannot be read is named with its cause, once,
// in place of the box of an image that could not be loaded; the log still
// has the loader's reason.
TEST_F(ImageFiles, AnImageThatCannotBeReadIsNamedWithItsCause)
{
    ASSERT_EQ(0, mkdir("folder.bmp", 0755));
    clear_recorded_messages();
    int set = add_sprite_set("folder.bmp");
    EXPECT_EQ(std::vector<std::string>{"'folder.bmp' cannot be read: is a folder."}, get_recorded_messages());
    EXPECT_EQ(nullptr, sprite_sets[set].image);
    char reason[IMAGE_REASON_SIZE] = "";
    EXPECT_EQ(nullptr, load_image_file("folder.bmp", reason, sizeof reason));
    EXPECT_STREQ("it cannot be read: is a folder", reason);
    EXPECT_EQ(nullptr, load_image_file("gone.bmp", reason, sizeof reason));
    EXPECT_STREQ("it is missing", reason);
}

}  // namespace
