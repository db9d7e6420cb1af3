#include "core/demos.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/state_files.h"
#include "core/text_helpers.h"

DemoSlot demo_slots[DEMO_SLOT_COUNT];

// How the messages about a demo's file name it.
#define DEMO_FILE_KIND "Demo file"

// The text of the last fault shown. A script that repeats a faulty demo
// command every frame sees its message once; the repeats go to the log.
static char last_fault[RESOLVED_PATH_SIZE + 128] = "";

static void report_demo_fault(const char *text)
{
    if (strcmp(text, last_fault) == 0) {
        write_log_line(text);
        return;
    }
    snprintf(last_fault, sizeof last_fault, "%s", text);
    show_error_message(text);
}

static DemoSlot *demo_slot(int player)
{
    return player >= 0 && player < DEMO_SLOT_COUNT ? &demo_slots[player] : nullptr;
}

static void free_demo_frames(DemoSlot &slot)
{
    free(slot.frames);
    slot.frames = nullptr;
}

void reset_demo_slots()
{
    for (DemoSlot &slot : demo_slots) {
        free_demo_frames(slot);
        memset(&slot, 0, sizeof slot);
    }
    last_fault[0] = '\0';
}

void request_demo_recording(int player)
{
    if (DemoSlot *slot = demo_slot(player)) slot->start_recording_request = 1;
}

void request_demo_playback(int player)
{
    if (DemoSlot *slot = demo_slot(player)) slot->start_playback_request = 1;
}

void stop_demo_recording(int player)
{
    DemoSlot *slot = demo_slot(player);
    if (!slot) return;
    // A request still waiting would start a recording after the stop.
    slot->start_recording_request = 0;
    if (slot->frame_count > 0 && slot->frame_count < slot->capacity) {
        void *shrunk = realloc(slot->frames, (size_t)slot->frame_count * DEMO_FRAME_SIZE);
        if (shrunk) slot->frames = (unsigned char *)shrunk;
        slot->capacity = slot->frame_count;
    }
    slot->recording = 0;
}

void stop_demo_playback(int player)
{
    DemoSlot *slot = demo_slot(player);
    if (!slot) return;
    slot->start_playback_request = 0;
    slot->playing = 0;
}

int get_demo_status(int player)
{
    DemoSlot *slot = demo_slot(player);
    if (!slot) return -1;
    if (slot->playing) return 2;
    if (slot->recording) return 1;
    return 0;
}

// The buffer grows by DEMO_GROWTH_FRAMES whenever the frame to record is
// one past its end. Without memory the recording stops with what it has.
static bool make_room_for_frame(DemoSlot &slot)
{
    if (slot.frame_count < slot.capacity && slot.frames) return true;
    if (slot.capacity > INT32_MAX / DEMO_FRAME_SIZE - DEMO_GROWTH_FRAMES) return false;
    int32_t grown = slot.capacity + DEMO_GROWTH_FRAMES;
    void *frames = realloc(slot.frames, (size_t)grown * DEMO_FRAME_SIZE);
    if (!frames) return false;
    slot.frames = (unsigned char *)frames;
    slot.capacity = grown;
    return true;
}

static void step_demo_slot(DemoSlot &slot)
{
    if (slot.start_recording_request) {
        slot.start_recording_request = 0;
        free_demo_frames(slot);
        slot.frame_count = -1;
        slot.capacity = 0;
        slot.recording = 1;
    }
    if (slot.recording) {
        slot.frame_count++;
        if (!make_room_for_frame(slot)) {
            slot.frame_count--;
            slot.recording = 0;
            report_demo_fault("Not enough memory to record the demo any longer: the recording stopped.");
        } else {
            memset(slot.frames + (size_t)slot.frame_count * DEMO_FRAME_SIZE, 0, DEMO_FRAME_SIZE);
        }
    }
    if (slot.start_playback_request) {
        slot.start_playback_request = 0;
        slot.playing = 1;
        slot.playback_position = -1;
    }
    // The position counts on past the last frame (the live inputs answer from
    // then on, and a saved header shows how long the slot played); it is held
    // at the top of its range rather than wrapping back into the frames.
    if (slot.playing && slot.playback_position < INT32_MAX) slot.playback_position++;
}

