// The message box breaks its text into lines of its width: nothing of the
// text may be lost at a break (a long path once lost the end of "Run the
// program from the game/ folder.").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x_message_box.h"

namespace {

std::string joined_lines(const WrappedText &wrapped, const char *between)
{
    std::string text;
    for (int i = 0; i < wrapped.count; i++) text += (i ? between : "") + std::string(wrapped.lines[i]);
    return text;
}

struct WrapCase {
    const char *name;
    const char *text;
    int width;
    std::vector<std::string> lines;
};

const WrapCase WRAP_CASES[] = {
    {"a long line breaks at its last blank that fits",
     "No project folder 'zentha' in the folder '/home/someone/arcade/build-run'. Run the program from the game/ folder.",
     40,
     {"No project folder 'zentha' in the folder", "'/home/someone/arcade/build-run'. Run",
      "the program from the game/ folder."}},
    {"a word longer than a line is broken inside",
     "a /very/long/path/without/blanks end",
     10,
     {"a", "/very/long", "/path/with", "out/blanks", "end"}},
    {"the text's own line breaks stay, empty lines too",
     "first\n\nthird\r\nfourth",
     20,
     {"first", "", "third", "fourth"}},
    {"a short text is one line", "OK", 90, {"OK"}},
    {"an empty text is one empty line", "", 90, {""}},
};

TEST(MessageBoxText, WrapsAtBlanksAndKeepsEveryCharacter)
{
    for (const WrapCase &test : WRAP_CASES) {
        SCOPED_TRACE(test.name);
        WrappedText wrapped;
        wrap_message_text(test.text, test.width, WrappedText::MAX_LINES, &wrapped);
        ASSERT_EQ((int)test.lines.size(), wrapped.count);
        for (int i = 0; i < wrapped.count; i++) {
            EXPECT_EQ(test.lines[i], wrapped.lines[i]);
            EXPECT_LE((int)std::string(wrapped.lines[i]).size(), test.width);
        }
    }
}

TEST(MessageBoxText, MoreLinesThanFitSayHowManyAreLeftOut)
{
    std::string text;
    for (int i = 0; i < 100; i++) text += "line " + std::to_string(i) + "\n";
    text += "last";
    WrappedText wrapped;
    wrap_message_text(text.c_str(), 90, 10, &wrapped);
    ASSERT_EQ(10, wrapped.count);
    EXPECT_EQ("line 8", std::string(wrapped.lines[8]));
    EXPECT_EQ("(... 92 more lines)", std::string(wrapped.lines[9]));
    // A line far longer than the box's buffer is cut into lines, not overrun.
    std::string wide(20000, 'x');
    wrap_message_text(wide.c_str(), 1000, WrappedText::MAX_LINES, &wrapped);
    EXPECT_EQ(WrappedText::MAX_LINES, wrapped.count);
    EXPECT_EQ(std::string(sizeof wrapped.lines[0] - 1, 'x'), wrapped.lines[0]);
    EXPECT_NE(std::string::npos, joined_lines(wrapped, "").find("more lines)"));
}

}  // namespace

// Any client may send the box a client message: only the window manager's
// close request closes it, not a message of another type or format whose
// first value happens to be WM_DELETE_WINDOW's atom.
TEST(MessageBoxCloseRequest, OnlyTheWindowManagersDeleteRequestCloses)
{
    const unsigned long PROTOCOLS = 300, DELETE_WINDOW = 301, OTHER = 302;
    struct {
        const char *name;
        unsigned long type;
        int format;
        long first;
        bool closes;
    } cases[] = {
        {"WM_PROTOCOLS with WM_DELETE_WINDOW", PROTOCOLS, 32, (long)DELETE_WINDOW, true},
        {"another type with WM_DELETE_WINDOW", OTHER, 32, (long)DELETE_WINDOW, false},
        {"WM_PROTOCOLS in 8-bit data", PROTOCOLS, 8, (long)DELETE_WINDOW, false},
        {"WM_PROTOCOLS with another protocol", PROTOCOLS, 32, (long)OTHER, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.closes, is_box_close_request(c.type, c.format, c.first, PROTOCOLS, DELETE_WINDOW)) << c.name;
}
