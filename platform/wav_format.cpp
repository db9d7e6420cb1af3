/*
 * Checks that bytes hold a WAV file of a kind the layer plays, and finds where its sound lies. The
 * chunks are walked from the start of the file until both the format and the data are found, and
 * the format is checked as soon as it is met. A refusal leaves its reason in the caller's buffer
 * of SOUND_REASON_SIZE, and the layout counts only when true is returned, since its fields are
 * filled at different steps.
 */
#include "platform/wav_format.h"

#include <cstdio>
#include <cstring>

#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE
#define HIGHEST_RATE 384000

// The size is tested first, so that a short buffer is never read past its end. The RIFF size in
// bytes 4 to 7 is ignored.
bool looks_like_wav(const unsigned char *start, long size)
{
    return size >= 12 && memcmp(start, "RIFF", 4) == 0 && memcmp(start + 8, "WAVE", 4) == 0;
}

static bool refuse(char *why, const char *reason)
{
    snprintf(why, SOUND_REASON_SIZE, "%s", reason);
    return false;
}

// The fmt chunk's fields; false with the reason when the encoding is not
// one the mixer plays.
static bool read_format_chunk(const unsigned char *chunk, unsigned long size, WavLayout *layout, char *why)
{
    if (size < 16) return refuse(why, "its format chunk is too short");
    unsigned tag = read_u16_le(chunk);
    unsigned channels = read_u16_le(chunk + 2);
    unsigned long rate = read_u32_le(chunk + 4);
    unsigned block_align = read_u16_le(chunk + 12);
    unsigned bits = read_u16_le(chunk + 14);
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        // The sub-format's first two bytes carry the plain format tag.
        if (size < 40) return refuse(why, "its extensible format chunk is too short");
        tag = read_u16_le(chunk + 24);
    }
    if (tag != WAVE_FORMAT_PCM || (bits != 8 && bits != 16)) {
        snprintf(why, SOUND_REASON_SIZE, "its encoding (format %u, %u bits) is not 8 or 16-bit PCM", tag, bits);
        return false;
    }
    if (channels != 1 && channels != 2) {
        snprintf(why, SOUND_REASON_SIZE, "it has %u channels; only mono and stereo play", channels);
        return false;
    }
    if (rate == 0 || rate > HIGHEST_RATE) {
        snprintf(why, SOUND_REASON_SIZE, "its rate of %lu frames a second is out of range", rate);
        return false;
    }
    // 16-bit stereo must give 2 * 16 / 8 = 4 bytes a frame. With the checks above, a frame is 1 to
    // 4 bytes, so the frame count never divides by zero.
    if (block_align != channels * bits / 8) return refuse(why, "its block size does not fit its format");
    layout->channels = (int)channels;
    layout->bits = (int)bits;
    layout->rate = (int)rate;
    return true;
}

bool read_wav_layout(SoundBytes *bytes, WavLayout *layout, char *why)
{
    unsigned char header[12];
    if (!seek_sound_bytes(bytes, 0) || read_sound_bytes(bytes, header, 12) != 12 || !looks_like_wav(header, 12))
        return refuse(why, "it is not a WAV file");
    bool have_format = false;
    long data_offset = -1;
    unsigned long data_size = 0;
    long position = 12;
    // Chunks in any order; the format and the data are all that is needed.
    while (!(have_format && data_offset >= 0)) {
        unsigned char chunk_header[8];
        // The end of the file is no fault yet: the checks after the loop tell which chunk was not
        // found.
        if (!seek_sound_bytes(bytes, position) || read_sound_bytes(bytes, chunk_header, 8) != 8) break;
        unsigned long size = read_u32_le(chunk_header + 4);
        long body = position + 8;
        // The chunk header was read whole, so body is at most the file's size and this does not
        // wrap.
        unsigned long left = (unsigned long)(bytes->size - body);
        if (memcmp(chunk_header, "fmt ", 4) == 0) {
            unsigned char format[40];
            if (size > left) return refuse(why, "the file is truncated");
            // A longer format chunk is read only as far as the fields in use, which end within 40
            // bytes.
            long wanted = size < sizeof format ? (long)size : (long)sizeof format;
            if (read_sound_bytes(bytes, format, wanted) != wanted) return refuse(why, "the file is truncated");
            if (!read_format_chunk(format, (unsigned long)wanted, layout, why)) return false;
            have_format = true;
        } else if (memcmp(chunk_header, "data", 4) == 0) {
            if (size > left) return refuse(why, "the file is truncated");
            data_offset = body;
            data_size = size;
        } else if (size > left) {
            return refuse(why, "the file is truncated");
        }
        // Chunks are padded to an even length.
        unsigned long step = size + (size & 1);
        // An odd last chunk may lack its padding byte: with size 5 and 5 bytes left, step is 6 and
        // the walk ends without refusing the file.
        if (step > left) break;
        position = body + (long)step;
    }
    if (!have_format) return refuse(why, "it has no format chunk (truncated or not a WAV file)");
    if (data_offset < 0) return refuse(why, "it has no sound data (truncated or not a WAV file)");
    layout->data_offset = data_offset;
    // Counted only here, as the data may come before the format. A partial last frame is dropped:
    // 10 bytes of 16-bit stereo give 2 frames.
    layout->frame_count = (long)(data_size / (unsigned long)(layout->channels * layout->bits / 8));
    if (layout->frame_count == 0) return refuse(why, "it holds no sound");
    return true;
}
