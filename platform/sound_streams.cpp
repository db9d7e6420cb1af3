// Streams: opened on their bytes, decoded while they play into a ring that
// their voice loops over.
//
// Allegro's mixer never waits for us: a voice that reaches a part of its
// ring we have not refilled plays whatever that part held one lap before.
// So the ring is kept far ahead of the voice (the stream thread decodes
// about a second and a half ahead in a ring of six), and every part the
// voice has played is silenced at once. A feeder held up for longer than
// what is queued then leaves a gap of silence, and one held up for longer
// than a whole ring is more than any load makes; a stream never plays a
// frame twice, nor past its end.
#include <algorithm>
#include <allegro.h>
#include <cstring>

#include "platform/sound_internal.h"
#include "platform/sound_layer.h"

#define RING_FRAMES 262144
#define FILL_AHEAD 65536
// Queued by the play itself, before the voice starts; the thread queues
// the rest. A play stays quick: scripts play streams in the middle of a
// frame.
#define START_FRAMES 8192
#define DECODE_CHUNK 4096
// At most this much is decoded for one stream in one turn of the stream
// thread, so that the lock is never held long.
#define FEED_STEP 16384

// Without a device the frames are decoded (for the loops, the end and the
// faults) into here and dropped.
static short unheard_frames[DECODE_CHUNK * 2];

// Decodes up to frames frames, the loops as asked. Fewer only at the end
// of the data or at a fault, which is kept to be reported when the stream
// stops.
static long decode_with_loops(SoundStream *stream, short *out, long frames)
{
    long filled = 0;
    char why[SOUND_REASON_SIZE];
    while (filled < frames && !stream->decoding_done) {
        long got = decode_stream_frames(stream, out + filled * stream->channels, frames - filled, why);
        if (got < 0) {
            stream->failed = true;
            stream->decoding_done = true;
            snprintf(stream->fault, sizeof stream->fault, "%s", why);
            break;
        }
        if (got == 0) {
            // An empty pass would loop for ever without a frame.
            bool again = stream->looping && stream->loops_left != 0 && stream->frames_since_start > 0;
            if (again && rewind_stream_decoder(stream)) {
                if (stream->loops_left > 0) stream->loops_left--;
                stream->frames_since_start = 0;
                continue;
            }
            stream->decoding_done = true;
            break;
        }
        filled += got;
        stream->frames_since_start += got;
    }
    return filled;
}

static unsigned short *ring_at(SoundStream *stream, long long frame)
{
    return static_cast<unsigned short *>(stream->ring->data) + (frame % RING_FRAMES) * stream->channels;
}

static void silence_ring(SoundStream *stream, long long from, long long to)
{
    while (from < to) {
        long count = (long)std::min<long long>(to - from, RING_FRAMES - from % RING_FRAMES);
        unsigned short *out = ring_at(stream, from);
        for (long i = 0; i < count * stream->channels; i++) out[i] = 0x8000;
        from += count;
    }
}

// Decodes until the ring holds the data up to target, or the data ends.
static void queue_frames(SoundStream *stream, long long target)
{
    while (!stream->decoding_done && stream->queued < target) {
        long count = (long)std::min<long long>(target - stream->queued, DECODE_CHUNK);
        short *out = unheard_frames;
        if (stream->ring) {
            count = (long)std::min<long long>(count, RING_FRAMES - stream->queued % RING_FRAMES);
            out = reinterpret_cast<short *>(ring_at(stream, stream->queued));
        }
        long got = decode_with_loops(stream, out, count);
        // Allegro's mixer takes unsigned samples.
        if (stream->ring)
            for (long i = 0; i < got * stream->channels; i++) reinterpret_cast<unsigned short *>(out)[i] ^= 0x8000;
        stream->queued += got;
    }
    if (stream->decoding_done && stream->end_at < 0) stream->end_at = stream->queued;
}

// The voice loops over the ring, so it has moved on by its distance round
// the ring since the last look.
static void count_heard(ChannelSlot &slot)
{
    SoundStream *stream = slot.stream;
    if (slot.voice < 0) {
        stream->heard = (long long)count_silent_position(slot);
        return;
    }
    int position = voice_get_position(slot.voice);
    if (position < 0) return;
    stream->heard += (position - stream->last_position + RING_FRAMES) % RING_FRAMES;
    stream->last_position = position;
}

void feed_stream_slot(ChannelSlot &slot, bool fill_ahead)
{
    SoundStream *stream = slot.stream;
    long long before = stream->heard;
    count_heard(slot);
    if (stream->ring) {
        silence_ring(stream, before, std::min(stream->heard, stream->queued));
        if (stream->end_at < 0 && stream->heard > stream->queued) {
            // The voice ran past the data into silence. The data goes on
            // half a ring ahead, far from the voice, and the voice is moved
            // there once the first of it is queued: a gap, and never a
            // frame lost behind the voice nor heard twice.
            long long resume = stream->heard + RING_FRAMES / 2;
            stream->queued = resume;
            queue_frames(stream, resume + START_FRAMES);
            stream->heard = resume;
            stream->last_position = (int)(resume % RING_FRAMES);
            voice_set_position(slot.voice, stream->last_position);
        }
    }
    // It plays on while there is a frame where its voice is.
    long long target = stream->heard + 1;
    if (stream->ring && fill_ahead)
        target = std::min(stream->heard + FILL_AHEAD, std::max(stream->queued, target) + FEED_STEP);
    queue_frames(stream, target);
    if (stream->end_at >= 0 && stream->heard >= stream->end_at) stop_slot(slot);
}

