#include "core/sound.h"

#include <cmath>
#include <climits>
#include <cstdio>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "platform/sound_layer.h"

SoundSample *sample_handles[SOUND_HANDLE_LIMIT];
SoundStream *stream_handles[SOUND_HANDLE_LIMIT];

int persistent_channels[PERSISTENT_CHANNEL_LIMIT];
unsigned char persistent_channel_used[PERSISTENT_CHANNEL_LIMIT];
int persistent_channel_count = 0;
int fader_channels[FADER_CHANNEL_LIMIT];
unsigned char fader_channel_used[FADER_CHANNEL_LIMIT];
int fader_channel_count = 0;

float effects_volume_factor = 1.0f;
float music_volume_factor = 1.0f;

// ---------------------------------------------------------------- volumes

void set_effects_volume(int value) { effects_volume_factor = value / 10000.0f; }
void set_music_volume(int value) { music_volume_factor = value / 10000.0f; }

// Rounded, not truncated: most settings (7, 14, 3333...) are a shade under
// their value as a float, and truncating would lower the volume by one each
// time a script writes it back to "config.txt".
static int factor_to_setting(float factor)
{
    double value = std::floor((double)factor * 10000.0 + 0.5);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

int get_effects_volume() { return factor_to_setting(effects_volume_factor); }
int get_music_volume() { return factor_to_setting(music_volume_factor); }

static int scale_volume(int volume, int music)
{
    double scaled = (double)volume * (music ? music_volume_factor : effects_volume_factor);
    if (scaled > INT_MAX) return INT_MAX;
    if (scaled < INT_MIN) return INT_MIN;
    return (int)scaled; // truncated towards zero
}

// ---------------------------------------------------------------- loading

void init_sound()
{
    char why[SOUND_REASON_SIZE];
    if (start_sound_output(why)) {
        write_log_line("\tSound output started.");
    } else {
        char line[SOUND_REASON_SIZE + 64];
        snprintf(line, sizeof line, "\tNo sound output (%s); the game runs silent.", why);
        write_log_line(line);
    }
}

// What one list loads: samples or streams.
struct SoundList {
    const char *list_name;
    const char *folder;
    const char *kind; // for messages
    void *(*find_object)(const char *object_name, int *size);
    void *(*load_file)(const char *path, char *why);
    void *(*load_memory)(const void *data, long size, char *why);
    void **handles;
};

static void *load_sample_file(const char *path, char *why) { return load_sound_sample_file(path, why); }
static void *load_sample_memory(const void *data, long size, char *why)
{
    return load_sound_sample_memory(data, size, why);
}
static void *open_stream_file(const char *path, char *why) { return open_sound_stream_file(path, why); }
static void *open_stream_memory(const void *data, long size, char *why)
{
    return open_sound_stream_memory(data, size, why);
}

static void report_refused(const SoundList &list, const char *name, const char *why)
{
    char text[PARAMETER_NAME_SIZE * 2 + SOUND_REASON_SIZE + 64];
    snprintf(text, sizeof text, "The %s '%s' is not played: %s.", list.kind, name, why);
    show_error_message(text);
}

static void load_sound_list(const SoundList &list)
{
    for (int n = 0; n < SOUND_HANDLE_LIMIT; n++) list.handles[n] = nullptr;
    int size = get_parameter_list_size(list.list_name);
    if (size > SOUND_HANDLE_LIMIT) {
        char text[160];
        snprintf(text, sizeof text, "The %s list holds %d entries; only the first %d are played.",
                 list.list_name, size, SOUND_HANDLE_LIMIT);
        show_error_message(text);
        size = SOUND_HANDLE_LIMIT;
    }
    const char *extension = get_parameter_list_extension(list.list_name);
    for (int n = 0; n < size; n++) {
        char object_name[PARAMETER_NAME_SIZE * 2];
        snprintf(object_name, sizeof object_name, "%s%s", get_parameter_entry_name_at(list.list_name, n),
                 extension ? extension : "");
        char why[SOUND_REASON_SIZE];
        if (load_from_datfiles) {
            int object_size = 0;
            void *data = list.find_object(object_name, &object_size);
            if (!data) continue; // silent, as a missing file is
            list.handles[n] = list.load_memory(data, object_size, why);
        } else {
            char relative[PARAMETER_NAME_SIZE * 3];
            snprintf(relative, sizeof relative, "%s/%s", list.folder, object_name);
            char path[RESOLVED_PATH_SIZE];
            resolve_file_case(make_project_path(relative), path, sizeof path);
            if (!file_exists(path)) continue;
            list.handles[n] = list.load_file(path, why);
        }
        if (!list.handles[n]) report_refused(list, object_name, why);
    }
}

void load_sound_effects()
{
    SoundList list = {"SOUND_FX", "sound_fx", "sound effect", find_sound_object, load_sample_file,
                      load_sample_memory, reinterpret_cast<void **>(sample_handles)};
    load_sound_list(list);
}

void load_streams()
{
    SoundList list = {"STREAMS", "streams", "stream", find_stream_object, open_stream_file,
                      open_stream_memory, reinterpret_cast<void **>(stream_handles)};
    load_sound_list(list);
}

void shutdown_sound()
{
    for (SoundSample *&sample : sample_handles) {
        free_sound_sample(sample);
        sample = nullptr;
    }
    for (SoundStream *&stream : stream_handles) {
        close_sound_stream(stream);
        stream = nullptr;
    }
    stop_sound_output();
    persistent_channel_count = 0;
    fader_channel_count = 0;
}

// ---------------------------------------------------------------- playing

static SoundSample *sample_at(int sample)
{
    return sample >= 0 && sample < SOUND_HANDLE_LIMIT ? sample_handles[sample] : nullptr;
}

static SoundStream *stream_at(int stream)
{
    return stream >= 0 && stream < SOUND_HANDLE_LIMIT ? stream_handles[stream] : nullptr;
}

int play_sound_effect(int sample, int volume, int frequency, int pan, int loop, int music)
{
    return play_sound_sample(sample_at(sample), scale_volume(volume, music), frequency, pan, loop != 0);
}

void set_channel_attributes(int channel, int volume, int frequency, int pan, int music)
{
    if (!is_sound_channel_playing(channel)) return;
    set_sound_channel_volume(channel, scale_volume(volume, music));
    set_sound_channel_frequency(channel, frequency);
    set_sound_channel_pan(channel, pan);
}

void stop_channel(int channel) { stop_sound_channel(channel); }

int play_stream(int stream, int volume, int frequency, int pan, int loop_count, int music)
{
    SoundStream *handle = stream_at(stream);
    if (!handle) return -1;
    if (loop_count != 0) set_sound_stream_looping(handle, true);
    set_sound_stream_loop_count(handle, loop_count);
    return play_sound_stream(handle, scale_volume(volume, music), frequency, pan);
}

void stop_stream(int stream) { stop_sound_stream(stream_at(stream)); }

// ---------------------------------------------------------------- lists

void add_persistent_channel(int channel)
{
    if (persistent_channel_count >= PERSISTENT_CHANNEL_LIMIT) return;
    persistent_channels[persistent_channel_count] = channel;
    persistent_channel_used[persistent_channel_count] = 1;
    persistent_channel_count++;
}

void release_persistent_channel(int channel)
{
    for (int n = 0; n < persistent_channel_count; n++)
        if (persistent_channels[n] == channel) persistent_channel_used[n] = 0;
}

void stop_persistent_channels()
{
    for (int n = 0; n < persistent_channel_count; n++) stop_sound_channel(persistent_channels[n]);
    persistent_channel_count = 0;
}

void add_fader_channel(int channel)
{
    if (fader_channel_count >= FADER_CHANNEL_LIMIT) return;
    fader_channels[fader_channel_count] = channel;
    fader_channel_used[fader_channel_count] = 1;
    fader_channel_count++;
}

void fade_persistent_channels()
{
    for (int n = 0; n < persistent_channel_count; n++) add_fader_channel(persistent_channels[n]);
    persistent_channel_count = 0;
}

void trim_persistent_channels()
{
    while (persistent_channel_count > 0 && !persistent_channel_used[persistent_channel_count - 1])
        persistent_channel_count--;
}

// A stream that failed part way is reported once, by its list name.
static void report_stream_faults()
{
    const SoundStream *stream;
    char why[SOUND_REASON_SIZE];
    while (take_sound_fault(&stream, why, sizeof why)) {
        const char *name = "?";
        for (int n = 0; n < SOUND_HANDLE_LIMIT; n++)
            if (stream_handles[n] == stream) name = get_parameter_entry_name_at("STREAMS", n);
        char text[PARAMETER_NAME_SIZE + SOUND_REASON_SIZE + 64];
        snprintf(text, sizeof text, "The stream '%s' stopped and is not played again: %s.", name, why);
        show_error_message(text);
    }
}

void update_fader_channels()
{
    for (int n = 0; n < fader_channel_count; n++) {
        fader_channel_used[n] = 1;
        int volume = get_sound_channel_volume(fader_channels[n]);
        if (volume >= FADE_STEP + 1) {
            set_sound_channel_volume(fader_channels[n], volume - FADE_STEP);
        } else {
            stop_sound_channel(fader_channels[n]);
            fader_channel_used[n] = 0;
        }
    }
    while (fader_channel_count > 0 && !fader_channel_used[fader_channel_count - 1]) fader_channel_count--;
    report_stream_faults();
}
