// Stream decoders: WAV frames read as they are needed, Ogg Vorbis decoded
// by libvorbisfile, both over the stream's bytes (a file or memory).
#include <cstdio>
#include <cstring>

#include "platform/sound_internal.h"

// Bounds the header's rate before it is narrowed from long to int.
#define HIGHEST_OGG_RATE 384000

// Follows fread: the result counts whole items, and 0 tells libvorbisfile that the bytes have
// ended. The source is the SoundBytes given to ov_open_callbacks.
static size_t read_for_vorbis(void *out, size_t size, size_t count, void *source)
{
    if (size == 0) return 0;
    long got = read_sound_bytes((SoundBytes *)source, out, (long)(size * count));
    return (size_t)got / size;
}

// Read front to back only, as a stream arrives: libvorbisfile then decodes
// page by page and meets a damaged part when it gets there, where a
// seekable open would scan the whole file first and take a damaged middle
// for the end.
static const ov_callbacks VORBIS_CALLBACKS = {read_for_vorbis, nullptr, nullptr, nullptr};

static bool open_ogg_decoder(SoundStream *stream)
{
    seek_sound_bytes(&stream->bytes, 0);
    // Without a close callback, ov_clear leaves the stream's bytes open, so the decoder can be
    // opened on them again. The flag records whether an ov_clear is due.
    stream->ogg_open = ov_open_callbacks(&stream->bytes, &stream->ogg, nullptr, 0, VORBIS_CALLBACKS) == 0;
    return stream->ogg_open;
}

static void close_ogg_decoder(SoundStream *stream)
{
    if (stream->ogg_open) ov_clear(&stream->ogg);
    stream->ogg_open = false;
}

static bool open_ogg(SoundStream *stream, char *why)
{
    if (!open_ogg_decoder(stream)) {
        snprintf(why, SOUND_REASON_SIZE, "its Ogg Vorbis headers are damaged or truncated");
        return false;
    }
    vorbis_info *info = ov_info(&stream->ogg, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        snprintf(why, SOUND_REASON_SIZE, "it has %d channels; only mono and stereo play", info ? info->channels : 0);
        close_ogg_decoder(stream);
        return false;
    }
    if (info->rate < 1 || info->rate > HIGHEST_OGG_RATE) {
        snprintf(why, SOUND_REASON_SIZE, "its rate of %ld frames a second is out of range", info->rate);
        close_ogg_decoder(stream);
        return false;
    }
    // Set before the probe, because decode_ogg sizes its read by channels and compares the decoded
    // section's count with it.
    stream->channels = info->channels;
    stream->rate = (int)info->rate;
    // The first frames must decode, or the stream would only ever be silent.
    short probe[512];
    // That is 256 mono or 128 stereo frames, 256 values either way, which fit the buffer.
    long got = decode_stream_frames(stream, probe, 256 / stream->channels, why);
    // The probe has moved the decoder on, so without the rewind playing would miss the first
    // frames. When got is negative, decode_ogg has already put its reason in why.
    if (got <= 0 || !rewind_stream_decoder(stream)) {
        if (got == 0) snprintf(why, SOUND_REASON_SIZE, "it holds no sound");
        else if (got > 0) snprintf(why, SOUND_REASON_SIZE, "its Ogg Vorbis data cannot be rewound");
        close_ogg_decoder(stream);
        return false;
    }
    return true;
}

bool open_stream_decoder(SoundStream *stream, char *why)
{
    unsigned char start[12] = {0};
    seek_sound_bytes(&stream->bytes, 0);
    long got = read_sound_bytes(&stream->bytes, start, 12);
    seek_sound_bytes(&stream->bytes, 0);
    // Must be set before open_ogg, whose probe goes through decode_stream_frames and picks its
    // decoder by this flag.
    stream->is_ogg = got >= 4 && memcmp(start, "OggS", 4) == 0;
    if (stream->is_ogg) return open_ogg(stream, why);
    if (!looks_like_wav(start, got)) {
        snprintf(why, SOUND_REASON_SIZE, "it is not a WAV or Ogg Vorbis file");
        return false;
    }
    if (!read_wav_layout(&stream->bytes, &stream->wav, why)) return false;
    stream->channels = stream->wav.channels;
    stream->rate = stream->wav.rate;
    stream->wav_frame = 0;
    return true;
}

