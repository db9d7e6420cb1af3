// Sound tests hear the real output: ALSA's default device is sent to its
// "file" plugin over "null" by a .asoundrc in a temporary HOME, so
// Allegro's mixed output (16-bit unsigned stereo at 44100 Hz) lands in a
// file. The null device takes data as fast as the mixer gives it, so the
// file runs ahead of the clock; tests measure stretches of it, not time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Installs Allegro (a display is needed) and starts the sound output into
// the capture file, once per test executable. False when that fails: the
// test then skips.
bool start_sound_capture();
// Frames captured so far.
long captured_frame_count();
// Waits until the file holds from + count frames. The output runs ahead of
// the clock, so only a stalled mixer waits long: after HANG_GUARD_SECONDS
// the failure says how many frames came.
::testing::AssertionResult wait_for_captured_frames(long from, long count);

struct CapturedAudio {
    std::vector<int> left, right;  // signed, -32768 to 32767
};
CapturedAudio read_captured_audio(long from, long count);
double rms_level(const std::vector<int> &values);
int zero_crossings(const std::vector<int> &values);
// Runs of sound separated by at least gap frames of silence.
int count_sound_bursts(const std::vector<int> &values, int gap);
// Plays on until the capture has count frames past what it holds now, and
// returns those frames (from a margin on, so that what was mixed before the
// call is behind). A stall fails the test with its reason.
CapturedAudio capture_next(long count);
// Plays on until what the mixer had mixed before the call is in the
// capture: a test that stopped its sounds and then calls this leaves none
// of them to the stretch a later test measures from the frame count.
void let_mixed_sound_out();

// A WAV file's bytes: a sine tone of hz at amplitude (0 to 1) for seconds,
// then silence_after seconds of silence.
std::string make_tone_wav(double hz, double seconds, int bits, int channels, int rate, double amplitude,
                          double silence_after = 0);
// Encodes a WAV file as Ogg Vorbis with the real encoder (oggenc); a
// failure holds what it said.
::testing::AssertionResult encode_ogg(const std::string &wav_path, const std::string &ogg_path);
