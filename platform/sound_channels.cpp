// The channels, the output and the stream thread of the sound layer.
#include <allegro.h>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sound_internal.h"
#include "platform/sound_layer.h"

#define STREAM_BUFFER_FRAMES 4096
#define HIGHEST_FREQUENCY (SOUND_MIX_RATE * 16)
#define GENERATION_LIMIT (INT_MAX / SOUND_CHANNEL_COUNT)
#define FAULT_QUEUE_SIZE 16

std::mutex sound_lock;

struct ChannelSlot {
    int generation;        // of the sound now on it; 0 before the first
    bool busy;             // a sound was started and has not been found ended
    int voice;             // samples: Allegro's voice
    SoundSample *sample;
    SoundStream *stream;   // streams: the stream (its audio holds the voice)
    int volume;
};

struct SoundFault {
    const SoundStream *stream;
    char text[SOUND_REASON_SIZE];
};

static ChannelSlot channel_slots[SOUND_CHANNEL_COUNT];
static bool output_running = false;
static std::atomic<bool> stream_thread_wanted(false);
static std::thread stream_thread;
static SoundFault fault_queue[FAULT_QUEUE_SIZE];
static int fault_first = 0;
static int fault_count = 0;

static int clamp_to(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

static int channel_number(int slot)
{
    return channel_slots[slot].generation * SOUND_CHANNEL_COUNT + slot;
}

static void stop_slot(ChannelSlot &slot)
{
    if (!slot.busy) return;
    if (slot.stream) {
        if (slot.stream->audio) stop_audio_stream(slot.stream->audio);
        slot.stream->audio = nullptr;
        slot.stream->slot = -1;
    } else if (slot.voice >= 0) {
        deallocate_voice(slot.voice);
    }
    slot.busy = false;
    slot.voice = -1;
    slot.sample = nullptr;
    slot.stream = nullptr;
}

// A sample voice that has played to its end frees its slot here; streams
// are ended by the stream thread.
static bool slot_is_playing(ChannelSlot &slot)
{
    if (slot.busy && !slot.stream && voice_get_position(slot.voice) < 0) stop_slot(slot);
    return slot.busy;
}

static ChannelSlot *find_playing_channel(int channel)
{
    if (channel < 0) return nullptr;
    ChannelSlot &slot = channel_slots[channel % SOUND_CHANNEL_COUNT];
    if (slot.generation != channel / SOUND_CHANNEL_COUNT || !slot_is_playing(slot)) return nullptr;
    return &slot;
}

static int claim_free_slot()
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

static int voice_of(const ChannelSlot &slot)
{
    if (slot.stream) return slot.stream->audio ? slot.stream->audio->voice : -1;
    return slot.voice;
}

// ---------------------------------------------------------------- streams

// Fills one Allegro stream buffer: decoded frames, the loops as asked,
// then silence. A fault stops the stream and is queued.
static void fill_stream_buffer(SoundStream *stream, unsigned short *out)
{
    long filled = 0;
    int values_per_frame = stream->channels;
    char why[SOUND_REASON_SIZE];
    while (filled < STREAM_BUFFER_FRAMES && !stream->decoding_done) {
        short *target = reinterpret_cast<short *>(out) + filled * values_per_frame;
        long got = decode_stream_frames(stream, target, STREAM_BUFFER_FRAMES - filled, why);
        if (got < 0) {
            stream->failed = true;
            stream->decoding_done = true;
            queue_sound_fault(stream, why);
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
    long values = filled * values_per_frame;
    // Allegro's mixer takes unsigned samples.
    for (long i = 0; i < values; i++) out[i] ^= 0x8000;
    for (long i = values; i < (long)STREAM_BUFFER_FRAMES * values_per_frame; i++) out[i] = 0x8000;
}

static void pump_stream(ChannelSlot &slot)
{
    SoundStream *stream = slot.stream;
    AUDIOSTREAM *audio = stream->audio;
    void *buffer;
    while (slot.busy && (buffer = get_audio_stream_buffer(audio)) != nullptr) {
        if (stream->decoding_done) stream->silent_fills++;
        fill_stream_buffer(stream, static_cast<unsigned short *>(buffer));
        free_audio_stream_buffer(audio);
        // Both halves of the stream's buffer have been given silence once
        // the last frames have certainly played.
        if (stream->failed || stream->silent_fills > 2 * audio->bufcount + 1) stop_slot(slot);
    }
}

static void run_stream_thread()
{
    while (stream_thread_wanted.load()) {
        {
            std::lock_guard<std::mutex> hold(sound_lock);
            for (ChannelSlot &slot : channel_slots)
                if (slot.busy && slot.stream) pump_stream(slot);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void queue_sound_fault(SoundStream *stream, const char *text)
{
    if (fault_count == FAULT_QUEUE_SIZE) return; // the oldest are what matter
    SoundFault &fault = fault_queue[(fault_first + fault_count) % FAULT_QUEUE_SIZE];
    fault.stream = stream;
    snprintf(fault.text, sizeof fault.text, "%s", text);
    fault_count++;
}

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

bool start_sound_output(char *why)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    if (output_running) return true;
    // Allegro mixes only while its timer service runs, which start-up
    // installs before sound; without a platform system there is neither.
    if (!system_driver || system_driver->id == SYSTEM_NONE) {
        snprintf(why, SOUND_REASON_SIZE, "Allegro runs without a platform system");
        return false;
    }
    static const char MIX_RATE_CONFIG[] = "[sound]\nsound_freq = 44100\n";
    override_config_data(MIX_RATE_CONFIG, sizeof MIX_RATE_CONFIG - 1);
    reserve_voices(SOUND_CHANNEL_COUNT, 0);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
        snprintf(why, SOUND_REASON_SIZE, "%s", allegro_error);
        return false;
    }
    for (ChannelSlot &slot : channel_slots) {
        slot.busy = false;
        slot.voice = -1;
        slot.sample = nullptr;
        slot.stream = nullptr;
    }
    output_running = true;
    stream_thread_wanted.store(true);
    stream_thread = std::thread(run_stream_thread);
    // A run that ends without the shutdown (an early exit) must still join
    // the thread; this runs before Allegro's own exit handler.
    static bool exit_handler_set = false;
    if (!exit_handler_set) atexit(stop_sound_output);
    exit_handler_set = true;
    return true;
}

void stop_sound_output()
{
    {
        std::lock_guard<std::mutex> hold(sound_lock);
        if (!output_running) return;
        stream_thread_wanted.store(false);
    }
    stream_thread.join();
    std::lock_guard<std::mutex> hold(sound_lock);
    for (ChannelSlot &slot : channel_slots) stop_slot(slot);
    remove_sound();
    output_running = false;
}

bool is_sound_output_running()
{
    std::lock_guard<std::mutex> hold(sound_lock);
    return output_running;
}

// ---------------------------------------------------------------- samples

static SoundSample *load_sample(SoundBytes *bytes, char *why)
{
    WavLayout wav;
    if (!read_wav_layout(bytes, &wav, why)) return nullptr;
    if (wav.frame_count > LONG_MAX / 4) {
        snprintf(why, SOUND_REASON_SIZE, "it is too long");
        return nullptr;
    }
    int frame_bytes = wav.channels * wav.bits / 8;
    long values = wav.frame_count * wav.channels;
    SAMPLE *sample = create_sample(16, wav.channels == 2, wav.rate, (int)wav.frame_count);
    if (!sample) {
        snprintf(why, SOUND_REASON_SIZE, "there is no memory for it");
        return nullptr;
    }
    unsigned short *out = static_cast<unsigned short *>(sample->data);
    // Read into the back of the sample's data, then widen from the front.
    unsigned char *packed = reinterpret_cast<unsigned char *>(out) + values * 2 - wav.frame_count * frame_bytes;
    if (!seek_sound_bytes(bytes, wav.data_offset) ||
        read_sound_bytes(bytes, packed, wav.frame_count * frame_bytes) != wav.frame_count * frame_bytes) {
        destroy_sample(sample);
        snprintf(why, SOUND_REASON_SIZE, "the file is truncated");
        return nullptr;
    }
    if (wav.bits == 8) {
        for (long i = 0; i < values; i++) out[i] = (unsigned short)(packed[i] << 8);
    } else {
        for (long i = 0; i < values; i++) out[i] = (unsigned short)(read_u16_le(packed + 2 * i) ^ 0x8000);
    }
    SoundSample *result = new SoundSample;
    result->allegro_sample = sample;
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

SoundSample *load_sound_sample_memory(const void *data, long size, char *why)
{
    SoundBytes bytes;
    open_sound_bytes_memory(&bytes, data, size);
    return load_sample(&bytes, why);
}

void free_sound_sample(SoundSample *sample)
{
    if (!sample) return;
    std::lock_guard<std::mutex> hold(sound_lock);
    for (ChannelSlot &slot : channel_slots)
        if (slot.busy && slot.sample == sample) stop_slot(slot);
    destroy_sample(sample->allegro_sample);
    delete sample;
}

int play_sound_sample(SoundSample *sample, int volume, int frequency, int pan, bool looping)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    if (!output_running || !sample) return -1;
    int n = claim_free_slot();
    if (n < 0) return -1;
    int voice = allocate_voice(sample->allegro_sample);
    if (voice < 0) return -1;
    ChannelSlot &slot = channel_slots[n];
    slot.volume = clamp_to(volume, 0, 255);
    voice_set_volume(voice, slot.volume);
    voice_set_frequency(voice, clamp_to(frequency, 1, HIGHEST_FREQUENCY));
    voice_set_pan(voice, clamp_to(pan, 0, 255));
    voice_set_playmode(voice, looping ? PLAYMODE_LOOP : PLAYMODE_PLAY);
    voice_start(voice);
    slot.busy = true;
    slot.voice = voice;
    slot.sample = sample;
    slot.stream = nullptr;
    return channel_number(n);
}

// ---------------------------------------------------------------- streams

static SoundStream *open_stream(SoundStream *stream, char *why)
{
    stream->is_ogg = false;
    stream->ogg_open = false;
    stream->looping = false;
    stream->loop_count = 0;
    stream->failed = false;
    stream->slot = -1;
    stream->audio = nullptr;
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

int play_sound_stream(SoundStream *stream, int volume, int frequency, int pan)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    if (!output_running || !stream || stream->failed) return -1;
    if (stream->slot >= 0) stop_slot(channel_slots[stream->slot]);
    int n = claim_free_slot();
    if (n < 0) return -1;
    if (!rewind_stream_decoder(stream)) return -1;
    ChannelSlot &slot = channel_slots[n];
    slot.volume = clamp_to(volume, 0, 255);
    AUDIOSTREAM *audio = play_audio_stream(STREAM_BUFFER_FRAMES, 16, stream->channels == 2, stream->rate,
                                           slot.volume, clamp_to(pan, 0, 255));
    if (!audio) return -1;
    voice_set_frequency(audio->voice, clamp_to(frequency, 1, HIGHEST_FREQUENCY));
    stream->audio = audio;
    stream->slot = n;
    stream->loops_left = stream->looping && stream->loop_count != 0 ? stream->loop_count : 0;
    stream->frames_since_start = 0;
    stream->decoding_done = false;
    stream->silent_fills = 0;
    slot.busy = true;
    slot.voice = -1;
    slot.sample = nullptr;
    slot.stream = stream;
    pump_stream(slot);
    return channel_number(n);
}

// ---------------------------------------------------------------- channels

void set_sound_channel_volume(int channel, int volume)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    ChannelSlot *slot = find_playing_channel(channel);
    if (!slot) return;
    slot->volume = clamp_to(volume, 0, 255);
    voice_set_volume(voice_of(*slot), slot->volume);
}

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
    if (slot) voice_set_frequency(voice_of(*slot), clamp_to(frequency, 1, HIGHEST_FREQUENCY));
}

void set_sound_channel_pan(int channel, int pan)
{
    std::lock_guard<std::mutex> hold(sound_lock);
    ChannelSlot *slot = find_playing_channel(channel);
    if (slot) voice_set_pan(voice_of(*slot), clamp_to(pan, 0, 255));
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
