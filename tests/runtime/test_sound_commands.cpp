// The sound commands of scripts, compiled with the sample language file and
// run against the real sound output (tests/support/sound_capture.h).
#include <gtest/gtest.h>

#include <cstring>

#include "core/run_flags.h"
#include "core/sound.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "platform/sound_layer.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/sound_capture.h"

namespace {

// Runs one compiled script against the real sound output and reads back what each sound command
// did to channels, volumes and the keep and fade lists. The script is split into blocks guarded by
// MODE: a test writes the slot, runs the entity once, then compares its slots and the channel
// state with the expected numbers. The blocks share TEMP_A, TEMP_B and TEMP_C as channel numbers,
// so a later block works on whatever channels an earlier one stored, and the order of the modes
// matters.
const char *SOUND_SCRIPT = "SET_RESUME_LINE\n"
                           "IF MODE = 1 THEN\n"
                           "    LET TEMP_A = PLAY_SOUND_ON_CHANNEL TONE 200 44100 0\n"
                           "    LET TEMP_B = PLAY_LOOPED_SOUND_ON_CHANNEL TONE 255 44100 255\n"
                           "    LET TEMP_C = PLAY_STREAM_ON_CHANNEL SONG 200 44100 128 -1\n"
                           "    PLAY_SOUND TONE 255 44100 128\n"
                           "    PLAY_STREAM SONG 255 44100 128 0\n"
                           "END_IF\n"
                           "IF MODE = 2 THEN\n"
                           "    SET_EFFECTS_VOLUME 5000\n"
                           "    SET_MUSIC_VOLUME 2500\n"
                           "    LET TEMP_D = GET_EFFECTS_VOLUME\n"
                           "    LET RESULT = GET_MUSIC_VOLUME\n"
                           "    SET_CHANNEL TEMP_A 100 44100 128\n"
                           "    SET_EFFECTS_CHANNEL TEMP_B 50 22050 0\n"
                           "    SET_MUSIC_CHANNEL TEMP_C 80 44100 255\n"
                           "END_IF\n"
                           "IF MODE = 3 THEN\n"
                           "    KEEP_CHANNEL TEMP_A\n"
                           "    KEEP_CHANNEL TEMP_B\n"
                           "    RELEASE_CHANNEL TEMP_B\n"
                           "END_IF\n"
                           "IF MODE = 4 THEN\n"
                           "    FADE_KEPT_CHANNELS\n"
                           "    KEEP_CHANNEL TEMP_B\n"
                           "    STOP_KEPT_CHANNELS\n"
                           "    FADE_CHANNEL TEMP_C\n"
                           "END_IF\n"
                           "IF MODE = 5 THEN\n"
                           "    STOP_STREAM SONG\n"
                           "    STOP_CHANNEL TEMP_A\n"
                           "    LET TEMP_C = PLAY_STREAM_ON_CHANNEL SONG 200 44100 128 -1\n"
                           "END_IF\n"
                           "IF MODE = 6 THEN\n"
                           "    END_STREAM SONG\n"
                           "    LET TEMP_A = PLAY_SOUND_ON_CHANNEL TONE 200 44100 0\n"
                           "END_IF\n"
                           "END_FRAME\n";

// Gives each test a compiled script, loaded sounds and one entity whose slots carry values between
// runs.
class SoundCommands : public ::testing::Test {
protected:
    TempFolder folder;
    int entity = -1;
    void SetUp() override
    {
        if (!start_sound_capture()) GTEST_SKIP() << "needs a display and ALSA's file plugin";
        // The captured output runs ahead of the clock, and a busy machine may
        // stall between two commands: a tone that ended by itself would read
        // as a channel that stopped. A minute outlasts every check.
        folder.write_file("interp/sound_fx/TONE.WAV", make_tone_wav(441, 60, 16, 1, 44100, 0.5));
        // This half-second tone is only the source for the encoder; the game loads the OGG made
        // from it.
        folder.write_file("tone.wav", make_tone_wav(441, 0.5, 16, 2, 44100, 0.5));
        ASSERT_TRUE(encode_ogg("tone.wav", "interp/streams/SONG.OGG"));
        compile_test_scripts(folder, {{"STARTUP", SOUND_SCRIPT}});
        parse_scripts = 1;
        load_from_datfiles = 0;
        load_sound_effects();
        load_streams();
        // The word values index the handle tables, so a null handle here means the file was not
        // loaded, and the channel checks further on would say nothing about the commands.
        ASSERT_NE(nullptr, sample_handles[get_parameter_value("SOUND_FX", "TONE")]);
        ASSERT_NE(nullptr, stream_handles[get_parameter_value("STREAMS", "SONG")]);
        create_trig_tables(10000, 36000);
        init_command_table();
        entity = start_test_entity(script_number("STARTUP"));
        // Both lists are globals that outlive a test, and the checks compare exact counts and
        // positions, so they must start empty.
        persistent_channel_count = 0;
        fader_channel_count = 0;
    }
    // GoogleTest calls this after a skipped SetUp too, so it must also work when no sounds were
    // loaded.
    void TearDown() override
    {
        free_sound_handles();
        // 10000 is full volume. Mode 2 leaves 5000 and 2500 behind, and a following test that
        // expects a sound played at 200 to read 200 would fail.
        set_effects_volume(10000);
        set_music_volume(10000);
    }
    // SET_RESUME_LINE heads the script, so each run passes all the IF blocks again and only the
    // one matching MODE acts.
    void run_mode(int mode)
    {
        entity_table[entity].slots[variable_slot("MODE")] = mode;
        run_entity_script(entity, -1);
    }
    int32_t value(const char *name) { return entity_table[entity].slots[variable_slot(name)]; }
};

// The modes run as 1, 5, 6, 5, 2, 3, 4. Mode 2 has to come before mode 4, because the fade checks
// start from the volumes 50 and 20 that it leaves.
TEST_F(SoundCommands, EveryCommandReachesItsChannelsListsAndVolumes)
{
    run_mode(1);
    int a = value("TEMP_A"), b = value("TEMP_B"), c = value("TEMP_C");
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_EQ(200, get_sound_channel_volume(a));
    EXPECT_EQ(255, get_sound_channel_volume(b));
    // PLAY_STREAM started the stream anew on its own channel.
    EXPECT_FALSE(is_sound_channel_playing(c));

    run_mode(5);  // a fresh stream channel to work on
    c = value("TEMP_C");
    EXPECT_TRUE(is_sound_channel_playing(c));
    EXPECT_FALSE(is_sound_channel_playing(a)) << "STOP_CHANNEL";
    run_mode(6);
    EXPECT_FALSE(is_sound_channel_playing(c)) << "END_STREAM";
    a = value("TEMP_A");
    run_mode(5);
    c = value("TEMP_C");
    EXPECT_FALSE(is_sound_channel_playing(a));
    // Mode 5 has just stopped the channel in TEMP_A. A new sound goes into both the slot and the
    // local, so that modes 2 to 4 have a playing channel to act on.
    entity_table[entity].slots[variable_slot("TEMP_A")] = a = play_sound_effect(0, 200, 44100, 0, 1, 0);

    run_mode(2);
    EXPECT_EQ(5000, value("TEMP_D"));
    EXPECT_EQ(2500, value("RESULT"));
    EXPECT_EQ(50, get_sound_channel_volume(a));  // 100 at one half
    EXPECT_EQ(25, get_sound_channel_volume(b));  // 50 at one half
    EXPECT_EQ(20, get_sound_channel_volume(c));  // 80 at one quarter

    run_mode(3);
    // Releasing a channel clears its used mark but leaves its entry in the list, so the count
    // stays at 2.
    ASSERT_EQ(2, persistent_channel_count);
    EXPECT_EQ(1, persistent_channel_used[0]);
    EXPECT_EQ(0, persistent_channel_used[1]);

    run_mode(4);
    EXPECT_EQ(0, persistent_channel_count) << "kept, then stopped";
    EXPECT_FALSE(is_sound_channel_playing(b));
    ASSERT_EQ(3, fader_channel_count);
    EXPECT_EQ(a, fader_channels[0]);
    // This channel is listed although it no longer plays: an entry in the fade list does not prove
    // a sounding channel.
    EXPECT_EQ(b, fader_channels[1]);
    EXPECT_EQ(c, fader_channels[2]);
    update_fader_channels();
    // One update takes 3 off the volume: 50 becomes 47 and 20 becomes 17.
    EXPECT_EQ(47, get_sound_channel_volume(a));
    EXPECT_EQ(17, get_sound_channel_volume(c));
    // At 3 a step, 47 needs 16 more updates to reach zero, so 20 are enough for both channels to
    // stop and leave the list.
    for (int step = 0; step < 20; step++) update_fader_channels();
    EXPECT_FALSE(is_sound_channel_playing(a));
    EXPECT_FALSE(is_sound_channel_playing(c));
    EXPECT_EQ(0, fader_channel_count);
}

TEST_F(SoundCommands, PlayOnChannelStoresMinusOneWhenNoChannelIsFree)
{
    std::vector<int> busy;
    for (int n = 0; n < SOUND_CHANNEL_COUNT; n++) busy.push_back(play_sound_effect(0, 10, 44100, 128, 1, 0));
    // Each call must have got a real channel, otherwise the mixer would not be known to be full
    // when the script asks for one.
    for (int channel : busy) ASSERT_GE(channel, 0);
    run_mode(6);
    EXPECT_EQ(-1, value("TEMP_A"));
    for (int channel : busy) stop_channel(channel);
}

}  // namespace
