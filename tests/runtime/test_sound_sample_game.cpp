// The sample game heard: its music starts with STARTUP and is kept, and
// with the music stopped the ship's shots are still heard.
#include <gtest/gtest.h>

#include <cstring>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/sound.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "platform/sound_layer.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "runtime/windows.h"
#include "tests/runtime/frame_test_program.h"
#include "tests/support/sound_capture.h"

namespace {

TEST(SampleGameHeard, MusicFromTheStartAndTheShotsAreHeard)
{
    if (!start_sound_capture()) GTEST_SKIP() << "needs a display and ALSA's file plugin";
    TempFolder folder(true);
    std::strcpy(project_name, "zentha");
    parse_scripts = 1;
    load_from_datfiles = 0;
    for (const char *sub : {"tilemaps", "tilesets", "paths", "music", "textfiles", "prefabs", "datatables"})
        folder.write_file(std::string("zentha/") + sub + "/.keep", "");
    compile_scripts("scriptlanguage.txt");
    load_parameter_lists();
    load_prefab_sources();  // the letters' look
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    clear_recorded_messages();
    load_sound_effects();
    load_streams();
    EXPECT_TRUE(get_recorded_messages().empty());
    for (const char *name : {"SHOT", "BOOM"}) EXPECT_NE(nullptr, sample_handles[get_parameter_value("SOUND_FX", name)]);
    const int theme = get_parameter_value("STREAMS", "THEME");
    ASSERT_GE(theme, 0);
    ASSERT_NE(nullptr, stream_handles[theme]);

    create_trig_tables(10000, 36000);
    init_command_table();
    reset_entities_for_new_game();
    outside_collision_handler = 1;
    persistent_channel_count = 0;
    int boot = create_boot_entity("STARTUP", 0, 0, 1, 2, 0);
    ASSERT_NE(-1, boot);
    auto step = [] {
        trim_persistent_channels();
        update_fader_channels();
        update_windows();
        update_all_entities();
    };
    step();
    // STARTUP hands over to the round at once, so the music's channel is
    // found where it was kept.
    ASSERT_EQ(1, persistent_channel_count);
    int music = persistent_channels[0];
    EXPECT_TRUE(is_sound_channel_playing(music));
    EXPECT_EQ(200, get_sound_channel_volume(music));
    EXPECT_GT(rms_level(capture_next(44100 / 2).right), 1000) << "the music";

    stop_stream(theme);
    EXPECT_FALSE(is_sound_channel_playing(music));
    long from = captured_frame_count();
    // The frames keep the game's pace on the sound's own clock: each waits
    // until a frame's worth (1/60 s) more is mixed, so the shots, one every
    // 12 frames, lie apart in the capture however slowly the machine runs.
    for (int frame = 0; frame < 60; frame++) {
        step();
        ASSERT_TRUE(wait_for_captured_frames(from, (frame + 1) * 44100L / 60)) << "the mixing stopped";
    }
    // Two seconds of capture hold the whole stretch of frames and the
    // output's delay.
    ASSERT_TRUE(wait_for_captured_frames(from, 2 * 44100));
    CapturedAudio heard = read_captured_audio(from, 2 * 44100);
    // A shot every 12 frames: several bursts of a falling chirp.
    EXPECT_GE(count_sound_bursts(heard.left, 200), 3);

    free_sound_handles();
    free_windows();
    free_script_data();
    free_trig_tables();
}

}  // namespace
