#include "tests/support/gl_screen.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <allegro.h>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "core/log.h"
#include "core/settings.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/display.h"

// Why the platform or the test screen did not start, or "" while they did.
static std::string screen_fault;

static void record_screen_fault(bool skip)
{
    if (skip) GTEST_SKIP() << screen_fault;
    FAIL() << screen_fault;
}

// No display at all is this machine's lack, not the test's fault; a display
// that is named but gives no screen is a failure. Either way the test is
// left at once, however deep the caller (a fixture's SetUp, a session's
// constructor): GoogleTest takes its AssertionException as a result already
// reported.
static void leave_test_on_screen_fault()
{
    if (screen_fault.empty()) return;
    const char *display = std::getenv("DISPLAY");
    record_screen_fault(display == nullptr || display[0] == '\0');
    throw testing::AssertionException(
        testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, screen_fault.c_str()));
}

// Set when the platform is installed afresh: the screen of an installation
// before is gone with it.
static bool screen_opened = false;

void install_test_platform()
{
    static bool tried = false;
    // A test before may have ended Allegro, or installed it without a
    // display, for code that sets a mode of its own.
    bool installed = system_driver != nullptr && system_driver->id != SYSTEM_NONE;
    if (!tried || (screen_fault.empty() && !installed)) {
        tried = true;
        screen_opened = false;
        set_message_box_mode(MESSAGE_BOX_RECORD);
        if (const char *reason = missing_display_reason(install_test_allegro(SYSTEM_AUTODETECT))) screen_fault = reason;
    }
    leave_test_on_screen_fault();
}

static void open_test_screen(int software)
{
    // One kind of screen cannot be set over the other: for the other kind
    // than a test before opened, the platform ends and starts again.
    static int opened_software = -1;
    if (screen_opened && screen != nullptr && opened_software != software) end_test_allegro();
    install_test_platform();
    if (!screen_opened || screen == nullptr) {
        screen_opened = true;
        opened_software = software;
        software_mode = software;
        screen_is_open = 0;
        set_up_graphics_mode(1, 32);
        if (!screen_is_open) screen_fault = "the test screen could not be opened";
    }
    leave_test_on_screen_fault();
}

void open_gl_test_screen() { open_test_screen(0); }
void open_software_test_screen() { open_test_screen(1); }

Rgb read_screen_pixel(int x, int y)
{
    if (software_mode) {
        int c = getpixel(back_buffer, x, y);
        return Rgb{getr(c), getg(c), getb(c)};
    }
    unsigned char pixel[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, screen_height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

std::vector<unsigned char> read_screen_rgb()
{
    std::vector<unsigned char> rgb(screen_width * screen_height * 3);
    if (software_mode) {
        for (int y = 0; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++) {
                int c = getpixel(back_buffer, x, y);
                unsigned char *p = &rgb[(y * screen_width + x) * 3];
                p[0] = getr(c), p[1] = getg(c), p[2] = getb(c);
            }
        return rgb;
    }
    std::vector<unsigned char> rows(rgb.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, screen_width, screen_height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    int stride = screen_width * 3;
    for (int y = 0; y < screen_height; y++)
        std::copy(rows.begin() + (screen_height - 1 - y) * stride, rows.begin() + (screen_height - y) * stride,
                  rgb.begin() + y * stride);
    return rgb;
}

void expect_scaled_frame_placement(int set)
{
    int l, t, r, b;
    draw_scaled_masked_frame(set, 1, 100, 100, 2.0f, 255, 255, 255);
    ASSERT_TRUE(lit_bounds(50, 50, 150, 150, &l, &t, &r, &b));
    EXPECT_EQ(92, l);
    EXPECT_EQ(92, t);
    EXPECT_EQ(107, r);
    EXPECT_EQ(107, b);

    clear_screen();
    draw_scaled_masked_frame_from_corner(set, 1, 10, 20, 2.0f, 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 0, 60, 60, &l, &t, &r, &b));
    EXPECT_EQ(10, l);
    EXPECT_EQ(20, t);
    EXPECT_EQ(25, r);
    EXPECT_EQ(35, b);
}

bool lit_bounds(int x0, int y0, int x1, int y1, int *left, int *top, int *right, int *bottom)
{
    std::vector<unsigned char> rgb = read_screen_rgb();
    bool any = false;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const unsigned char *p = &rgb[(y * screen_width + x) * 3];
            if (!(p[0] || p[1] || p[2])) continue;
            if (!any) *left = *right = x, *top = *bottom = y;
            any = true;
            *left = std::min(*left, x), *right = std::max(*right, x);
            *top = std::min(*top, y), *bottom = std::max(*bottom, y);
        }
    return any;
}

static unsigned int crc32_of(const unsigned char *data, size_t size, unsigned int crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

static void put_u32(std::vector<unsigned char> &out, unsigned int v)
{
    out.push_back(v >> 24), out.push_back(v >> 16), out.push_back(v >> 8), out.push_back(v);
}

static void put_chunk(std::vector<unsigned char> &out, const char *type, const std::vector<unsigned char> &data)
{
    put_u32(out, (unsigned int)data.size());
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, crc32_of(body.data(), body.size()));
}

// Uncompressed ("stored") deflate blocks are all a PNG needs to be valid.
bool write_png(const std::string &path, int width, int height, const std::vector<unsigned char> &rgb)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < height; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3);
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(n & 0xFF), z.push_back(n >> 8);
        z.push_back(~n & 0xFF), z.push_back((~n >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    unsigned int a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    put_u32(z, (b << 16) | a);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put_u32(header, width), put_u32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", z);
    put_chunk(png, "IEND", {});
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && ok;
}

std::string artefacts_folder()
{
    std::string binary = ARCADE_BINARY;
    std::string folder = binary.substr(0, binary.rfind('/')) + "/artefacts/";
    mkdir(folder.c_str(), 0755);
    return folder;
}

bool save_screen_png(const std::string &name)
{
    return write_png(artefacts_folder() + name, screen_width, screen_height, read_screen_rgb());
}
