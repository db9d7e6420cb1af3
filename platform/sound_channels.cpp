// The channels, the output, the samples and the stream thread of the sound
// layer.
#include <allegro.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sound_internal.h"
#include "platform/sound_layer.h"

// Channel numbers must fit an int. Generations stay below this limit, so the largest number is
// (GENERATION_LIMIT - 1) * SOUND_CHANNEL_COUNT plus the last slot, which is less than INT_MAX.
#define GENERATION_LIMIT (INT_MAX / SOUND_CHANNEL_COUNT)
#define FAULT_QUEUE_SIZE 16

// Guards the slots, the output flags, the silent clock and the fault queue. A std::mutex is not
// recursive: the public functions that touch these take it, and the helpers they call expect it to
// be held.
std::mutex sound_lock;
ChannelSlot channel_slots[SOUND_CHANNEL_COUNT];
bool output_running = false;
bool output_heard = false;

struct SoundFault {
    const SoundStream *stream;
    char text[SOUND_REASON_SIZE];
};

// Atomic because the stream thread tests it without holding sound_lock.
static std::atomic<bool> stream_thread_wanted(false);
static std::thread stream_thread;
static SoundFault fault_queue[FAULT_QUEUE_SIZE];
static int fault_first = 0;
static int fault_count = 0;

