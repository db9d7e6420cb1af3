// The project's sounds without a sound device (the normal case here): the
// lists load and refuse bad files with a message, from loose files and from
// the datafiles; the channel lists and the volume factors hold; sounds play
// unheard, on the channels and for as long as they would be heard.
#include <gtest/gtest.h>

#include <allegro.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/core_state.h"
#include "core/datafiles.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/word_lists.h"
#include "platform/sound_layer.h"
#include "tests/support/display.h"
#include "tests/support/sound_capture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

// The entry is the name in the parameter list, without an extension. The bytes are written as they
// are, so a file may hold another kind of sound than its extension says.
struct SoundFile {
    const char *entry;
    std::string bytes;
    const char *refusal;  // part of the message, or null when it loads
};

// In a WAV header the format tag stands at byte 20 and the bits per sample at byte 34, both as
// 16-bit little-endian numbers, so for the small values used here the low byte is enough. The
// sound data stays as it was, and only the header's claim changes.
std::string with_format_tag(std::string wav, int tag, int bits)
{
    wav[20] = (char)tag;
    wav[34] = (char)bits;
    return wav;
}

// 0.05 seconds at 44100 Hz are 2205 frames of 2 bytes, so 4410 bytes follow the header of 44. A
// cut at 200 bytes therefore falls in the sound data, and a cut at 30 inside the header.
std::string tone() { return make_tone_wav(441, 0.05, 16, 1, 44100, 0.5); }

class ProjectSounds : public ::testing::Test {
protected:
    // Allegro is set up once for the whole suite, and SYSTEM_NONE lets it run without a window
    // system.
    static void SetUpTestSuite() { install_test_allegro(SYSTEM_NONE); }
    TempFolder folder;
    void SetUp() override
    {
        reset_core_state();
        strcpy(project_name, "p");
        // An output left running by an earlier test could still hold channels, and the channel
        // numbers checked below would then differ.
        ASSERT_FALSE(is_sound_output_running());
    }
    void TearDown() override
    {
        // TearDown also runs after a test has stopped at an ASSERT, so neither a running output
        // nor loaded sounds reach the next test.
        shutdown_sound();
        reset_core_state();
    }

    // Writes both parameter lists and loads them. An entry's number is its position in the vector,
    // so the sound of entries[n] is later found at index n of the handle table. The size file
    // holds the entries of both lists together.
    void write_lists(const std::vector<std::string> &effects, const std::vector<std::string> &streams)
    {
        std::string text;
        auto list = [&](const char *name, const char *extension, const std::vector<std::string> &entries) {
            text += std::string("#PARAMETER LIST NAME = ") + name + "\n#PARAMETER LIST EXTENSION = " + extension +
                    "\n#PARAMETER LIST SIZE = " + std::to_string(entries.size()) + "\n";
            for (size_t n = 0; n < entries.size(); n++) text += entries[n] + " = " + std::to_string(n) + "\n";
            text += "\n";
        };
        list("SOUND_FX", ".WAV", effects);
        list("STREAMS", ".OGG", streams);
        text += "#END_OF_PARAMETER_LIST\n";
        folder.write_file("p/global_parameter_list.txt", text);
        folder.write_file("p/gpl_list_size.txt", std::to_string(effects.size() + streams.size()) + "\n");
        load_parameter_lists();
        // This ASSERT leaves only the helper, not the test that called it; the failure is still
        // counted. It also needs the helper to return void.
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    }
    // The name is looked for with its quotes, so that it does not match as the tail or the start
    // of a longer name. Both parts have to stand in the same message.
    bool message_names(const std::string &name, const char *part)
    {
        // A refusal of a kind already shown goes to the log.
        for (const auto *list : {&get_recorded_messages(), &get_recorded_kind_repeats()})
            for (const std::string &m : *list)
                if (m.find("'" + name + "'") != std::string::npos && m.find(part) != std::string::npos) return true;
        return false;
    }
    // Works through two fixed file names, so each call overwrites the files of the one before. The
    // result is returned as bytes and does not depend on them.
    std::string ogg_of(const std::string &wav)
    {
        folder.write_file("in.wav", wav);
        EXPECT_TRUE(encode_ogg("in.wav", "out.ogg"));
        return folder.read_file("out.ogg");
    }
};