void update_demo_slots()
{
    for (DemoSlot &slot : demo_slots) step_demo_slot(slot);
}

int get_demo_playback_answer(int player, int control, int bit)
{
    DemoSlot *slot = demo_slot(player);
    if (!slot || !slot->playing || control < 0 || control >= CONTROL_COUNT) return -1;
    int32_t position = slot->playback_position;
    if (position < 0 || position >= slot->frame_count || position >= slot->capacity || !slot->frames) return -1;
    return (slot->frames[(size_t)position * DEMO_FRAME_SIZE + control] & bit) ? 1 : 0;
}

void record_demo_answer(int player, int control, int bit)
{
    DemoSlot *slot = demo_slot(player);
    if (!slot || !slot->recording || control < 0 || control >= CONTROL_COUNT) return;
    int32_t frame = slot->frame_count;
    if (frame < 0 || frame >= slot->capacity || !slot->frames) return;
    slot->frames[(size_t)frame * DEMO_FRAME_SIZE + control] |= (unsigned char)bit;
}

// --- the demo file -----------------------------------------------------------------

static void put_le32(unsigned char *at, int32_t value)
{
    uint32_t v = (uint32_t)value;
    at[0] = (unsigned char)(v & 0xFF);
    at[1] = (unsigned char)((v >> 8) & 0xFF);
    at[2] = (unsigned char)((v >> 16) & 0xFF);
    at[3] = (unsigned char)((v >> 24) & 0xFF);
}

static int32_t get_le32(const unsigned char *at)
{
    return (int32_t)((uint32_t)at[0] | ((uint32_t)at[1] << 8) | ((uint32_t)at[2] << 16) | ((uint32_t)at[3] << 24));
}

// The header as the file lays it out; the frame pointer of offset 8 is
// meaningless outside the run that wrote it and is written as 0.
static void write_demo_header(const DemoSlot &slot, unsigned char *header)
{
    memset(header, 0, DEMO_HEADER_SIZE);
    put_le32(header + 0, slot.frame_count);
    put_le32(header + 4, slot.capacity);
    put_le32(header + 8, 0);
    header[12] = slot.recording;
    header[13] = slot.playing;
    put_le32(header + 16, slot.playback_position);
    header[20] = slot.start_recording_request;
    header[21] = slot.start_playback_request;
}

// The demo's path in the project folder; false, with a message, for a name
// that would lead out of it, as the hiscore and save names are refused.
static bool make_demo_path(const char *name, char *path, int size)
{
    char file_name[PROJECT_PATH_SIZE];
    // A name too long for its ".dem" would be cut to another file's name.
    int length = snprintf(file_name, sizeof file_name, "%s.dem", name ? name : "");
    if (length < 0 || length >= (int)sizeof file_name || !is_plain_file_name(file_name)) {
        char message[PROJECT_PATH_SIZE + 64];
        snprintf(message, sizeof message, "Demo file name '%.128s' is not allowed!", file_name);
        report_demo_fault(message);
        return false;
    }
    snprintf(path, size, "%s", make_project_path(file_name));
    return true;
}

