// Demo slots: recording by the update, stopping, the "%s.dem" file field by
// field, loading (and refusing damaged files), playback from the first step.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/run_flags.h"
#include "tests/core/raw_input_feed.h"
#include "tests/support/temp_folder.h"

namespace {

std::string le32(int32_t v)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; i++) out[i] = (char)(((uint32_t)v >> (8 * i)) & 0xFF);
    return out;
}

int32_t read_le32(const std::string &bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= (uint32_t)(unsigned char)bytes[at + i] << (8 * i);
    return (int32_t)v;
}

// A header as the file lays it out.
std::string header(int32_t frames, int32_t capacity, unsigned char recording = 0, unsigned char playing = 0,
                   int32_t position = 0, unsigned char record_request = 0, unsigned char play_request = 0)
{
    std::string h = le32(frames) + le32(capacity) + le32(0x12345678);
    h += (char)recording;
    h += (char)playing;
    h += std::string(2, '\0');
    h += le32(position);
    h += (char)record_request;
    h += (char)play_request;
    h += std::string(2, '\0');
    return h;
}

class Demos : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        reset_core_state();
        strcpy(project_name, "proj");
        folder.write_file("proj/.keep", "");
        clear_player_controls();
        memset(&devices, 0, sizeof devices);
        set_input_feed(&devices);
    }
    void TearDown() override { reset_core_state(); }
    // n input updates; the key is held in the steps listed.
    void steps(int n)
    {
        for (int i = 0; i < n; i++) update_input();
    }
};

TEST_F(Demos, StartAndStopInOneStepKeepNoFrame)
{
    request_demo_recording(0);
    EXPECT_EQ(0, get_demo_status(0)) << "the request waits for the update";
    steps(1);
    EXPECT_EQ(1, get_demo_status(0));
    stop_demo_recording(0);
    EXPECT_EQ(0, demo_slots[0].frame_count);
    save_demo(0, "nothing");
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Trying to save demo when no frames recorded!", get_recorded_messages()[0]);
    EXPECT_FALSE(folder.read_file("proj/nothing.dem").size());
    EXPECT_EQ(nullptr, demo_slots[0].frames);
    EXPECT_EQ(0, demo_slots[0].capacity);

    // A request cancelled by a stop before the update starts nothing.
    request_demo_recording(1);
    stop_demo_recording(1);
    request_demo_playback(1);
    stop_demo_playback(1);
    steps(1);
    EXPECT_EQ(0, get_demo_status(1));
}

// N steps, stopped in step N, keep N - 1 frames; the file holds them behind
// its 24-byte header, little-endian at the offsets.
TEST_F(Demos, NStepsKeepNMinusOneFramesAndTheFileHoldsThem)
{
    assign_player_control_key(5, 7, KEYCODE_Z);
    request_demo_recording(5);
    const int n = 10;
    for (int i = 1; i <= n; i++) {
        devices.key_down[KEYCODE_Z] = i % 3 == 0;
        update_input();
        is_control_held(5, 7);
    }
    stop_demo_recording(5);
    EXPECT_EQ(n - 1, demo_slots[5].frame_count);
    EXPECT_EQ(n - 1, demo_slots[5].capacity);

    request_demo_recording(2);
    steps(1);
    save_demo(2, "while_recording");
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Trying to save demo before stopping recording or playing back!", get_recorded_messages()[0]);
    EXPECT_EQ(1, get_demo_status(2)) << "a refused save changes nothing";
    EXPECT_NE(nullptr, demo_slots[2].frames);

    save_demo(5, "ten_steps");
    EXPECT_EQ(nullptr, demo_slots[5].frames);
    EXPECT_EQ(0, demo_slots[5].frame_count);
    std::string bytes = folder.read_file("proj/ten_steps.dem");
    ASSERT_EQ((size_t)(DEMO_HEADER_SIZE + (n - 1) * DEMO_FRAME_SIZE), bytes.size());
    EXPECT_EQ(header(n - 1, n - 1, 0, 0, 0, 0, 0).substr(0, 8), bytes.substr(0, 8));
    EXPECT_EQ(0, read_le32(bytes, 8)) << "no pointer is written";
    EXPECT_EQ(std::string(8, '\0') + std::string(4, '\0'), bytes.substr(12, 12));
    for (int f = 0; f < n - 1; f++)
        EXPECT_EQ((f + 1) % 3 == 0 ? DEMO_BIT_HELD : 0, bytes[DEMO_HEADER_SIZE + f * DEMO_FRAME_SIZE + 7]) << f;
    EXPECT_FALSE(folder.read_file("proj/ten_steps.dem.new").size()) << "the temporary file is gone";
}