TEST_F(ProjectSounds, GoodFilesLoadAndBadOnesAreRefusedByNameFromFilesAndDatafiles)
{
    std::string good_ogg = ogg_of(make_tone_wav(441, 0.5, 16, 2, 44100, 0.5));
    std::string truncated = tone().substr(0, 200);
    std::vector<SoundFile> effects = {
        {"GOOD", tone(), nullptr},
        {"EIGHT_STEREO", make_tone_wav(441, 0.05, 8, 2, 22050, 0.5), nullptr},
        {"TRUNCATED", truncated, "truncated"},
        {"HEADER_ONLY", tone().substr(0, 30), "is not played"},
        {"TEXT", "just some words, not a sound\n", "it is not a WAV file"},
        {"MUSIC", good_ogg, "it is an Ogg Vorbis file, which plays only as a stream"},
        {"FLOAT", with_format_tag(tone(), 3, 32), "encoding (format 3, 32 bits)"},
        {"ADPCM", with_format_tag(tone(), 2, 4), "encoding (format 2, 4 bits)"},
        {"TWENTY_FOUR", with_format_tag(tone(), 1, 24), "encoding (format 1, 24 bits)"},
    };
    // WAVE holds WAV data under an .ogg name and has to load, so a stream is told by its contents.
    // The effect MUSIC is the opposite case, Ogg data under a .wav name, and is refused.
    std::vector<SoundFile> streams = {
        {"SONG", good_ogg, nullptr},
        {"WAVE", make_tone_wav(441, 0.2, 16, 1, 44100, 0.5), nullptr},
        {"CUT_HEADERS", good_ogg.substr(0, 120), "Ogg Vorbis headers are damaged or truncated"},
        {"NOISE", std::string(4000, '\x5a'), "not a WAV or Ogg Vorbis file"},
        {"FLOAT", with_format_tag(tone(), 3, 32), "encoding (format 3, 32 bits)"},
    };
    std::vector<std::string> effect_names, stream_names;
    for (const SoundFile &f : effects) effect_names.push_back(f.entry);
    for (const SoundFile &f : streams) stream_names.push_back(f.entry);
    // MISSING gets a list entry but no file. It comes last, so that the other entries keep the
    // index of their row and its own index is the size of the vector.
    effect_names.push_back("MISSING");
    stream_names.push_back("MISSING");
    write_lists(effect_names, stream_names);
    for (const SoundFile &f : effects) folder.write_file(std::string("p/sound_fx/") + f.entry + ".wav", f.bytes);
    for (const SoundFile &f : streams) folder.write_file(std::string("p/streams/") + f.entry + ".ogg", f.bytes);
    // The dat tool stores each file as raw DATA, uncompressed and under its own file name, so the
    // bad files get into the datafile without being looked at. The loop stops at the first file
    // that cannot be added, which fails the test.
    ASSERT_TRUE(tool_succeeds(
        "cd p/sound_fx && for f in *; do [ -s \"$f\" ] || continue; dat ../sfx.dat -a \"$f\" -k -t DATA -c0 || exit 1; done"));
    ASSERT_TRUE(
        tool_succeeds("cd p/streams && for f in *; do dat ../stream.dat -a \"$f\" -k -t DATA -c0 || exit 1; done"));

    for (int packed = 0; packed < 2; packed++) {
        SCOPED_TRACE(packed ? "from the datafiles" : "from loose files");
        // The first round reads the loose files and the second the datafiles. Both must give the
        // same handles and the same refusals.
        parse_scripts = !packed;
        load_from_datfiles = packed;
        if (packed) load_media_datafiles();
        // The refusals are counted below, so those of the first round must not be left over in the
        // second.
        clear_recorded_messages();
        init_sound();
        load_sound_effects();
        load_streams();
        for (size_t n = 0; n < effects.size(); n++) {
            std::string name = std::string(effects[n].entry) + ".WAV";
            // A handle has to exist exactly when the row names no refusal, so this fails for a bad
            // file that loads as well as for a good one that does not.
            EXPECT_EQ(effects[n].refusal == nullptr, sample_handles[n] != nullptr) << name;
            if (effects[n].refusal) {
                EXPECT_TRUE(message_names(name, effects[n].refusal)) << name;
            }
        }
        for (size_t n = 0; n < streams.size(); n++) {
            std::string name = std::string(streams[n].entry) + ".OGG";
            EXPECT_EQ(streams[n].refusal == nullptr, stream_handles[n] != nullptr) << name;
            if (streams[n].refusal) {
                EXPECT_TRUE(message_names(name, streams[n].refusal)) << name;
            }
        }
        // A missing file is silent, as a missing object is.
        EXPECT_EQ(nullptr, sample_handles[effects.size()]);
        EXPECT_EQ(nullptr, stream_handles[streams.size()]);
        // Of the 9 effects and 5 streams, two of each load, which leaves 14 - 4 = 10 refusals. The
        // sum covers both records, as a refusal of a kind already shown goes to the second. It
        // would also reveal a message about MISSING.
        EXPECT_EQ(effects.size() + streams.size() - 4,
                  get_recorded_messages().size() + get_recorded_kind_repeats().size());
        // No device: what loaded plays all the same, unheard.
        EXPECT_GE(play_sound_effect(0, 255, 44100, 128, 0, 0), 0);
        EXPECT_GE(play_stream(0, 255, 44100, 128, 3, 1), 0);
        EXPECT_EQ(-1, play_sound_effect(2, 255, 44100, 128, 0, 0)) << "TRUNCATED has no handle";
        // The sounds are let go before the datafiles they may have come from. In the first round
        // no datafile was loaded, and unloading has to cope with that.
        shutdown_sound();
        unload_datafiles();
        // Shutting down has to empty the whole of both tables, since a handle left behind would
        // point to a sound that is gone.
        for (SoundSample *sample : sample_handles) EXPECT_EQ(nullptr, sample);
        for (SoundStream *stream : stream_handles) EXPECT_EQ(nullptr, stream);
    }
}

