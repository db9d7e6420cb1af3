// The sample game's boot script gives the default only to each control
// that "config.txt" left unbound, and writes back every binding it has: a
// misspelt key name costs that one control its binding, never the others.
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "core/settings.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/runtime/sample_game_steps.h"

namespace {

RawInput idle_feed;

const char *const CUSTOM_BINDINGS = "#PLAYER_INPUT 1 DOWN = (KEYBOARD)(S)\n"
                                    "#PLAYER_INPUT 1 LEFT = (KEYBOARD)(A)\n"
                                    "#PLAYER_INPUT 1 RIGHT = (KEYBOARD)(D)\n"
                                    "#PLAYER_INPUT 1 FIRE = (KEYBOARD)(Z)\n";

struct ConfigCase {
    const char *name;
    std::string config;   // as the player left it
    const char *written;  // the bindings of "config.txt" after the start, or null when it is left as it was
};

const ConfigCase CONFIG_CASES[] = {
    {"one key name misspelt, one control left out",
     std::string("#PLAYER_INPUT 1 UP = (KEYBOARD)(CURSOR UPP)\n") + CUSTOM_BINDINGS + "#END OF FILE\n",
     "#PLAYER_INPUT 1 UP = (KEYBOARD)(CURSOR UP)\n"
     "#PLAYER_INPUT 1 DOWN = (KEYBOARD)(S)\n"
     "#PLAYER_INPUT 1 LEFT = (KEYBOARD)(A)\n"
     "#PLAYER_INPUT 1 RIGHT = (KEYBOARD)(D)\n"
     "#PLAYER_INPUT 1 FIRE = (KEYBOARD)(Z)\n"
     "#PLAYER_INPUT 1 START = (KEYBOARD)(ENTER)\n"},
    {"every control bound",
     std::string("#PLAYER_INPUT 1 UP = (KEYBOARD)(W)\n") + CUSTOM_BINDINGS +
         "#PLAYER_INPUT 1 START = (KEYBOARD)(F1)\n#END OF FILE\n",
     nullptr},
};

// The lines of the text that begin "#PLAYER_INPUT ", in order.
std::string binding_lines(const std::string &text)
{
    std::string lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, 14, "#PLAYER_INPUT ") == 0) lines += text.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return lines;
}

TEST(SampleGameControls, EachUnboundControlGetsItsDefaultAndTheOthersAreKept)
{
    for (const ConfigCase &row : CONFIG_CASES) {
        SCOPED_TRACE(row.name);
        TempFolder folder(true);
        ASSERT_TRUE(sample_game_steps::start_zentha(folder, 600, &idle_feed));
        folder.write_file("zentha/config.txt", row.config);
        load_config();
        sample_game_steps::step_zentha();
        std::string config = folder.read_file("zentha/config.txt");
        if (row.written) {
            EXPECT_EQ(row.written, binding_lines(config)) << config;
        } else {
            EXPECT_EQ(row.config, config);
        }
        EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
        sample_game_steps::stop_zentha();
    }
}

}  // namespace