TEST_F(Demos, RecordingGrowsBy3600Frames)
{
    request_demo_recording(0);
    steps(3600);
    EXPECT_EQ(3599, demo_slots[0].frame_count);
    EXPECT_EQ(3600, demo_slots[0].capacity);
    steps(1);
    EXPECT_EQ(3600, demo_slots[0].frame_count);
    EXPECT_EQ(7200, demo_slots[0].capacity);
    steps(3600);
    EXPECT_EQ(10800, demo_slots[0].capacity);
    stop_demo_recording(0);
    EXPECT_EQ(7200, demo_slots[0].capacity);
}

// A saved demo loaded and requested answers its frame 0 in the first step
// after the request.
TEST_F(Demos, LoadedDemoAnswersFrameZeroInTheFirstStepAfterTheRequest)
{
    assign_player_control_key(0, 3, KEYCODE_UP);
    request_demo_recording(0);
    devices.key_down[KEYCODE_UP] = 1;
    steps(1);
    EXPECT_TRUE(is_control_pressed(0, 3));
    devices.key_down[KEYCODE_UP] = 0;
    steps(2);
    stop_demo_recording(0);
    save_demo(0, "up_once");

    load_demo(0, "up_once");
    EXPECT_EQ(2, demo_slots[0].frame_count);
    EXPECT_EQ(0, get_demo_status(0));
    request_demo_playback(0);
    steps(1);
    EXPECT_TRUE(is_control_pressed(0, 3));
    steps(1);
    EXPECT_FALSE(is_control_pressed(0, 3));
}

// The position counts every step of play, past the last frame too: a demo
// of 3 frames played for five steps holds position 4 in its saved header,
// while the steps after the frames answer from the live inputs.
TEST_F(Demos, PlaybackPositionCountsPastTheLastFrame)
{
    assign_player_control_key(0, 3, KEYCODE_UP);
    request_demo_recording(0);
    steps(4);
    stop_demo_recording(0);
    ASSERT_EQ(3, demo_slots[0].frame_count);
    request_demo_playback(0);
    steps(4);
    EXPECT_FALSE(is_control_pressed(0, 3));
    devices.key_down[KEYCODE_UP] = 1;
    steps(1);
    EXPECT_TRUE(is_control_pressed(0, 3)) << "past the frames the live inputs answer";
    EXPECT_EQ(2, get_demo_status(0)) << "and the slot still plays";
    stop_demo_playback(0);
    save_demo(0, "played");
    std::string bytes = folder.read_file("proj/played.dem");
    ASSERT_EQ(DEMO_HEADER_SIZE + 3 * DEMO_FRAME_SIZE, (int)bytes.size());
    EXPECT_EQ(4, read_le32(bytes, 16));

    // Held at the top of its range, never wrapping back into the frames.
    load_demo(0, "played");
    demo_slots[0].playback_position = INT32_MAX - 1;
    demo_slots[0].playing = 1;
    steps(3);
    EXPECT_EQ(INT32_MAX, demo_slots[0].playback_position);
    EXPECT_EQ(-1, get_demo_playback_answer(0, 3, DEMO_BIT_HELD));
}

// Playing after a load of a missing file plays the empty slot: the status
// says so from the next step on, and the live inputs answer.
TEST_F(Demos, PlayingAMissingDemoPlaysNothingButSaysItPlays)
{
    assign_player_control_key(1, 3, KEYCODE_UP);
    load_demo(1, "no_such_demo");
    request_demo_playback(1);
    EXPECT_EQ(0, get_demo_status(1)) << "not yet in the step of the request";
    devices.key_down[KEYCODE_UP] = 1;
    steps(1);
    EXPECT_EQ(2, get_demo_status(1));
    EXPECT_TRUE(is_control_pressed(1, 3));
    EXPECT_TRUE(get_recorded_messages().empty());
}