TEST_F(ProjectSounds, ListsBeyondTheirSizeAreCutWithOneMessage)
{
    std::vector<std::string> names;
    // Six entries more than the 1024 handles: S0 to S1029.
    for (int n = 0; n < SOUND_HANDLE_LIMIT + 6; n++) names.push_back("S" + std::to_string(n));
    write_lists(names, names);
    // Only the last entry that fits and the first that does not have a file. The other entries are
    // missing files, which are silent, so the message about the length stands alone.
    folder.write_file("p/sound_fx/S1023.wav", tone());
    folder.write_file("p/sound_fx/S1024.wav", tone());
    load_sound_effects();
    load_streams();
    EXPECT_NE(nullptr, sample_handles[1023]);
    const std::vector<std::string> &messages = get_recorded_messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The SOUND_FX list holds 1030 entries; only the first 1024 are played.", messages[0]);
    ASSERT_EQ(1u, get_recorded_kind_repeats().size()) << "the same kind: logged";
    EXPECT_EQ("The STREAMS list holds 1030 entries; only the first 1024 are played.", get_recorded_kind_repeats()[0]);
    // One index below the table, the first one past it, the last entry of the list that was cut,
    // and one far beyond both. Playing has to answer -1, and stopping has to do nothing.
    for (int index : {-1, 1024, 1029, 1 << 30}) {
        EXPECT_EQ(-1, play_sound_effect(index, 255, 44100, 128, 0, 0));
        EXPECT_EQ(-1, play_stream(index, 255, 44100, 128, 0, 1));
        stop_stream(index);
    }
}

// A WAV header claiming size bytes of 8 or 16-bit data, the file made that
// long without writing them (a sparse file).
void write_long_wav(const TempFolder &folder, const std::string &path, int bits, int channels, unsigned long size)
{
    // Only the header is kept; its first 44 bytes already hold the right bits and channels.
    std::string wav = make_tone_wav(441, 0.001, bits, channels, 44100, 0.5).substr(0, 44);
    // Both sizes are written low byte first. Bytes 4 to 7 count what follows them in the file,
    // which is the data and the other 36 bytes of the header; bytes 40 to 43 count the data alone.
    // For a size of 0x80000000 the data bytes are 00 00 00 80.
    for (int i = 0; i < 4; i++) {
        wav[4 + i] = (char)(((size + 36) >> (8 * i)) & 255);
        wav[40 + i] = (char)((size >> (8 * i)) & 255);
    }
    folder.write_file(path, wav);
    // Here truncate lengthens the file to the size its header claims, so the sound cannot be
    // refused as a truncated one.
    ASSERT_EQ(0, truncate(path.c_str(), (off_t)(44 + size)));
}

TEST_F(ProjectSounds, WavTooLongForAnAllegroSampleIsRefusedByName)
{
    // The two sounds pass different limits. At one byte a frame, the first has more frames than an
    // int can count. The second has 0x80000000 / 4 = 536870912 frames, which fit, but its
    // 2147483648 bytes are one more than the largest int.
    write_lists({"FRAMES_PAST_INT", "BYTES_PAST_INT"}, {});
    // 4026531840 frames; then 536870912 frames, whose 16-bit stereo bytes
    // pass an int.
    write_long_wav(folder, "p/sound_fx/FRAMES_PAST_INT.wav", 8, 1, 0xF0000000UL);
    write_long_wav(folder, "p/sound_fx/BYTES_PAST_INT.wav", 16, 2, 0x80000000UL);
    load_sound_effects();
    EXPECT_EQ(nullptr, sample_handles[0]);
    EXPECT_EQ(nullptr, sample_handles[1]);
    // Both refusals are of one kind, so the second is found among the repeats.
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(1u, get_recorded_kind_repeats().size());
    EXPECT_EQ("The sound effect 'FRAMES_PAST_INT.WAV' is not played: it is too long (4026531840 frames).",
              get_recorded_messages()[0]);
    EXPECT_TRUE(message_names("BYTES_PAST_INT.WAV", "it is too long (536870912 frames)"));
}

// The unheard output's clock, moved by the test.
std::atomic<long long> frames_mixed(0);
// A plain function, as the silent output takes its clock as a function to call. Time stands still
// between the test's own assignments, which makes the exact frame of an ending checkable.
long long read_frames_mixed() { return frames_mixed.load(); }

TEST_F(ProjectSounds, WithoutADeviceSoundsPlayOnChannelsAndEndAsIfHeard)
{
    write_lists({"SHORT"}, {"BURST"});
    folder.write_file("p/sound_fx/SHORT.wav", make_tone_wav(441, 0.05, 16, 1, 44100, 0.5));  // 2205 frames
    folder.write_file("p/streams/BURST.ogg", make_tone_wav(441, 0.2, 16, 2, 44100, 0.5));    // 8820 frames
    frames_mixed = 0;
    fader_channel_count = 0;
    // Set before init_sound, so that the output runs on the test's clock from its start.
    set_silent_output_clock(read_frames_mixed);
    init_sound();
    EXPECT_TRUE(is_sound_output_running());
    EXPECT_FALSE(is_sound_output_heard());
    load_sound_effects();
    load_streams();

    // The fifth argument makes the difference between the two: 0 plays the sound once and 1 loops
    // it.
    int once = play_sound_effect(0, 200, 44100, 128, 0, 0);
    int looped = play_sound_effect(0, 255, 44100, 128, 1, 0);
    ASSERT_GE(once, 0);
    ASSERT_GE(looped, 0);
    // A number is the count of sounds its channel has carried times 32,
    // plus the channel: the first free channels are taken in order.
    EXPECT_EQ(0, once % SOUND_CHANNEL_COUNT);
    EXPECT_EQ(once + 1, looped);
    EXPECT_EQ(200, get_sound_channel_volume(once));
    // The sound started at frame 0 and is 2205 frames long, so 2204 is the last moment it plays.
    frames_mixed = 2204;
    EXPECT_TRUE(is_sound_channel_playing(once));
    frames_mixed = 2205;
    EXPECT_FALSE(is_sound_channel_playing(once));
    EXPECT_EQ(0, get_sound_channel_volume(once)) << "the fader drops it";

    // Its slot is free again, under a number of its own; at twice the
    // frequency the sound ends in half the frames.
    int fast = play_sound_effect(0, 255, 88200, 128, 0, 0);
    // The same channel with its count one higher. A number kept from the finished sound therefore
    // does not reach the new one.
    EXPECT_EQ(once + SOUND_CHANNEL_COUNT, fast);
    // The sound started at 2205 and takes 2205 / 2 = 1102.5 frames, so it still plays after 1102
    // and is over after 1103.
    frames_mixed = 2205 + 1102;
    EXPECT_TRUE(is_sound_channel_playing(fast));
    frames_mixed = 2205 + 1103;
    EXPECT_FALSE(is_sound_channel_playing(fast));

    // A stream plays its loops: 3 passes of 8820 frames for a count of 2.
    long long start = frames_mixed = 100000;
    // Started at 100000, the stream ends at 100000 + 26460. One frame before that it still plays.
    int stream = play_stream(0, 255, 44100, 128, 2, 1);
    ASSERT_GE(stream, 0);
    frames_mixed = start + 3 * 8820 - 1;
    EXPECT_TRUE(is_sound_channel_playing(stream));
    frames_mixed = start + 3 * 8820;
    EXPECT_FALSE(is_sound_channel_playing(stream));

    // The looped sound plays on and fades as a heard one does.
    frames_mixed = 50000000;
    EXPECT_TRUE(is_sound_channel_playing(looped));
    add_fader_channel(looped);
    // Each step takes 3 from the volume: after 84 steps 255 - 252 = 3 is left, and the 85th brings
    // it to 0 and stops the sound.
    for (int step = 1; step <= 84; step++) update_fader_channels();
    EXPECT_EQ(3, get_sound_channel_volume(looped));
    update_fader_channels();
    EXPECT_FALSE(is_sound_channel_playing(looped));

    // 32 channels, as with a device.
    for (int n = 0; n < SOUND_CHANNEL_COUNT; n++) ASSERT_GE(play_sound_effect(0, 255, 44100, 128, 1, 0), 0);
    // Effects and streams share the channels, so with looped effects on all of them neither finds
    // a free one. The loop above could fill them all because the earlier sounds had ended or faded
    // out.
    EXPECT_EQ(-1, play_sound_effect(0, 255, 44100, 128, 1, 0));
    EXPECT_EQ(-1, play_stream(0, 255, 44100, 128, 0, 1));
    // The clock belongs to this test, so it is taken away again before another test uses the
    // silent output.
    set_silent_output_clock(nullptr);
}

