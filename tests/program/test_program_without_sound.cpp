// The real program on a machine without a sound card (as the build machines
// are): the run goes on silent and says so once, and ALSA's own lines
// ("ALSA lib ... cannot find card") never reach the terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/sound.h"
#include "tests/support/input_polls.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_run.h"

namespace {

// A machine whose ALSA knows a card would open it: the run is not silent.
bool has_sound_card()
{
    std::string cards = read_whole_file("/proc/asound/cards");
    return !cards.empty() && cards.find("no soundcards") == std::string::npos;
}

TEST(RunWithoutSoundCard, SaysSoOnceAndAlsaStaysOffTheTerminal)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    if (has_sound_card()) GTEST_SKIP() << "this machine has a sound card";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    std::string polls = make_input_poll_file();
    ASSERT_FALSE(polls.empty());
    pid_t pid = start_arcade(true, nullptr, polls);
    ASSERT_GT(pid, 0);
    // Sound starts while loading; the game loop's polls come after it.
    int ended;
    if (!wait_for_input_polls(polls, pid, 30, &ended)) {
        if (ended != -1) pid = -1;
        wait_for_arcade(pid, 0);
        unlink(polls.c_str());
        FAIL() << "the game did not run, status " << ended << "\n"
               << folder.read_file("logfile.txt") << folder.read_file("stderr.txt");
    }
    kill(pid, SIGTERM);
    int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
    unlink(polls.c_str());
    ASSERT_NE(-1, status) << "still running long after SIGTERM";
    std::string said = folder.read_file("stderr.txt");

    int told = 0, alsa = 0;
    size_t at = 0;
    while (at < said.size()) {
        size_t end = said.find('\n', at);
        if (end == std::string::npos) end = said.size();
        std::string line = said.substr(at, end - at);
        if (line == NO_SOUND_DEVICE_TEXT) told++;
        if (line.find("ALSA lib") != std::string::npos) alsa++;
        at = end + 1;
    }
    EXPECT_EQ(1, told) << said;
    EXPECT_EQ(0, alsa) << said;
    EXPECT_NE(std::string::npos, folder.read_file("logfile.txt").find(std::string("\t") + NO_SOUND_DEVICE_TEXT + "\n"))
        << folder.read_file("logfile.txt");
}

}  // namespace