// A game that ends while players 0 and 3 record saves both.
TEST_F(Demos, SaveAllDemosSavesEverySlotThatRecords)
{
    request_demo_recording(0);
    request_demo_recording(3);
    steps(4);
    save_all_demos("exited_game_no_error");
    EXPECT_EQ(DEMO_HEADER_SIZE + 3 * DEMO_FRAME_SIZE, (int)folder.read_file("proj/exited_game_no_error_0.dem").size());
    EXPECT_EQ(DEMO_HEADER_SIZE + 3 * DEMO_FRAME_SIZE, (int)folder.read_file("proj/exited_game_no_error_3.dem").size());
    EXPECT_FALSE(folder.read_file("proj/exited_game_no_error_1.dem").size());
    EXPECT_EQ(0, get_demo_status(0));
    EXPECT_TRUE(get_recorded_messages().empty());
}

// A file is checked before it replaces the slot: a damaged one leaves the
// slot's own frames, with a message; a missing one is silent.
TEST_F(Demos, DamagedFilesLeaveTheSlotAsItWas)
{
    std::string frame(DEMO_FRAME_SIZE, '\0');
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"short header", header(1, 1).substr(0, 20)},
        {"frames missing", header(2, 2) + frame},
        {"count above capacity", header(3, 2) + frame + frame},
        {"negative count", header(-1, 1) + frame},
        {"negative capacity", header(0, -5)},
        {"huge capacity", header(1, 0x7FFFFFFF) + frame},
    };
    request_demo_recording(4);
    steps(3);
    stop_demo_recording(4);
    unsigned char *own = demo_slots[4].frames;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_recorded_messages();
        std::string name = "bad" + std::to_string(n++);
        folder.write_file("proj/" + name + ".dem", c.bytes);
        load_demo(4, name.c_str());
        ASSERT_EQ(1u, get_recorded_messages().size());
        EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("damaged"));
        EXPECT_EQ(own, demo_slots[4].frames);
        EXPECT_EQ(2, demo_slots[4].frame_count);
    }
    // The same file again, as a script that loads it every frame would.
    clear_recorded_messages();
    load_demo(4, ("bad" + std::to_string(n - 1)).c_str());
    EXPECT_TRUE(get_recorded_messages().empty()) << "shown once, then logged";
    load_demo(4, "missing");
    EXPECT_TRUE(get_recorded_messages().empty());
    EXPECT_EQ(own, demo_slots[4].frames);

    // A file saying it records and plays loads idle; its recording request,
    // which would throw the frames away, is dropped.
    std::string marked = frame;
    marked[1] = DEMO_BIT_HELD;
    folder.write_file("proj/marked.dem", header(1, 2, 1, 1, 7, 1, 0) + marked + frame);
    load_demo(4, "marked");
    EXPECT_TRUE(get_recorded_messages().empty());
    EXPECT_EQ(0, get_demo_status(4));
    EXPECT_EQ(1, demo_slots[4].frame_count);
    EXPECT_EQ(2, demo_slots[4].capacity);
    EXPECT_EQ(0, demo_slots[4].start_recording_request);
    request_demo_playback(4);
    steps(1);
    EXPECT_EQ(1, get_demo_playback_answer(4, 1, DEMO_BIT_HELD));
    steps(1);
    EXPECT_EQ(-1, get_demo_playback_answer(4, 1, DEMO_BIT_HELD));
}

TEST_F(Demos, PlayersOutsideTheSlotsChangeNothing)
{
    for (int p : {-1, 8, 99}) {
        request_demo_recording(p);
        request_demo_playback(p);
        stop_demo_recording(p);
        stop_demo_playback(p);
        save_demo(p, "x");
        load_demo(p, "x");
        EXPECT_EQ(-1, get_demo_status(p));
        EXPECT_EQ(-1, get_demo_playback_answer(p, 0, DEMO_BIT_HELD));
        record_demo_answer(p, 0, DEMO_BIT_HELD);
    }
    steps(1);
    for (int p = 0; p < DEMO_SLOT_COUNT; p++) EXPECT_EQ(0, get_demo_status(p));
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace
