// The sound layer heard through Allegro's real output (see
// tests/support/sound_capture.h): pitch, level, pan, stop, the effects
// factor, the fader, stream loops, and channel numbers that outlive their
// sound.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "core/sound.h"
#include "platform/sound_internal.h"
#include "platform/sound_layer.h"
#include "tests/support/sound_capture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int SECOND = 44100;

class SoundHeard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!start_sound_capture()) GTEST_SKIP() << "needs a display and ALSA's file plugin";
    }
    SoundSample *tone(double hz, double seconds, int bits = 16, int channels = 1, double amplitude = 0.5)
    {
        std::string wav = make_tone_wav(hz, seconds, bits, channels, SECOND, amplitude);
        char why[SOUND_REASON_SIZE];
        SoundSample *sample = load_sound_sample_memory(wav.data(), (long)wav.size(), why);
        EXPECT_NE(nullptr, sample) << why;
        samples.push_back(sample);
        return sample;
    }
    void TearDown() override
    {
        for (SoundSample *sample : samples) free_sound_sample(sample);
        set_effects_volume(10000);
        set_music_volume(10000);
        // What was mixed before the stop is written out after it, into
        // the first frames of the next test's stretch.
        if (start_sound_capture()) let_mixed_sound_out();
    }
    std::vector<SoundSample *> samples;
};

TEST_F(SoundHeard, ToneIsHeardAtItsPitchInEveryWavLayout)
{
    struct Case {
        int bits, channels;
    };
    for (Case c : {Case{16, 1}, Case{8, 1}, Case{16, 2}, Case{8, 2}}) {
        SoundSample *sample = tone(441, 1, c.bits, c.channels);
        int channel = play_sound_sample(sample, 255, SECOND, 128, true);
        ASSERT_GE(channel, 0);
        CapturedAudio heard = capture_next(SECOND / 2);
        stop_sound_channel(channel);
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.channels << " channels");
        EXPECT_GT(rms_level(heard.left), 2000);
        EXPECT_GT(rms_level(heard.right), 2000);
        // 441 Hz crosses zero 441 times in half a second.
        EXPECT_NEAR(441, zero_crossings(heard.left), 4);
    }
}

TEST_F(SoundHeard, FrequencyChangesThePitch)
{
    int channel = play_sound_sample(tone(441, 1), 255, SECOND * 2, 128, true);
    CapturedAudio heard = capture_next(SECOND / 2);
    stop_sound_channel(channel);
    EXPECT_NEAR(882, zero_crossings(heard.left), 6);
}

TEST_F(SoundHeard, TheHighestFrequencyIsHeardPlayedAtOrRaisedToAndBack)
{
    // Above about 11.9 times the mixing rate Allegro's own voices cannot go.
    SoundSample *sample = tone(441, 1);
    int channel = play_sound_sample(sample, 255, HIGHEST_FREQUENCY, 128, true);
    CapturedAudio at_highest = capture_next(SECOND / 4);
    set_sound_channel_frequency(channel, SECOND);
    CapturedAudio lowered = capture_next(SECOND / 4);
    set_sound_channel_frequency(channel, HIGHEST_FREQUENCY);
    CapturedAudio raised = capture_next(SECOND / 4);
    stop_sound_channel(channel);
    // 441 Hz at 16 times crosses zero 3528 times in a quarter of a second.
    EXPECT_NEAR(3528, zero_crossings(at_highest.left), 20);
    EXPECT_NEAR(3528, zero_crossings(raised.left), 20);
    EXPECT_NEAR(220, zero_crossings(lowered.left), 4);
    EXPECT_GT(rms_level(at_highest.left), 2000);
}

TEST_F(SoundHeard, PanSplitsTheToneBetweenTheChannels)
{
    SoundSample *sample = tone(441, 1);
    int channel = play_sound_sample(sample, 255, SECOND, 0, true);
    CapturedAudio left = capture_next(SECOND / 4);
    set_sound_channel_pan(channel, 255);
    CapturedAudio right = capture_next(SECOND / 4);
    set_sound_channel_pan(channel, 128);
    CapturedAudio centre = capture_next(SECOND / 4);
    stop_sound_channel(channel);
    EXPECT_GT(rms_level(left.left), 4000);
    EXPECT_LT(rms_level(left.right), 100);
    EXPECT_GT(rms_level(right.right), 4000);
    EXPECT_LT(rms_level(right.left), 100);
    EXPECT_NEAR(rms_level(centre.left), rms_level(centre.right), 200);
    EXPECT_GT(rms_level(centre.left), 1000);
}

TEST_F(SoundHeard, StopSilencesTheChannel)
{
    int channel = play_sound_sample(tone(441, 1), 255, SECOND, 128, true);
    EXPECT_GT(rms_level(capture_next(SECOND / 4).left), 2000);
    stop_sound_channel(channel);
    EXPECT_FALSE(is_sound_channel_playing(channel));
    EXPECT_LT(rms_level(capture_next(SECOND / 4).left), 50);
}

TEST_F(SoundHeard, EffectsFactorHalvesTheLevel)
{
    SoundSample *sample = tone(441, 1);
    sample_handles[0] = sample;
    set_effects_volume(10000);
    int channel = play_sound_effect(0, 200, SECOND, 128, 1, 0);
    double full = rms_level(capture_next(SECOND / 4).left);
    stop_channel(channel);
    set_effects_volume(5000);
    channel = play_sound_effect(0, 200, SECOND, 128, 1, 0);
    EXPECT_EQ(100, get_sound_channel_volume(channel));
    double half = rms_level(capture_next(SECOND / 4).left);
    stop_channel(channel);
    sample_handles[0] = nullptr;
    EXPECT_GT(full, 1000);
    EXPECT_NEAR(0.5, half / full, 0.03);
}

TEST_F(SoundHeard, FaderAtFullVolumeFallsSilentInEightyFiveSteps)
{
    int channel = play_sound_sample(tone(441, 1), 255, SECOND, 128, true);
    fader_channel_count = 0;
    add_fader_channel(channel);
    double before = rms_level(capture_next(SECOND / 8).left);
    for (int step = 1; step <= 84; step++) update_fader_channels();
    EXPECT_EQ(3, get_sound_channel_volume(channel));
    EXPECT_TRUE(is_sound_channel_playing(channel));
    double low = rms_level(capture_next(SECOND / 8).left);
    EXPECT_EQ(1, fader_channel_count);
    update_fader_channels();
    EXPECT_FALSE(is_sound_channel_playing(channel));
    EXPECT_EQ(0, fader_channel_count);
    EXPECT_GT(before, 2000);
    EXPECT_NEAR(3.0 / 255, low / before, 0.01);
    EXPECT_LT(rms_level(capture_next(SECOND / 8).left), 20);
}

TEST_F(SoundHeard, StaleChannelNumberLeavesTheNextSoundAlone)
{
    int old_channel = play_sound_sample(tone(441, 0.05), 255, SECOND, 128, false);
    ASSERT_GE(old_channel, 0);
    capture_next(SECOND / 4);  // the short tone has ended
    EXPECT_FALSE(is_sound_channel_playing(old_channel));
    EXPECT_EQ(0, get_sound_channel_volume(old_channel));
    SoundSample *sample = tone(441, 1);
    int channels[SOUND_CHANNEL_COUNT];
    for (int &channel : channels) {
        channel = play_sound_sample(sample, 255, SECOND, 128, true);
        ASSERT_GE(channel, 0);
    }
    EXPECT_EQ(-1, play_sound_sample(sample, 255, SECOND, 128, true)) << "all 32 are busy";
    // The old number's slot now plays one of the new sounds.
    stop_sound_channel(old_channel);
    set_sound_channel_volume(old_channel, 0);
    for (int n : {12345, 31, -7, 1 << 30}) stop_sound_channel(n);
    for (int channel : channels) {
        EXPECT_TRUE(is_sound_channel_playing(channel));
        EXPECT_EQ(255, get_sound_channel_volume(channel));
    }
    for (int channel : channels) stop_sound_channel(channel);
}

class StreamHeard : public SoundHeard {
protected:
    TempFolder folder;
    // 0.1 s of tone, then 0.1 s of silence: each pass is one burst.
    std::string burst_wav() { return make_tone_wav(441, 0.1, 16, 1, SECOND, 0.5, 0.1); }
    int bursts_heard(SoundStream *stream, int loop_count)
    {
        set_sound_stream_looping(stream, true);
        set_sound_stream_loop_count(stream, loop_count);
        int channel = play_sound_stream(stream, 255, SECOND, 128);
        EXPECT_GE(channel, 0);
        long from = captured_frame_count();
        EXPECT_TRUE(wait_for_captured_frames(from, SECOND * 2));
        CapturedAudio heard = read_captured_audio(from, SECOND * 2);
        EXPECT_FALSE(is_sound_channel_playing(channel)) << "ended after its loops";
        return count_sound_bursts(heard.left, SECOND / 20);
    }
    // Passes of tone and silence that loop five times more; nullptr (with
    // the failure said) when the stream cannot be opened.
    SoundStream *open_sparse_passes(int hz, double tone, double silence)
    {
        folder.write_file("sparse.wav", make_tone_wav(hz, tone, 16, 1, SECOND, 0.5, silence));
        char why[SOUND_REASON_SIZE];
        SoundStream *stream = open_sound_stream_file("sparse.wav", why);
        EXPECT_NE(nullptr, stream) << why;
        if (!stream) return nullptr;
        set_sound_stream_looping(stream, true);
        set_sound_stream_loop_count(stream, 5);
        return stream;
    }
    // Nothing feeds the streams while the mixer goes on for held frames,
    // so a voice runs out of what was queued; then the mixing goes on until
    // the frames from `from` are all captured.
    void mix_with_feeder_held(long held, long from, long count)
    {
        {
            std::lock_guard<std::mutex> hold(sound_lock);
            EXPECT_TRUE(wait_for_captured_frames(captured_frame_count(), held));
        }
        EXPECT_TRUE(wait_for_captured_frames(from, count));
    }
    // The same, but the feeder's move of the voice past the gap (half a
    // ring) is lost once, as when a mix under way while the voice is moved
    // writes back the place it had: the voice goes on from its old place.
    void mix_with_feeder_held_and_move_lost(int channel, long held, long from, long count)
    {
        {
            std::lock_guard<std::mutex> hold(sound_lock);
            EXPECT_TRUE(wait_for_captured_frames(captured_frame_count(), held));
            ChannelSlot &slot = channel_slots[channel % SOUND_CHANNEL_COUNT];
            ASSERT_TRUE(slot.busy && slot.stream && slot.stream->ring) << "the stream ended while held";
            feed_stream_slot(slot, true);
            const int ring = slot.stream->ring->len;
            voice_set_position(slot.voice, (voice_get_position(slot.voice) + ring / 2) % ring);
        }
        EXPECT_TRUE(wait_for_captured_frames(from, count));
    }
    // The feeder held past what was queued, so that it moves the voice past
    // the gap, then held again at once for that many laps of the voice's
    // ring: its first look after the move comes that late.
    void mix_with_feeder_held_again_after_move(int channel, long held, double rings, long from, long count)
    {
        {
            std::lock_guard<std::mutex> hold(sound_lock);
            EXPECT_TRUE(wait_for_captured_frames(captured_frame_count(), held));
            ChannelSlot &slot = channel_slots[channel % SOUND_CHANNEL_COUNT];
            ASSERT_TRUE(slot.busy && slot.stream && slot.stream->ring) << "the stream ended while held";
            const long long heard = slot.stream->heard;
            feed_stream_slot(slot, true);
            ASSERT_GE(slot.stream->heard - heard, slot.stream->ring->len / 2) << "the voice was not moved";
            EXPECT_TRUE(wait_for_captured_frames(captured_frame_count(), (long)(slot.stream->ring->len * rings)));
        }
        EXPECT_TRUE(wait_for_captured_frames(from, count));
    }
};

TEST_F(StreamHeard, WavStreamFromFilePlaysItsLoopCount)
{
    folder.write_file("burst.wav", burst_wav());
    char why[SOUND_REASON_SIZE];
    SoundStream *stream = open_sound_stream_file("burst.wav", why);
    ASSERT_NE(nullptr, stream) << why;
    EXPECT_EQ(1, bursts_heard(stream, 0));
    EXPECT_EQ(3, bursts_heard(stream, 2));
    close_sound_stream(stream);
}

TEST_F(StreamHeard, OggStreamFromMemoryPlaysItsLoopCountAtItsPitch)
{
    folder.write_file("burst.wav", burst_wav());
    ASSERT_TRUE(encode_ogg("burst.wav", "burst.ogg"));
    std::string ogg = folder.read_file("burst.ogg");
    char why[SOUND_REASON_SIZE];
    SoundStream *stream = open_sound_stream_memory(ogg.data(), (long)ogg.size(), why);
    ASSERT_NE(nullptr, stream) << why;
    EXPECT_EQ(4, bursts_heard(stream, 3));
    // A long one, heard in full: the pitch survives decoding.
    folder.write_file("long.wav", make_tone_wav(441, 2, 16, 2, SECOND, 0.5));
    ASSERT_TRUE(encode_ogg("long.wav", "long.ogg"));
    SoundStream *long_stream = open_sound_stream_file("long.ogg", why);
    ASSERT_NE(nullptr, long_stream) << why;
    int channel = play_sound_stream(long_stream, 255, SECOND, 128);
    CapturedAudio heard = capture_next(SECOND / 2);
    EXPECT_TRUE(is_sound_channel_playing(channel));
    EXPECT_NEAR(441, zero_crossings(heard.left), 4);
    EXPECT_GT(rms_level(heard.right), 2000);
    stop_sound_stream(long_stream);
    EXPECT_FALSE(is_sound_channel_playing(channel));
    EXPECT_LT(rms_level(capture_next(SECOND / 8).left), 20);
    close_sound_stream(long_stream);
    close_sound_stream(stream);
}

// Frames of the capture with sound in them.
long loud_frames(const std::vector<int> &values)
{
    long count = 0;
    for (int v : values)
        if (std::abs(v) > 200) count++;
    return count;
}

TEST_F(StreamHeard, StreamWhoseFeederIsHeldUpPlaysEachLoopOnceAndStopsAtItsEnd)
{
    // 0.1 s of tone and 0.3 s of silence, six times over: more than a play
    // queues before its voice starts.
    SoundStream *stream = open_sparse_passes(441, 0.1, 0.3);
    ASSERT_NE(nullptr, stream);
    enum Hold { MOVED, MOVE_LOST, HELD_AGAIN_AFTER_MOVE };
    struct Row {
        Hold hold;
        const char *name;
        long captured;
    };
    for (Row row : {Row{MOVED, "moved", SECOND * 5}, Row{MOVE_LOST, "its voice's move lost once", SECOND * 5},
                    Row{HELD_AGAIN_AFTER_MOVE, "held again for 0.6 of a ring once moved", SECOND * 8}}) {
        SCOPED_TRACE(row.name);
        long from = captured_frame_count();
        int channel = play_sound_stream(stream, 255, SECOND, 128);
        ASSERT_GE(channel, 0);
        // Held first for more than the feeder queues ahead (1.5 s); then
        // the voice goes on from where it was put for more than half a ring
        // before anything looks.
        if (row.hold == HELD_AGAIN_AFTER_MOVE)
            mix_with_feeder_held_again_after_move(channel, SECOND * 3 / 2, 0.6, from, row.captured);
        else if (row.hold == MOVE_LOST) mix_with_feeder_held_and_move_lost(channel, SECOND, from, row.captured);
        else mix_with_feeder_held(SECOND, from, row.captured);
        CapturedAudio heard = read_captured_audio(from, row.captured);
        EXPECT_FALSE(is_sound_channel_playing(channel));
        // Every pass heard once: a gap may fall anywhere, a repeat nowhere.
        EXPECT_NEAR(6 * SECOND / 10, loud_frames(heard.left), SECOND / 40);
    }
    close_sound_stream(stream);
}