int clamp_to(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// With 16 slots, say, generation 3 and slot 5 give 53; find_playing_channel undoes it as 53 % 16 =
// 5 and 53 / 16 = 3.
int channel_number(int slot) { return channel_slots[slot].generation * SOUND_CHANNEL_COUNT + slot; }

// Leaves the generation alone: clearing busy already makes the channel's number stale, and the
// next claim changes the generation.
void stop_slot(ChannelSlot &slot)
{
    if (!slot.busy) return;
    if (slot.voice >= 0) deallocate_voice(slot.voice);
    if (slot.stream) release_stream_slot(slot);
    slot.busy = false;
    slot.voice = -1;
    slot.sample = nullptr;
    slot.stream = nullptr;
}

// ---------------------------------------------------------------- the clock without a device

static long long frames_of_steady_clock()
{
    // Fixed on the first call, so the count begins near 0; half a second later it is 500000 *
    // SOUND_MIX_RATE / 1000000, half the rate.
    static const auto origin = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - origin;
    return (long long)(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * SOUND_MIX_RATE /
                       1000000);
}

static long long (*silent_clock)() = frames_of_steady_clock;

// Null brings the steady clock back. Two clocks count from different origins, so each slot's
// clock_at moves to the new clock's present; otherwise the next count would take the difference
// for frames played.
void set_silent_output_clock(long long (*frames_mixed)())
{
    std::lock_guard<std::mutex> hold(sound_lock);
    silent_clock = frames_mixed ? frames_mixed : frames_of_steady_clock;
    long long now = silent_clock();
    for (ChannelSlot &slot : channel_slots) slot.clock_at = now;
}

void start_silent_position(ChannelSlot &slot)
{
    slot.position = 0;
    slot.clock_at = silent_clock();
}

// A voice moves on by its frequency's worth of frames for each frame the
// mixer makes.
double count_silent_position(ChannelSlot &slot)
{
    long long now = silent_clock();
    // At half the mixing rate, 1000 mixed frames move the place on by 500; the double keeps the
    // fractions of many short counts. A clock that stands still or goes back adds nothing.
    if (now > slot.clock_at) slot.position += (double)(now - slot.clock_at) * slot.frequency / SOUND_MIX_RATE;
    slot.clock_at = now;
    return slot.position;
}

// ---------------------------------------------------------------- slots

int voice_frequency(int frequency, int step) { return clamp_to(frequency / step, 1, HIGHEST_VOICE_FREQUENCY); }

// Volume and frequency come from the slot and must be set before the call. Returns -1 when Allegro
// has no voice to give.
int start_slot_voice(SAMPLE *sample, const ChannelSlot &slot, int pan, bool looping, int step)
{
    int voice = allocate_voice(sample);
    if (voice < 0) return -1;
    voice_set_volume(voice, slot.volume);
    voice_set_frequency(voice, voice_frequency(slot.frequency, step));
    voice_set_pan(voice, clamp_to(pan, 0, 255));
    voice_set_playmode(voice, looping ? PLAYMODE_LOOP : PLAYMODE_PLAY);
    voice_start(voice);
    return voice;
}

// A sample that has played to its end frees its slot here; a stream does in
// its feeding.
static bool slot_is_playing(ChannelSlot &slot)
{
    if (!slot.busy) return false;
    if (slot.stream) {
        feed_stream_slot(slot, false);
    } else if (slot.voice >= 0) {
        // Allegro gives a negative position once a voice has played out. A looping voice does not
        // get there and holds its slot until it is stopped.
        if (voice_get_position(slot.voice) < 0) stop_slot(slot);
    } else if (!slot.looping && count_silent_position(slot) >= slot.length) {
        stop_slot(slot);
    }
    return slot.busy;
}

// Null for a negative number, for one from an earlier claim of the slot and for a sound that has
// ended. The test has effects: a finished sample is stopped and a stream is fed on the way.
static ChannelSlot *find_playing_channel(int channel)
{
    if (channel < 0) return nullptr;
    ChannelSlot &slot = channel_slots[channel % SOUND_CHANNEL_COUNT];
    if (slot.generation != channel / SOUND_CHANNEL_COUNT || !slot_is_playing(slot)) return nullptr;
    return &slot;
}

// Takes the lowest slot that is not playing, or gives -1. The slot is not marked busy, so the
// caller must fill it in under the same hold of sound_lock. The new generation makes numbers given
// out earlier for this slot miss.
int claim_free_slot()
{
    for (int n = 0; n < SOUND_CHANNEL_COUNT; n++) {
        if (!slot_is_playing(channel_slots[n])) {
            ChannelSlot &slot = channel_slots[n];
            slot.generation = slot.generation >= GENERATION_LIMIT - 1 ? 1 : slot.generation + 1;
            return n;
        }
    }
    return -1;
}

// ---------------------------------------------------------------- stream thread

static void run_stream_thread()
{
    while (stream_thread_wanted.load()) {
        {
            // Held for one pass and released before the sleep, so that other threads can get at
            // the slots in between.
            std::lock_guard<std::mutex> hold(sound_lock);
            for (ChannelSlot &slot : channel_slots)
                if (slot.busy && slot.stream) feed_stream_slot(slot, true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Takes no lock itself, so sound_lock must be held. The index wraps: with fault_first at 14 and 3
// queued, the new fault goes to entry 17 % 16 = 1.
void queue_sound_fault(SoundStream *stream, const char *text)
{
    if (fault_count == FAULT_QUEUE_SIZE) return;  // the oldest are what matter
    SoundFault &fault = fault_queue[(fault_first + fault_count) % FAULT_QUEUE_SIZE];
    fault.stream = stream;
    snprintf(fault.text, sizeof fault.text, "%s", text);
    fault_count++;
}

// Hands out the oldest fault and removes it, cutting the text to size bytes with its terminator.
// The stream pointer is passed on without being followed.
bool take_sound_fault(const SoundStream **stream, char *text, int size)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    if (fault_count == 0) return false;
    SoundFault &fault = fault_queue[fault_first];
    *stream = fault.stream;
    snprintf(text, (size_t)size, "%s", fault.text);
    fault_first = (fault_first + 1) % FAULT_QUEUE_SIZE;
    fault_count--;
    return true;
}

// ---------------------------------------------------------------- output

static bool start_device(char *why)
{
    // Allegro mixes only while its timer service runs, which start-up
    // installs before sound; without a platform system there is neither.
    if (!system_driver || system_driver->id == SYSTEM_NONE) {
        snprintf(why, SOUND_REASON_SIZE, "Allegro runs without a platform system");
        return false;
    }
    static const char MIX_RATE_CONFIG[] = "[sound]\nsound_freq = 44100\n";
    // Must come before install_sound, which reads the configuration. The - 1 keeps the string's
    // closing zero out of the config text.
    override_config_data(MIX_RATE_CONFIG, sizeof MIX_RATE_CONFIG - 1);
    // One voice more than the channels, for the mixing clock.
    reserve_voices(SOUND_CHANNEL_COUNT + 1, 0);
    quiet_alsa_errors();
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
        snprintf(why, SOUND_REASON_SIZE, "%s", allegro_error);
        return false;
    }
    start_mixing_clock();
    return true;
}

// False does not mean that nothing runs: without a device the output runs unheard, its places
// counted by silent_clock, and why holds the reason. A repeated call starts nothing and gives the
// same answer and reason.
bool start_sound_output(char *why)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    static char unheard_reason[SOUND_REASON_SIZE] = "";
    if (output_running) {
        if (!output_heard) snprintf(why, SOUND_REASON_SIZE, "%s", unheard_reason);
        return output_heard;
    }
    output_heard = start_device(why);
    if (!output_heard) snprintf(unheard_reason, sizeof unheard_reason, "%s", why);
    for (ChannelSlot &slot : channel_slots) {
        slot.busy = false;
        slot.voice = -1;
        slot.sample = nullptr;
        slot.stream = nullptr;
    }
    output_running = true;
    stream_thread_wanted.store(true);
    // The new thread waits for sound_lock until this function returns, so it sees the slots
    // already reset.
    stream_thread = std::thread(run_stream_thread);
    // A run that ends without the shutdown (an early exit) must still join
    // the thread; this runs before Allegro's own exit handler.
    static bool exit_handler_set = false;
    // A std::thread destroyed while still joinable calls std::terminate. After an ordinary
    // shutdown the handler finds output_running false and returns.
    if (!exit_handler_set) atexit(stop_sound_output);
    exit_handler_set = true;
    return output_heard;
}

void stop_sound_output()
{
    {
        std::lock_guard<std::mutex> hold(sound_lock);
        if (!output_running) return;
        stream_thread_wanted.store(false);
    }
    // Joined without the lock: the thread takes sound_lock on each pass, and holding it here could
    // leave both waiting for ever.
    stream_thread.join();
    std::lock_guard<std::mutex> hold(sound_lock);
    // The voices go back while the driver is still there, before remove_sound.
    for (ChannelSlot &slot : channel_slots) stop_slot(slot);
    if (output_heard) {
        stop_mixing_clock();
        remove_sound();
    }
    output_running = false;
    output_heard = false;
}

bool is_sound_output_running()
{
    std::lock_guard<std::mutex> hold(sound_lock);
    return output_running;
}

bool is_sound_output_heard()
{
    std::lock_guard<std::mutex> hold(sound_lock);
    return output_heard;
}

// ---------------------------------------------------------------- samples

static SoundSample *load_sample(SoundBytes *bytes, char *why)
{
    unsigned char start[4] = {0};
    long got = read_sound_bytes(bytes, start, 4);
    if (got == 4 && memcmp(start, "OggS", 4) == 0) {
        snprintf(why, SOUND_REASON_SIZE, "it is an Ogg Vorbis file, which plays only as a stream");
        return nullptr;
    }
    WavLayout wav;
    if (!read_wav_layout(bytes, &wav, why)) return nullptr;
    // Allegro counts a sample's frames, and its bytes once made 16-bit, in
    // an int.
    if (wav.frame_count > INT_MAX / (wav.channels * 2)) {
        // For stereo the limit is INT_MAX / 4, or 536870911 frames.
        snprintf(why, SOUND_REASON_SIZE, "it is too long (%ld frames)", wav.frame_count);
        return nullptr;
    }
    int frame_bytes = wav.channels * wav.bits / 8;
    long values = wav.frame_count * wav.channels;
    SAMPLE *sample = create_sample(16, wav.channels == 2, wav.rate, (int)wav.frame_count);
    if (!sample) {
        snprintf(why, SOUND_REASON_SIZE, "there is no memory for it");
        return nullptr;
    }
    unsigned short *out = (unsigned short *)sample->data;
    // Read into the back of the sample's data, then widen from the front.
    unsigned char *packed = (unsigned char *)out + values * 2 - wav.frame_count * frame_bytes;
    if (!seek_sound_bytes(bytes, wav.data_offset) ||
        read_sound_bytes(bytes, packed, wav.frame_count * frame_bytes) != wav.frame_count * frame_bytes) {
        destroy_sample(sample);
        snprintf(why, SOUND_REASON_SIZE, "its sound data cannot be read");
        return nullptr;
    }
    if (wav.bits == 8) {
        // With 4 one-byte values, packed starts at byte 4 of 8. Writing value i ends at byte 2i +
        // 1, never past byte 4 + i, which has just been read. Allegro's 16-bit samples are
        // unsigned, so the middle, 0x80, becomes 0x8000.
        for (long i = 0; i < values; i++) out[i] = (unsigned short)(packed[i] << 8);
    } else {
        // Here packed and out are the same address. WAV's 16-bit values are signed, and flipping
        // the top bit makes them unsigned: 0 becomes 0x8000 and -32768 becomes 0.
        for (long i = 0; i < values; i++) out[i] = (unsigned short)(read_u16_le(packed + 2 * i) ^ 0x8000);
    }
    SoundSample *result = new SoundSample;
    result->allegro_sample = sample;
    result->halved = nullptr;
    return result;
}

SoundSample *load_sound_sample_file(const char *path, char *why)
{
    SoundBytes bytes;
    if (!open_sound_bytes_file(&bytes, path)) {
        snprintf(why, SOUND_REASON_SIZE, "the file cannot be opened");
        return nullptr;
    }
    SoundSample *sample = load_sample(&bytes, why);
    close_sound_bytes(&bytes);
    return sample;
}

// The sound is converted into the sample's own memory, so the block is not needed after the
// return.
SoundSample *load_sound_sample_memory(const void *data, long size, char *why)
{
    SoundBytes bytes;
    open_sound_bytes_memory(&bytes, data, size);
    return load_sample(&bytes, why);
}

// Channels playing the sample are stopped first, under the lock, because their voices read its
// data and their slots point to it.
void free_sound_sample(SoundSample *sample)
{
    if (!sample) return;
    std::lock_guard<std::mutex> hold(sound_lock);
    for (ChannelSlot &slot : channel_slots)
        if (slot.busy && slot.sample == sample) stop_slot(slot);
    destroy_sample(sample->allegro_sample);
    if (sample->halved) destroy_sample(sample->halved);
    delete sample;
}

// The frames per voice frame for a frequency; 1 when the halved copy
// cannot be made (the voice is then held at the ceiling).
static int sample_step(SoundSample *sample, int frequency)
{
    if (frequency <= HIGHEST_VOICE_FREQUENCY) return 1;
    // Made on first need and kept until the sample is freed, so crossing the ceiling again costs
    // no new copy.
    if (!sample->halved) {
        const SAMPLE *whole = sample->allegro_sample;
        const int channels = whole->stereo ? 2 : 1;
        SAMPLE *halved = create_sample(16, whole->stereo, whole->freq, (int)((whole->len + 1) / 2));
        if (!halved) return 1;
        const unsigned short *from = (const unsigned short *)whole->data;
        unsigned short *to = (unsigned short *)halved->data;
        // Keeps every second frame: 5 frames give (5 + 1) / 2 = 3, namely 0, 2 and 4, so the last
        // read stays inside the whole sample.
        for (unsigned long f = 0; f < halved->len; f++)
            for (int c = 0; c < channels; c++) to[f * channels + c] = from[2 * f * channels + c];
        sample->halved = halved;
    }
    // A frequency above twice the ceiling also gets 2; voice_frequency then holds the voice at the
    // ceiling.
    return 2;
}

// Step 2 needs the halved copy to exist, so the step must come from sample_step.
static SAMPLE *sample_of_step(SoundSample *sample, int step)
{
    return step == 2 ? sample->halved : sample->allegro_sample;
}

// Moves a sample's voice to its other copy, at the same place in the sound.
static void switch_sample_copy(ChannelSlot &slot, int step)
{
    int position = voice_get_position(slot.voice);
    if (position < 0) return;  // it has ended
    const int pan = voice_get_pan(slot.voice);
    // Place 1001 in the whole sample is 500 in the halved one; going back gives 1000.
    position = step > slot.step ? position / 2 : position * 2;
    slot.step = step;
    // This acts like freeing the voice and allocating a new one, so its settings are lost. That is
    // why position and pan were read first, and why everything is set again before the start.
    reallocate_voice(slot.voice, sample_of_step(slot.sample, step));
    voice_set_volume(slot.voice, slot.volume);
    voice_set_frequency(slot.voice, voice_frequency(slot.frequency, step));
    voice_set_pan(slot.voice, pan);
    voice_set_playmode(slot.voice, slot.looping ? PLAYMODE_LOOP : PLAYMODE_PLAY);
    voice_set_position(slot.voice, position);
    voice_start(slot.voice);
}

// Returns the channel's number, or -1 when the output is not running, the sample is null, or no
// slot or voice is free. The slot becomes busy only after the voice has started, so a failure
// leaves it free.
int play_sound_sample(SoundSample *sample, int volume, int frequency, int pan, bool looping)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    if (!output_running || !sample) return -1;
    int n = claim_free_slot();
    if (n < 0) return -1;
    ChannelSlot &slot = channel_slots[n];
    slot.volume = clamp_to(volume, 0, 255);
    slot.frequency = clamp_to(frequency, 1, HIGHEST_FREQUENCY);
    slot.looping = looping;
    slot.length = sample->allegro_sample->len;
    slot.voice = -1;
    // Unheard, the slot keeps voice -1, and slot_is_playing ends it once its counted place reaches
    // length.
    if (output_heard) {
        slot.step = sample_step(sample, slot.frequency);
        slot.voice = start_slot_voice(sample_of_step(sample, slot.step), slot, pan, looping, slot.step);
        if (slot.voice < 0) return -1;
    }
    start_silent_position(slot);
    slot.busy = true;
    slot.sample = sample;
    slot.stream = nullptr;
    return channel_number(n);
}

// ---------------------------------------------------------------- channels

void set_sound_channel_volume(int channel, int volume)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    ChannelSlot *slot = find_playing_channel(channel);
    if (!slot) return;
    slot->volume = clamp_to(volume, 0, 255);
    if (slot->voice >= 0) voice_set_volume(slot->voice, slot->volume);
}

