

// Streams: opened on their bytes, decoded while they play into a ring that
// their voice loops over.
//
// Allegro's mixer never waits for us: a voice that reaches a part of its
// ring we have not refilled plays whatever that part held one lap before.
// So the ring is kept far ahead of the voice (the stream thread decodes
// about a second and a half ahead in a ring of six), and every part the
// voice has played is silenced at once. A feeder held up for longer than
// what is queued then leaves a gap of silence: the voice has run into the
// silence, and the data goes on half a ring ahead, where the voice is
// moved. A move the mixer loses is told by what the mixer has made since
// the move (the mixing clock), however late the feeder looks next, and is
// made again. So for a feeder held up for less than a whole ring (more
// than any load makes), also again right after such a move, a stream
// never plays a frame twice, nor past its end; a hold costs a gap.
//
// Those times hold at every pitch: a voice at twice the mixing rate goes
// through its ring twice as fast, so the ring and the fill-ahead grow by
// the voice's frequency over the mixing rate (up to 12: above that the ring
// takes every other frame and its voice plays at half the frequency, see
// HIGHEST_VOICE_FREQUENCY). The voice's place in the ring then never laps
// between two looks of a feeder held up for less than the ring's time, and
// what was heard is counted right. Counts below are of ring frames.
#include <algorithm>
#include <allegro.h>
#include <cstring>

#include "platform/sound_internal.h"
#include "platform/sound_layer.h"

// At a frequency up to the mixing rate; times the frequency factor above.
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
// faults) into here and dropped; a ring that takes every other frame has
// them decoded here first.
static short unheard_frames[DECODE_CHUNK * 2 * 2];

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

// How many times the mixing rate the stream's voice plays at the slot's
// frequency, rounded up.
static int frequency_factor(const ChannelSlot &slot, int step)
{
    int factor = (voice_frequency(slot.frequency, step) + SOUND_MIX_RATE - 1) / SOUND_MIX_RATE;
    return factor < 1 ? 1 : factor;
}

static long long ring_frames(const SoundStream *stream) { return (long long)RING_FRAMES * stream->ring_factor; }

static unsigned short *ring_at(SoundStream *stream, long long frame)
{
    return (unsigned short *)stream->ring->data + (frame % ring_frames(stream)) * stream->channels;
}

static void silence_ring(SoundStream *stream, long long from, long long to)
{
    const long long frames = ring_frames(stream);
    while (from < to) {
        long count = (long)std::min<long long>(to - from, frames - from % frames);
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
            count = (long)std::min<long long>(count, ring_frames(stream) - stream->queued % ring_frames(stream));
            out = (short *)ring_at(stream, stream->queued);
        }
        long got;
        if (stream->ring && stream->ring_step > 1) {
            long decoded = decode_with_loops(stream, unheard_frames, count * stream->ring_step);
            got = 0;
            for (long i = 0; i < decoded; i++) {
                if (stream->step_phase == 0)
                    memcpy(out + got++ * stream->channels, unheard_frames + i * stream->channels,
                           sizeof(short) * stream->channels);
                stream->step_phase = (stream->step_phase + 1) % stream->ring_step;
            }
        } else {
            got = decode_with_loops(stream, out, count);
        }
        // Allegro's mixer takes unsigned samples.
        if (stream->ring)
            for (long i = 0; i < got * stream->channels; i++) ((unsigned short *)out)[i] ^= 0x8000;
        stream->queued += got;
    }
    if (stream->decoding_done && stream->end_at < 0) stream->end_at = stream->queued;
}

// Ring frames the voice has played since it was moved: what the mixer has
// made meanwhile, at the frequencies the voice had; -1 without the clock.
static long long count_travel_since_move(ChannelSlot &slot)
{
    SoundStream *stream = slot.stream;
    long long mixed = count_frames_mixed();
    if (mixed < 0 || stream->move_clock < 0) return -1;
    stream->move_travel += (mixed - stream->move_clock) * voice_get_frequency(slot.voice) / SOUND_MIX_RATE;
    stream->move_clock = mixed;
    return stream->move_travel;
}

static void move_voice(ChannelSlot &slot, int from)
{
    SoundStream *stream = slot.stream;
    stream->move_unseen = true;
    stream->moved_from = from;
    stream->move_travel = 0;
    stream->move_clock = count_frames_mixed();
    voice_set_position(slot.voice, stream->last_position);
}

// How far apart two places of the ring are, either way round.
static long long ring_gap(long long a, long long b, long long frames)
{
    long long gap = ((a - b) % frames + frames) % frames;
    return std::min(gap, frames - gap);
}