// For a WAV stream this relies on ogg_open being false. The stream's bytes stay open.
void close_stream_decoder(SoundStream *stream)
{
    close_ogg_decoder(stream);
    stream->is_ogg = false;
}

// Returns the frames written, 0 at the end, or -1 with a reason in why. The place moves on only
// after a full read, so a failure leaves wav_frame as it was.
static long decode_wav(SoundStream *stream, short *out, long frames, char *why)
{
    const WavLayout &wav = stream->wav;
    long left = wav.frame_count - stream->wav_frame;
    if (frames > left) frames = left;
    if (frames <= 0) return 0;
    int frame_bytes = wav.channels * wav.bits / 8;
    // Read into the back of the output, then widen from the front.
    unsigned char *raw = (unsigned char *)out;
    long bytes = frames * frame_bytes;
    long values = frames * wav.channels;
    unsigned char *packed = raw + values * 2 - bytes;
    // The offset is worked out from wav_frame on each call, which is why a rewind needs only to
    // zero that counter.
    if (!seek_sound_bytes(&stream->bytes, wav.data_offset + stream->wav_frame * frame_bytes) ||
        read_sound_bytes(&stream->bytes, packed, bytes) != bytes) {
        snprintf(why, SOUND_REASON_SIZE, "its file could not be read to the end");
        return -1;
    }
    if (wav.bits == 8) {
        // Eight-bit WAV is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512. The packed bytes fill the back half of the space, so each is read before a
        // widened value covers it.
        for (long i = 0; i < values; i++) out[i] = (short)((packed[i] - 128) * 256);
    } else {
        for (long i = 0; i < values; i++) out[i] = (short)read_u16_le(packed + 2 * i);
    }
    stream->wav_frame += frames;
    return frames;
}

static long decode_ogg(SoundStream *stream, short *out, long frames, char *why)
{
    if (!stream->ogg_open) {
        snprintf(why, SOUND_REASON_SIZE, "its Ogg Vorbis data could not be read again");
        return -1;
    }
    long wanted = frames * stream->channels * 2;
    int section = 0;
    // Asks for little-endian, two-byte, signed values. One call may give fewer frames than wanted,
    // so a short result is normal and only 0 means the end.
    long got = ov_read(&stream->ogg, (char *)out, (int)wanted, 0, 2, 1, &section);
    if (got < 0) {
        snprintf(why, SOUND_REASON_SIZE, "its Ogg Vorbis data is damaged (decoder error %ld)", got);
        return -1;
    }
    vorbis_info *info = ov_info(&stream->ogg, section);
    // A chained Ogg file can start a new section with another channel count, and its values would
    // then be split into frames wrongly.
    if (got > 0 && (!info || info->channels != stream->channels)) {
        snprintf(why, SOUND_REASON_SIZE, "it changes its channel count part way");
        return -1;
    }
    return got / (stream->channels * 2);
}

long decode_stream_frames(SoundStream *stream, short *out, long frames, char *why)
{
    return stream->is_ogg ? decode_ogg(stream, out, frames, why) : decode_wav(stream, out, frames, why);
}

// An Ogg decoder without a seek callback cannot go back, so it is closed and opened anew from byte
// 0. If that fails, ogg_open stays false and the next decode_ogg returns -1.
bool rewind_stream_decoder(SoundStream *stream)
{
    if (stream->is_ogg) {
        close_ogg_decoder(stream);
        return open_ogg_decoder(stream);
    }
    stream->wav_frame = 0;
    return true;
}