// A channel that has ended gives 0, just like one playing at volume 0.
int get_sound_channel_volume(int channel)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    ChannelSlot *slot = find_playing_channel(channel);
    return slot ? slot->volume : 0;
}

void set_sound_channel_frequency(int channel, int frequency)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    ChannelSlot *slot = find_playing_channel(channel);
    if (!slot) return;
    count_silent_position(*slot);  // what played so far played at the old one
    slot->frequency = clamp_to(frequency, 1, HIGHEST_FREQUENCY);
    if (slot->voice < 0) return;
    if (slot->stream) {
        // The slot's pan is kept by the voice alone, so it is read from there and handed over.
        fit_stream_ring(*slot, voice_get_pan(slot->voice));
        return;
    }
    // Crossing the ceiling in either direction changes the copy; otherwise the voice only changes
    // its pace.
    const int step = sample_step(slot->sample, slot->frequency);
    if (step != slot->step) switch_sample_copy(*slot, step);
    else voice_set_frequency(slot->voice, voice_frequency(slot->frequency, step));
}

void set_sound_channel_pan(int channel, int pan)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    ChannelSlot *slot = find_playing_channel(channel);
    if (slot && slot->voice >= 0) voice_set_pan(slot->voice, clamp_to(pan, 0, 255));
}

void stop_sound_channel(int channel)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    ChannelSlot *slot = find_playing_channel(channel);
    if (slot) stop_slot(*slot);
}

bool is_sound_channel_playing(int channel)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    return find_playing_channel(channel) != nullptr;
}