void release_stream_slot(ChannelSlot &slot)
{
    SoundStream *stream = slot.stream;
    stream->slot = -1;
    if (stream->ring) destroy_sample(stream->ring);
    stream->ring = nullptr;
    if (stream->failed && stream->fault[0]) queue_sound_fault(stream, stream->fault);
    stream->fault[0] = '\0';
}

// ---------------------------------------------------------------- opening

static SoundStream *open_stream(SoundStream *stream, char *why)
{
    stream->is_ogg = false;
    stream->ogg_open = false;
    stream->looping = false;
    stream->loop_count = 0;
    stream->failed = false;
    stream->fault[0] = '\0';
    stream->slot = -1;
    stream->ring = nullptr;
    if (!open_stream_decoder(stream, why)) {
        close_sound_bytes(&stream->bytes);
        delete stream;
        return nullptr;
    }
    return stream;
}

SoundStream *open_sound_stream_file(const char *path, char *why)
{
    SoundStream *stream = new SoundStream;
    if (!open_sound_bytes_file(&stream->bytes, path)) {
        snprintf(why, SOUND_REASON_SIZE, "the file cannot be opened");
        delete stream;
        return nullptr;
    }
    return open_stream(stream, why);
}

SoundStream *open_sound_stream_memory(const void *data, long size, char *why)
{
    SoundStream *stream = new SoundStream;
    open_sound_bytes_memory(&stream->bytes, data, size);
    return open_stream(stream, why);
}

void close_sound_stream(SoundStream *stream)
{
    if (!stream) return;
    std::lock_guard<std::mutex> hold(sound_lock);
    if (stream->slot >= 0) stop_slot(channel_slots[stream->slot]);
    close_stream_decoder(stream);
    close_sound_bytes(&stream->bytes);
    delete stream;
}

void set_sound_stream_looping(SoundStream *stream, bool looping)
{
    if (!stream) return;
    std::lock_guard<std::mutex> hold(sound_lock);
    stream->looping = looping;
}

void set_sound_stream_loop_count(SoundStream *stream, int count)
{
    if (!stream) return;
    std::lock_guard<std::mutex> hold(sound_lock);
    stream->loop_count = count;
}

void stop_sound_stream(SoundStream *stream)
{
    if (!stream) return;
    std::lock_guard<std::mutex> hold(sound_lock);
    if (stream->slot >= 0) stop_slot(channel_slots[stream->slot]);
}

bool has_sound_stream_failed(const SoundStream *stream)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    return stream && stream->failed;
}

// ---------------------------------------------------------------- playing

// The ring, silent, with the first frames queued, and a voice on it.
static int start_stream_voice(SoundStream *stream, const ChannelSlot &slot, int pan)
{
    stream->ring = create_sample(16, stream->channels == 2, stream->rate, RING_FRAMES);
    if (!stream->ring) return -1;
    silence_ring(stream, 0, RING_FRAMES);
    queue_frames(stream, START_FRAMES);
    int voice = start_slot_voice(stream->ring, slot, pan, true);
    if (voice < 0) {
        destroy_sample(stream->ring);
        stream->ring = nullptr;
    }
    return voice;
}

int play_sound_stream(SoundStream *stream, int volume, int frequency, int pan)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    if (!output_running || !stream || stream->failed) return -1;
    if (stream->slot >= 0) stop_slot(channel_slots[stream->slot]);
    int n = claim_free_slot();
    if (n < 0) return -1;
    if (!rewind_stream_decoder(stream)) return -1;
    stream->loops_left = stream->looping && stream->loop_count != 0 ? stream->loop_count : 0;
    stream->frames_since_start = 0;
    stream->decoding_done = false;
    stream->heard = 0;
    stream->queued = 0;
    stream->end_at = -1;
    stream->last_position = 0;
    ChannelSlot &slot = channel_slots[n];
    slot.volume = clamp_to(volume, 0, 255);
    slot.frequency = clamp_to(frequency, 1, HIGHEST_FREQUENCY);
    slot.looping = true; // it ends by its data, not by its voice
    slot.length = 0;
    slot.voice = -1;
    if (output_heard) {
        slot.voice = start_stream_voice(stream, slot, pan);
        if (slot.voice < 0) return -1;
    }
    start_silent_position(slot);
    slot.busy = true;
    slot.sample = nullptr;
    slot.stream = stream;
    stream->slot = n;
    return channel_number(n);
}
