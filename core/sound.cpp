#include "core/sound.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>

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
static unsigned char fader_channel_used[FADER_CHANNEL_LIMIT];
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
    return (int)scaled;  // truncated towards zero
}

// ---------------------------------------------------------------- loading

void init_sound()
{
    char why[SOUND_REASON_SIZE];
    if (start_sound_output(why)) {
        write_log_line("\tSound output started.");
        return;
    }
    // Said once a run, on standard error as well as in the log: the run is
    // silent by the machine's nature, not by a fault of the project.
    static bool said = false;
    if (said) return;
    said = true;
    fprintf(stderr, "%s\n", NO_SOUND_DEVICE_TEXT);
    fflush(stderr);
    char line[SOUND_REASON_SIZE + 64];
    snprintf(line, sizeof line, "\t%s", NO_SOUND_DEVICE_TEXT);
    write_log_line(line);
    snprintf(line, sizeof line, "\t(%s)", why);
    write_log_line(line);
}

// Where entry n of a sound list comes from: an object of a datafile in the
// packed configuration, a loose file of the list's folder otherwise.
struct SoundSource {
    char name[PARAMETER_NAME_SIZE * 2];  // the object or file name, for messages
    const void *data;                    // packed: the object's data
    long size;
    char path[RESOLVED_PATH_SIZE];  // loose: the file
};

// False when there is nothing to load (silent, as the loaders have always
// been for a missing file or object).
static bool find_sound_source(const char *list_name, const char *folder, int n,
                              void *(*find_object)(const char *object_name, int *size), SoundSource *source)
{
    const char *extension = get_parameter_list_extension(list_name);
    snprintf(source->name, sizeof source->name, "%s%s", get_parameter_entry_name_at(list_name, n),
             extension ? extension : "");
    source->data = nullptr;
    source->size = 0;
    source->path[0] = '\0';
    if (load_from_datfiles) {
        int size = 0;
        source->data = find_object(source->name, &size);
        source->size = size;
        return source->data != nullptr;
    }
    char relative[sizeof source->name + 64];
    snprintf(relative, sizeof relative, "%s/%s", folder, source->name);
    resolve_file_case(make_project_path(relative), source->path, sizeof source->path);
    // A missing file is silent; one that is there but cannot be read is
    // named with its cause.
    int error = check_file_opens(source->path);
    if (error != 0 && error != ENOENT) show_unreadable_file(source->path, error);
    return error == 0;
}

// The entries a list may load: all of them up to the handle tables' size,
// with one message when there are more.
static int loadable_entry_count(const char *list_name)
{
    int size = get_parameter_list_size(list_name);
    if (size <= SOUND_HANDLE_LIMIT) return size;
    show_error_format("The %s list holds %d entries; only the first %d are played.", list_name, size,
                      SOUND_HANDLE_LIMIT);
    return SOUND_HANDLE_LIMIT;
}

static void report_refused(const char *kind, const char *name, const char *why)
{
    show_error_format("The %s '%s' is not played: %s.", kind, name, why);
}

static void free_sound_effects()
{
    for (SoundSample *&sample : sample_handles) {
        free_sound_sample(sample);
        sample = nullptr;
    }
}

static void close_streams()
{
    for (SoundStream *&stream : stream_handles) {
        close_sound_stream(stream);
        stream = nullptr;
    }
}

// A second loading in one process (a test's, or the menus' start after an
// editor run) frees what the first loaded before it loads again.
void load_sound_effects()
{
    free_sound_effects();
    int count = loadable_entry_count("SOUND_FX");
    for (int n = 0; n < count; n++) {
        SoundSource source;
        if (!find_sound_source("SOUND_FX", "sound_fx", n, find_sound_object, &source)) continue;
        char why[SOUND_REASON_SIZE];
        sample_handles[n] = source.data ? load_sound_sample_memory(source.data, source.size, why)
                                        : load_sound_sample_file(source.path, why);
        if (!sample_handles[n]) report_refused("sound effect", source.name, why);
    }
}

// A stream opened from an object reads the object's data while it plays:
// "stream.dat" stays loaded until after shutdown_sound.
void load_streams()
{
    close_streams();
    int count = loadable_entry_count("STREAMS");
    for (int n = 0; n < count; n++) {
        SoundSource source;
        if (!find_sound_source("STREAMS", "streams", n, find_stream_object, &source)) continue;
        char why[SOUND_REASON_SIZE];
        stream_handles[n] = source.data ? open_sound_stream_memory(source.data, source.size, why)
                                        : open_sound_stream_file(source.path, why);
        if (!stream_handles[n]) report_refused("stream", source.name, why);
    }
}

void free_sound_handles()
{
    free_sound_effects();
    close_streams();
}

void reset_sound_state()
{
    free_sound_handles();
    memset(persistent_channels, 0, sizeof persistent_channels);
    memset(persistent_channel_used, 0, sizeof persistent_channel_used);
    persistent_channel_count = 0;
    memset(fader_channels, 0, sizeof fader_channels);
    memset(fader_channel_used, 0, sizeof fader_channel_used);
    fader_channel_count = 0;
    effects_volume_factor = 1.0f;
    music_volume_factor = 1.0f;
}

void shutdown_sound()
{
    free_sound_handles();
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
        show_error_format("The stream '%s' stopped and is not played again: %s.", name, why);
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