TEST(SoundChannelLists, PersistentAndFaderListsAreBoundedTrimmedAndFaded)
{
    // There is no fixture here to reset the lists, so both counts are set by hand.
    persistent_channel_count = 0;
    fader_channel_count = 0;
    for (int n = 0; n < 40; n++) add_persistent_channel(100 + n);
    EXPECT_EQ(PERSISTENT_CHANNEL_LIMIT, persistent_channel_count);
    // The first numbers are kept in order, and slot 31 holds 100 + 31. Those that come after the
    // list is full are dropped.
    EXPECT_EQ(131, persistent_channels[31]);
    stop_persistent_channels();
    EXPECT_EQ(0, persistent_channel_count);

    // Releasing the second of three keeps the count until the third goes too.
    for (int channel : {7, 8, 9}) add_persistent_channel(channel);
    // A released slot stays in the list, and trimming takes free slots from the end only. With 8
    // gone, 9 still holds the end and the count stays 3; once 9 goes too, both slots fall away and
    // 7 remains.
    release_persistent_channel(8);
    trim_persistent_channels();
    EXPECT_EQ(3, persistent_channel_count);
    release_persistent_channel(9);
    trim_persistent_channels();
    EXPECT_EQ(1, persistent_channel_count);

    // Kept channels handed to the fader; channels with no sound (-1, or any
    // number with nothing playing) are stopped and dropped at the first step.
    add_persistent_channel(-1);
    // The list now holds 7 and -1. Both are handed over unchecked, which makes the fader's count
    // 2.
    fade_persistent_channels();
    EXPECT_EQ(0, persistent_channel_count);
    EXPECT_EQ(2, fader_channel_count);
    for (int n = 0; n < 200; n++) add_fader_channel(n);
    EXPECT_EQ(FADER_CHANNEL_LIMIT, fader_channel_count);
    update_fader_channels();
    EXPECT_EQ(0, fader_channel_count);
}

TEST(SoundVolumes, FactorsScaleAndReadBackWithoutDrift)
{
    // A setting of 0 to 10000 becomes a factor of 0 to 1, so 5000 gives 0.5.
    set_effects_volume(5000);
    EXPECT_FLOAT_EQ(0.5f, effects_volume_factor);
    EXPECT_EQ(5000, get_effects_volume());
    set_music_volume(2500);
    EXPECT_EQ(2500, get_music_volume());
    EXPECT_EQ(5000, get_effects_volume()) << "the factors are apart";
    // Written back to "config.txt" and read again, a setting stays itself.
    for (int value = 0; value <= 10000; value++) {
        // Most of these fractions have no exact float, so reading back must make up for the small
        // error. A setting that came back one lower would sink further each time it was saved and
        // loaded.
        set_effects_volume(value);
        ASSERT_EQ(value, get_effects_volume());
    }
    // The factors are global, so full volume is restored for the tests that follow.
    set_effects_volume(10000);
    set_music_volume(10000);
}

}  // namespace

namespace {

TEST(SoundVolumes, ConfigFileSetsBothFactors)
{
    // This test has no fixture, so it makes its own folder and undoes its changes at the end by
    // hand.
    TempFolder folder;
    strcpy(project_name, "p");
    folder.write_file("p/config.txt", "#sound effects volume = 5000\n#MUSIC VOLUME = 2500\n#END OF FILE\n");
    load_config();
    // 5000 / 10000 and 2500 / 10000 are both exact as floats. The effects key is in lower case and
    // has to count all the same.
    EXPECT_FLOAT_EQ(0.5f, effects_volume_factor);
    EXPECT_FLOAT_EQ(0.25f, music_volume_factor);
    EXPECT_EQ(5000, get_effects_volume());
    EXPECT_EQ(2500, get_music_volume());
    reset_settings();
    set_effects_volume(10000);
    set_music_volume(10000);
    strcpy(project_name, "zentha");
}

}  // namespace