TEST_F(StreamHeard, StreamAtTheHighestFrequencyPlaysEachLoopOnceThoughItsFeederIsHeldUp)
{
    // The same passes at 16 times the rate they were made for: 1.6 s of
    // tone and 4.8 s of silence, heard in a tenth and three tenths of a
    // second. The feeder is held up for two seconds of mixing, over five
    // laps of a ring that holds six seconds at the mixing rate. Played at
    // that frequency, or raised to it at once (silent until then). 440 Hz:
    // at 441 the heard tone's samples keep landing on its zero crossings.
    SoundStream *stream = open_sparse_passes(440, 1.6, 4.8);
    ASSERT_NE(nullptr, stream);
    for (bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "raised to it" : "played at it");
        long from = captured_frame_count();
        int channel = play_sound_stream(stream, raised ? 0 : 255, raised ? SECOND : HIGHEST_FREQUENCY, 128);
        ASSERT_GE(channel, 0);
        // Until the raise the stream plays unheard at its own rate; what it
        // used up then (the frames mixed meanwhile, and one mixing period
        // more) would have lasted a sixteenth as long at the raised pitch.
        long unheard_before_raise = 0;
        if (raised) {
            set_sound_channel_frequency(channel, HIGHEST_FREQUENCY);
            set_sound_channel_volume(channel, 255);
            unheard_before_raise = (captured_frame_count() - from + SECOND / 10) / 16;
        }
        mix_with_feeder_held(SECOND * 2, from, SECOND * 6);
        CapturedAudio heard = read_captured_audio(from, SECOND * 6);
        EXPECT_FALSE(is_sound_channel_playing(channel));
        EXPECT_NEAR(6 * SECOND / 10 - unheard_before_raise / 2, loud_frames(heard.left),
                    SECOND / 40 + unheard_before_raise / 2);
        // A ring that laps while the feeder is held plays what it held
        // again, a burst each lap; the hold itself may split the first.
        int bursts = count_sound_bursts(heard.left, SECOND / 20);
        EXPECT_GE(bursts, 6);
        EXPECT_LE(bursts, 7);
    }
    close_sound_stream(stream);
}

TEST_F(StreamHeard, OggThatFailsHalfwayStopsIsReportedOnceAndStaysSilent)
{
    // Two chained links, mono then stereo: read front to back, the decoder
    // reports the break between them (as it does any gap in the data) only
    // when the first has played.
    folder.write_file("mono.wav", make_tone_wav(441, 1, 16, 1, SECOND, 0.5));
    folder.write_file("stereo.wav", make_tone_wav(441, 1, 16, 2, SECOND, 0.5));
    ASSERT_TRUE(encode_ogg("mono.wav", "mono.ogg"));
    ASSERT_TRUE(encode_ogg("stereo.wav", "stereo.ogg"));
    std::string ogg = folder.read_file("mono.ogg") + folder.read_file("stereo.ogg");
    char why[SOUND_REASON_SIZE];
    SoundStream *stream = open_sound_stream_memory(ogg.data(), (long)ogg.size(), why);
    ASSERT_NE(nullptr, stream) << "its start is sound: " << why;
    stream_handles[0] = stream;
    clear_recorded_messages();
    int channel = play_stream(0, 255, SECOND, 128, 0, 1);
    ASSERT_GE(channel, 0);
    long from = captured_frame_count();
    EXPECT_TRUE(wait_for_captured_frames(from, SECOND * 3));
    EXPECT_FALSE(is_sound_channel_playing(channel));
    EXPECT_TRUE(has_sound_stream_failed(stream));
    CapturedAudio heard = read_captured_audio(from, SECOND * 3);
    EXPECT_EQ(1, count_sound_bursts(heard.left, SECOND / 20));
    EXPECT_GT(rms_level(heard.left), 1000) << "the first link was heard";
    update_fader_channels();
    update_fader_channels();
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("' stopped and is not played again: "))
        << get_recorded_messages()[0];
    EXPECT_EQ(-1, play_stream(0, 255, SECOND, 128, 0, 1));
    stream_handles[0] = nullptr;
    close_sound_stream(stream);
}

TEST_F(SoundHeard, FaderChannelAtFiveIsSetToTwoThenStopped)
{
    int channel = play_sound_sample(tone(441, 1), 5, SECOND, 128, true);
    fader_channel_count = 0;
    add_fader_channel(channel);
    update_fader_channels();
    EXPECT_EQ(2, get_sound_channel_volume(channel));
    update_fader_channels();
    EXPECT_FALSE(is_sound_channel_playing(channel));
    EXPECT_EQ(0, fader_channel_count);
}

}  // namespace