// The recording is lost with its file, so a failed save is told, with why.
static void write_demo_file(const DemoSlot &slot, const char *path)
{
    ReplacementFile out;
    if (!may_save_state_file(DEMO_FILE_KIND, path)) return;
    if (open_replacement_file(path, &out)) {
        unsigned char header[DEMO_HEADER_SIZE];
        write_demo_header(slot, header);
        fwrite(header, 1, DEMO_HEADER_SIZE, out.file);
        if (slot.capacity > 0 && slot.frames) fwrite(slot.frames, DEMO_FRAME_SIZE, (size_t)slot.capacity, out.file);
        if (commit_replacement_file(&out)) return;
    }
    char message[sizeof last_fault];
    snprintf(message, sizeof message, "Demo file '%.300s' could not be saved: %s. The recording was lost.",
             out.final_path, describe_file_error(get_replacement_error()));
    report_demo_fault(message);
}

void save_demo(int player, const char *name)
{
    DemoSlot *slot = demo_slot(player);
    if (!slot) return;
    // A refused name changes nothing, as a slot still recording or playing does not.
    char path[PROJECT_PATH_SIZE];
    if (!make_demo_path(name, path, sizeof path)) return;
    if (slot->recording || slot->playing) {
        report_demo_fault("Trying to save demo before stopping recording or playing back!");
        return;
    }
    if (slot->frame_count < 1) report_demo_fault("Trying to save demo when no frames recorded!");
    else write_demo_file(*slot, path);
    free_demo_frames(*slot);
    slot->frame_count = 0;
    slot->capacity = 0;
}

void save_all_demos(const char *stem)
{
    for (int player = 0; player < DEMO_SLOT_COUNT; player++) {
        if (!demo_slots[player].recording) continue;
        stop_demo_recording(player);
        char name[PROJECT_PATH_SIZE];
        snprintf(name, sizeof name, "%s_%i", stem, player);
        save_demo(player, name);
    }
}

static void report_damaged_demo(const char *path)
{
    char message[PROJECT_PATH_SIZE + 96];
    snprintf(message, sizeof message, "Demo file '%s' is damaged: the demo was not loaded.", path);
    report_demo_fault(message);
}

void load_demo(int player, const char *name)
{
    DemoSlot *slot = demo_slot(player);
    if (!slot) return;
    char path[PROJECT_PATH_SIZE];
    if (!make_demo_path(name, path, sizeof path)) return;
    if (check_state_file(DEMO_FILE_KIND, path) != 0) return;
    FILE *file = open_state_file(path, "rb");
    if (!file) return;

    long file_size = -1;
    if (fseek(file, 0, SEEK_END) == 0) file_size = ftell(file);
    fseek(file, 0, SEEK_SET);
    unsigned char header[DEMO_HEADER_SIZE];
    if (file_size < DEMO_HEADER_SIZE || fread(header, 1, DEMO_HEADER_SIZE, file) != DEMO_HEADER_SIZE) {
        close_state_file(file, path);
        report_damaged_demo(path);
        return;
    }
    int32_t frame_count = get_le32(header + 0);
    int32_t capacity = get_le32(header + 4);
    long frames_held = (file_size - DEMO_HEADER_SIZE) / DEMO_FRAME_SIZE;
    if (frame_count < 0 || frame_count > capacity || capacity > frames_held) {
        close_state_file(file, path);
        report_damaged_demo(path);
        return;
    }
    unsigned char *frames = nullptr;
    if (capacity > 0) {
        frames = (unsigned char *)(malloc((size_t)capacity * DEMO_FRAME_SIZE));
        if (!frames || fread(frames, DEMO_FRAME_SIZE, (size_t)capacity, file) != (size_t)capacity) {
            free(frames);
            close_state_file(file, path);
            report_damaged_demo(path);
            return;
        }
    }
    close_state_file(file, path);

    free_demo_frames(*slot);
    slot->frame_count = frame_count;
    slot->capacity = capacity;
    slot->frames = frames;
    // A loaded demo is idle with frames: recording and playing are off, and
    // a recording request saved with it would throw the frames away at the
    // next update.
    slot->recording = 0;
    slot->playing = 0;
    slot->playback_position = get_le32(header + 16);
    slot->start_recording_request = 0;
    slot->start_playback_request = header[21] ? 1 : 0;
}
