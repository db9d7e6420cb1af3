// What the GL strings make of the card, the multitexture switches, the
// design size and the extension report; no screen needed.
#include <gtest/gtest.h>

#include "core/log.h"
#include "render/screen.h"
#include "tests/support/temp_folder.h"

namespace {

// Extension text that makes a card of version 1.3 or later count as capable; the two cases below
// that give only a part of it expect 0.
const char *const FULL = "GL_ARB_multitexture GL_EXT_secondary_color GL_ARB_texture_env_combine";

TEST(GlCapabilities, VersionsAndExtensionsDecideMultitexture)
{
    // Both conditions must hold: "1.2.1" with FULL gives 0, and so does "1.5" without the combine
    // extension. Only the leading number counts, so "1.5.0 NVIDIA 53.04" reads as 1 and 5, while
    // text with no number in front reads as 0 and 0.
    struct Case {
        const char *version, *extensions;
        int major, minor, capable;
    } cases[] = {
        {"1.2.1", FULL, 1, 2, 0},
        {"1.3", FULL, 1, 3, 1},
        {"2.0", FULL, 2, 0, 1},
        {"1.5.0 NVIDIA 53.04", FULL, 1, 5, 1},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", FULL, 4, 5, 1},
        {"1.5", "GL_ARB_multitexture GL_EXT_secondary_color", 1, 5, 0},
        {"1.5", "GL_ARB_texture_env_combine", 1, 5, 0},
        {"", "", 0, 0, 0},
        {"abc", FULL, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        read_gl_capability_strings(c.version, c.extensions);
        // The 1 asks for multitexture, so use_multitexture has to come out equal to the
        // capability.
        settle_multitexture_capability(1);
        EXPECT_EQ(c.major, gl_major_version);
        EXPECT_EQ(c.minor, gl_minor_version);
        EXPECT_EQ(c.capable, multitexture_capable);
        EXPECT_EQ(c.capable, use_multitexture);
        EXPECT_STREQ(c.version, gl_version_text);
    }
    // glGetString returns null when it fails; the count must then drop to 0, not stay at what the
    // last case's FULL left.
    read_gl_capability_strings(nullptr, nullptr);
    EXPECT_EQ(0, gl_extension_count);
    free_gl_capabilities();
}

TEST(GlCapabilities, ExtensionNamesAreWholeAndCaseSensitiveToTheLast)
{
    // A leading tab, runs of blanks and a closing line end must not count as names, hence 3.
    read_gl_capability_strings("1.3", "\t GL_A   GL_B_long GL_C \r\n");
    EXPECT_EQ(3, gl_extension_count);
    EXPECT_TRUE(has_gl_extension("GL_A"));
    EXPECT_TRUE(has_gl_extension("GL_C"));
    // GL_B is only the start of GL_B_long, so a plain substring search would wrongly find it.
    EXPECT_FALSE(has_gl_extension("GL_B"));
    EXPECT_FALSE(has_gl_extension("gl_a"));
    read_gl_capability_strings("1.3", "GL_X GL_LAST ");
    EXPECT_TRUE(has_gl_extension("GL_LAST"));
    free_gl_capabilities();
}

TEST(GlCapabilities, MultitextureSwitchesFollowTheCardAndTheConfig)
{
    read_gl_capability_strings("1.3", FULL);
    // A 0 from the config turns off the use but not the capability, which is why enabling can
    // still switch it on afterwards.
    settle_multitexture_capability(0);
    EXPECT_EQ(1, multitexture_capable);
    EXPECT_EQ(0, use_multitexture);
    enable_multitexture_drawing();
    EXPECT_EQ(1, use_multitexture);
    disable_multitexture_drawing();
    EXPECT_EQ(0, use_multitexture);

    read_gl_capability_strings("1.2.1", FULL);
    settle_multitexture_capability(1);
    // On a card that is not capable, enabling changes nothing, even with the config asking for it.
    enable_multitexture_drawing();
    EXPECT_EQ(0, use_multitexture);
    free_gl_capabilities();
}

TEST(GlCapabilities, DesignSizeTakesPositiveSizesOnly)
{
    TempFolder folder;
    set_base_screen_size(320, 240);
    EXPECT_EQ(320, base_width);
    EXPECT_EQ(240, base_height);
    // One bad side is enough to refuse a call; 320 by 240 stays.
    set_base_screen_size(0, 240);
    set_base_screen_size(320, -1);
    EXPECT_EQ(320, base_width);
    EXPECT_EQ(240, base_height);
    // Two bad sizes, one kind of message: one box, one repeat for the log.
    EXPECT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(1u, get_recorded_kind_repeats().size());
    // The design size is global and outlives this test, so it is set to the screen's own size.
    set_base_screen_size(screen_width, screen_height);
}

TEST(GlCapabilities, ExtensionReportListsTheVersionAndEveryName)
{
    TempFolder folder;
    read_gl_capability_strings("2.1 Mesa", "GL_A GL_B");
    write_gl_extension_report();
    EXPECT_EQ("2.1 Mesa\n\nGL_A\nGL_B\n\n", folder.read_file("OpenGL_Extension.txt"));
    // A folder in the way: the file cannot be written.
    TempFolder blocked;
    // The slash makes OpenGL_Extension.txt a directory, which cannot be opened for writing.
    blocked.write_file("OpenGL_Extension.txt/x", "");
    write_gl_extension_report();
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Cannot output Opengl Extension information!", get_recorded_messages()[0]);
    free_gl_capabilities();
}

}  // namespace