// The voice loops over the ring, so it has moved on by its distance round
// the ring since the last look (less than a lap: see the top).
static void count_heard(ChannelSlot &slot)
{
    SoundStream *stream = slot.stream;
    if (slot.voice < 0) {
        stream->heard = (long long)count_silent_position(slot);
        return;
    }
    int position = voice_get_position(slot.voice);
    if (position < 0) return;
    const long long frames = ring_frames(stream);
    if (stream->move_unseen) {
        // Allegro's mixer takes a new position without a lock: a mix under
        // way when the voice was moved writes back the place it had, and
        // the voice goes on from there in silence. Counted from the move,
        // that would look like half a ring played, and the data queued
        // there would be skipped. Until the voice has played on from where
        // it was put, or been put back, nothing is known. Then the place it
        // went on from is the one that what it has played since the move
        // brings nearest to where it is: a late look cannot take one for
        // the other, as their distances differ by half a ring. A move found
        // lost is made again; without the clock a move is taken as made
        // (lost, it would cost a gap, never a frame heard twice).
        long long from_new = (position - stream->last_position + frames) % frames;
        long long from_old = (position - stream->moved_from + frames) % frames;
        if (from_new == 0) return;
        long long travel = count_travel_since_move(slot);
        if (travel >= 0 && ring_gap(from_old, travel, frames) < ring_gap(from_new, travel, frames)) {
            move_voice(slot, position);
            return;
        }
        stream->move_unseen = false;
    }
    stream->heard += (position - stream->last_position + frames) % frames;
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
            long long resume = stream->heard + ring_frames(stream) / 2;
            const int from = stream->last_position;
            stream->queued = resume;
            queue_frames(stream, resume + START_FRAMES);
            stream->heard = resume;
            stream->last_position = (int)(resume % ring_frames(stream));
            move_voice(slot, from);
        }
    }
    // It plays on while there is a frame where its voice is.
    long long target = stream->heard + 1;
    if (stream->ring && fill_ahead) {
        // A ring that could not grow holds less time: it is filled as far
        // as it holds as much as at 1x.
        long long ahead =
            (long long)FILL_AHEAD * std::min(stream->ring_factor, frequency_factor(slot, stream->ring_step));
        target = std::min(stream->heard + ahead, std::max(stream->queued, target) + FEED_STEP);
    }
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

// A ring frame of a ring that begins to take every other frame.
static long long halved(long long frame) { return frame < 0 ? frame : (frame + 1) / 2; }

void fit_stream_ring(ChannelSlot &slot, int pan)
{
    SoundStream *stream = slot.stream;
    // A ring never goes back to every frame: what it holds was dropped.
    const int step = slot.frequency > HIGHEST_VOICE_FREQUENCY ? 2 : stream->ring_step;
    const int factor = std::max(stream->ring_factor, frequency_factor(slot, step));
    // What the voice played since a move not yet seen played at the old one.
    if (stream->move_unseen) count_travel_since_move(slot);
    if (!stream->ring || (step == stream->ring_step && factor == stream->ring_factor)) {
        voice_set_frequency(slot.voice, voice_frequency(slot.frequency, stream->ring_step));
        return;
    }
    SAMPLE *ring = create_sample(16, stream->channels == 2, stream->rate, RING_FRAMES * factor);
    if (!ring) {
        // The old ring plays on, filled as far as it holds.
        voice_set_frequency(slot.voice, voice_frequency(slot.frequency, stream->ring_step));
        return;
    }
    const bool halving = step != stream->ring_step;
    SAMPLE *old_ring = stream->ring;
    const int old_factor = stream->ring_factor;
    const long long old_frames = ring_frames(stream);
    const unsigned short *old_data = (const unsigned short *)old_ring->data;
    // What is queued moves to its frames of the new ring, which is silent
    // elsewhere; the voice then goes on there from where it is.
    count_heard(slot);
    const long long copied_from = stream->heard;
    stream->ring = ring;
    stream->ring_factor = factor;
    silence_ring(stream, 0, ring_frames(stream));
    const long long from = halving ? halved(copied_from) : copied_from;
    const long long to = halving ? halved(stream->queued) : stream->queued;
    for (long long f = from; f < to; f++) {
        long long old_f = halving ? 2 * f : f;
        memcpy(ring_at(stream, f), old_data + (old_f % old_frames) * stream->channels,
               sizeof(short) * stream->channels);
    }
    // The voice played on meanwhile: counted in the old ring, as late as can be.
    stream->ring = old_ring;
    stream->ring_factor = old_factor;
    count_heard(slot);
    stream->ring = ring;
    stream->ring_factor = factor;
    if (halving) {
        stream->step_phase = (int)(stream->queued % 2);
        stream->heard = halved(stream->heard);
        stream->queued = to;
        stream->end_at = halved(stream->end_at);
        stream->ring_step = step;
    }
    silence_ring(stream, from, std::min(stream->heard, stream->queued));
    stream->last_position = (int)(stream->heard % ring_frames(stream));
    stream->move_unseen = false;  // a place in the old ring
    reallocate_voice(slot.voice, ring);
    voice_set_volume(slot.voice, slot.volume);
    voice_set_frequency(slot.voice, voice_frequency(slot.frequency, stream->ring_step));
    voice_set_pan(slot.voice, clamp_to(pan, 0, 255));
    voice_set_playmode(slot.voice, PLAYMODE_LOOP);
    voice_set_position(slot.voice, stream->last_position);
    voice_start(slot.voice);
    destroy_sample(old_ring);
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
    stream->ring_factor = 1;
    stream->ring_step = 1;
    stream->step_phase = 0;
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
    stream->ring_step = slot.frequency > HIGHEST_VOICE_FREQUENCY ? 2 : 1;
    stream->step_phase = 0;
    stream->ring_factor = frequency_factor(slot, stream->ring_step);
    stream->ring = create_sample(16, stream->channels == 2, stream->rate, RING_FRAMES * stream->ring_factor);
    if (!stream->ring && stream->ring_factor > 1) {
        // Short of memory: a ring of 1x holds less time, but plays.
        stream->ring_factor = 1;
        stream->ring = create_sample(16, stream->channels == 2, stream->rate, RING_FRAMES);
    }
    if (!stream->ring) return -1;
    silence_ring(stream, 0, ring_frames(stream));
    queue_frames(stream, START_FRAMES);
    int voice = start_slot_voice(stream->ring, slot, pan, true, stream->ring_step);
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
    stream->move_unseen = false;
    ChannelSlot &slot = channel_slots[n];
    slot.volume = clamp_to(volume, 0, 255);
    slot.frequency = clamp_to(frequency, 1, HIGHEST_FREQUENCY);
    slot.looping = true;  // it ends by its data, not by its voice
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
