/*
 * Routes the program's sound into a raw file and measures what arrives there. start_sound_capture
 * must succeed first; it sets the file's path, which the counting and reading functions share.
 * Tests then wait for the file to grow to a given frame, read that stretch as signed samples, and
 * judge it by loudness, zero crossings or bursts. The last part builds WAV tones in memory as
 * input for such tests.
 */
#include "tests/support/sound_capture.h"

#include <allegro.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/sound.h"
#include "platform/sound_layer.h"
#include "tests/support/display.h"
#include "tests/support/hang_guard.h"
#include "tests/support/tool_runs.h"

// In frames: about 186 ms at 44100 Hz. capture_next skips this much and let_mixed_sound_out waits
// for it, so sound already mixed but not yet written has to fit within it.
#define CAPTURE_MARGIN 8192

static std::string capture_path;
static std::string capture_home;

// The capture outlives every test of the program (one output per process),
// so its folder goes when the process does.
static void remove_capture_home()
{
    unlink(capture_path.c_str());
    unlink((capture_home + "/.asoundrc").c_str());
    rmdir(capture_home.c_str());
}

bool start_sound_capture()
{
    static int state = 0;  // 0 not tried, 1 running, -1 failed
    if (state != 0) return state == 1;
    // Marked as failed before anything is tried, so each early return below leaves that answer for
    // later calls and the set-up is never attempted twice.
    state = -1;
    if (!getenv("DISPLAY")) return false;
    char home[] = "/tmp/arcade_sound_home_XXXXXX";
    if (!mkdtemp(home)) return false;
    capture_home = home;
    capture_path = capture_home + "/out.raw";
    atexit(remove_capture_home);
    std::ofstream(std::string(home) + "/.asoundrc")
        << "pcm.!default { type file slave.pcm \"null\" file \"" << capture_path << "\" format \"raw\" }\n";
    // ALSA looks for .asoundrc under HOME when it opens the default device, so this has to come
    // before the sound output starts.
    setenv("HOME", home, 1);
    if (install_test_allegro(SYSTEM_AUTODETECT) != 0) return false;
    install_timer();  // as start-up does before sound
    char why[SOUND_REASON_SIZE];
    if (!start_sound_output(why)) {
        fprintf(stderr, "no captured sound output: %s\n", why);
        return false;
    }
    state = 1;
    return true;
}

long captured_frame_count()
{
    struct stat info;
    if (stat(capture_path.c_str(), &info) != 0) return 0;
    // A frame is 4 bytes, two channels of 16 bits; the division drops a frame that is only partly
    // written.
    return (long)(info.st_size / 4);
}

::testing::AssertionResult wait_for_captured_frames(long from, long count)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_GUARD_SECONDS);
    long start = captured_frame_count();
    while (captured_frame_count() < from + count) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure()
                   << "the sound output stalled: waiting for frame " << from + count << ", it wrote "
                   << captured_frame_count() - start << " frames in " << HANG_GUARD_SECONDS << " s (from frame "
                   << start << " to " << captured_frame_count() << ")";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ::testing::AssertionSuccess();
}

CapturedAudio read_captured_audio(long from, long count)
{
    CapturedAudio audio;
    std::ifstream in(capture_path, std::ios::binary);
    in.seekg(from * 4);
    std::vector<unsigned char> bytes((size_t)count * 4);
    in.read((char *)bytes.data(), (std::streamsize)bytes.size());
    // Near the end of the file fewer bytes may come than were asked for; only whole frames are
    // kept, so the result can be shorter than count.
    size_t frames = (size_t)in.gcount() / 4;
    for (size_t i = 0; i < frames; i++) {
        const unsigned char *p = &bytes[i * 4];
        // Samples are unsigned with the low byte first, and silence sits at 32768: bytes 00 80
        // give 32768 - 32768 = 0.
        audio.left.push_back((int)(p[0] | (p[1] << 8)) - 32768);
        audio.right.push_back((int)(p[2] | (p[3] << 8)) - 32768);
    }
    return audio;
}

double rms_level(const std::vector<int> &values)
{
    if (values.empty()) return 0;
    double sum = 0;
    for (int v : values) sum += (double)v * v;
    return std::sqrt(sum / values.size());
}

int zero_crossings(const std::vector<int> &values)
{
    int count = 0;
    // Zero counts as positive, so 5, 0, -3 is one crossing. A steady tone crosses twice a cycle:
    // 440 Hz gives about 880 in a second of frames.
    for (size_t i = 1; i < values.size(); i++)
        if ((values[i - 1] < 0) != (values[i] < 0)) count++;
    return count;
}

int count_sound_bursts(const std::vector<int> &values, int gap)
{
    int bursts = 0;
    long quiet = gap;  // the start counts as after a gap
    for (int v : values) {
        // A wave passes through quiet values on each swing, so only gap of them in a row end a
        // burst. With gap 3, the values 500, 0, 0, 500, 0, 0, 0, 500 make two bursts.
        if (std::abs(v) > 200) {
            if (quiet >= gap) bursts++;
            quiet = 0;
        } else {
            quiet++;
        }
    }
    return bursts;
}

CapturedAudio capture_next(long count)
{
    long from = captured_frame_count() + CAPTURE_MARGIN;
    EXPECT_TRUE(wait_for_captured_frames(from, count));
    return read_captured_audio(from, count);
}

void let_mixed_sound_out() { EXPECT_TRUE(wait_for_captured_frames(captured_frame_count(), CAPTURE_MARGIN)); }

static void put_u16(std::string &out, unsigned v)
{
    out += (char)(v & 255);
    out += (char)((v >> 8) & 255);
}

static void put_u32(std::string &out, unsigned long v)
{
    put_u16(out, (unsigned)(v & 0xFFFF));
    put_u16(out, (unsigned)(v >> 16));
}

std::string make_tone_wav(double hz, double seconds, int bits, int channels, int rate, double amplitude,
                          double silence_after)
{
    long tone_frames = (long)(seconds * rate);
    long frames = tone_frames + (long)(silence_after * rate);
    std::string data;
    for (long i = 0; i < frames; i++) {
        double v = i < tone_frames ? amplitude * std::sin(2 * M_PI * hz * i / rate) : 0.0;
        for (int c = 0; c < channels; c++) {
            // 8-bit WAV samples are unsigned around 128, 16-bit ones signed around 0; at amplitude
            // 1 they span 1 to 255 and -32767 to 32767.
            if (bits == 8) data += (char)(unsigned char)(128 + (int)std::lround(v * 127));
            else put_u16(data, (unsigned)(short)std::lround(v * 32767) & 0xFFFF);
        }
    }
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    put_u32(out, 36 + data.size());
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);
    put_u16(out, (unsigned)channels);
    put_u32(out, (unsigned long)rate);
    // Bytes per second, then bytes per frame: 44100 Hz, 2 channels and 16 bits give 176400 and 4.
    put_u32(out, (unsigned long)(rate * channels * bits / 8));
    put_u16(out, (unsigned)(channels * bits / 8));
    put_u16(out, (unsigned)bits);
    out += "data";
    put_u32(out, data.size());
    return out + data;
}

::testing::AssertionResult encode_ogg(const std::string &wav_path, const std::string &ogg_path)
{
    return tool_succeeds("oggenc -Q -q 4 -o '" + ogg_path + "' '" + wav_path + "'");
}
