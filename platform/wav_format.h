// The layout of a WAV file: plain PCM, 8 or 16 bits, mono or stereo. Every
// other encoding is refused with the reason, so that a sound the mixer
// cannot play is never played as noise.
#pragma once
#include "platform/sound_bytes.h"
#include "platform/sound_layer.h"  // SOUND_REASON_SIZE

struct WavLayout {
    int channels;      // 1 or 2
    int bits;          // 8 (unsigned) or 16 (signed)
    int rate;          // frames a second
    long data_offset;  // first byte of the first frame
    long frame_count;  // whole frames in the data chunk
};

// True when the bytes start with the RIFF/WAVE signature (nothing else is
// checked).
bool looks_like_wav(const unsigned char *start, long size);
// Reads the layout from the bytes' start. False with the reason in why (at
// most SOUND_REASON_SIZE characters) when the file is not a WAV file, is
// truncated, holds no frames or uses an encoding other than 8 or 16-bit PCM
// with one or two channels.
bool read_wav_layout(SoundBytes *bytes, WavLayout *layout, char *why);
