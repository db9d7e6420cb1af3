// Demo recording and playback: one slot per player holding the answers of
// its control queries, one 40-byte frame per logic step. A slot that plays
// answers the player's control queries from its frames; one that records
// keeps every true answer. Requests take effect at the next input update.
#pragma once
#include <cstdint>

#define DEMO_SLOT_COUNT 8
#define DEMO_FRAME_SIZE 40
#define DEMO_GROWTH_FRAMES 3600
#define DEMO_HEADER_SIZE 24

// One bit per query in a control's byte of a frame.
enum DemoBit {
    DEMO_BIT_PRESSED = 0x01,
    DEMO_BIT_HELD = 0x02,
    DEMO_BIT_REPEAT = 0x04,
    DEMO_BIT_DOUBLE_TAP = 0x08,
    DEMO_BIT_RELEASED = 0x10
};

struct DemoSlot {
    int32_t frame_count;    // -1 right after recording starts; while recording, the frame being recorded
    int32_t capacity;       // frames the buffer holds
    unsigned char *frames;  // capacity * DEMO_FRAME_SIZE bytes, owned by the slot
    unsigned char recording;
    unsigned char playing;
    int32_t playback_position;  // -1 right after playback starts
    unsigned char start_recording_request;
    unsigned char start_playback_request;
};

extern DemoSlot demo_slots[DEMO_SLOT_COUNT];

// Every operation takes a player index 0 to 7; any other index changes
// nothing (and get_demo_status answers -1).
void request_demo_recording(int player);
void request_demo_playback(int player);
// Also cancels a recording request not yet taken.
void stop_demo_recording(int player);
// Also cancels a playback request not yet taken.
void stop_demo_playback(int player);
// Writes "<name>.dem" in the project folder, then empties the slot; a
// failed write is told. A name that leads out of the folder is refused
// and changes nothing.
void save_demo(int player, const char *name);
// Stops every slot that records and saves it under the stem, an underscore
// and the player's index.
void save_all_demos(const char *stem);
// Reads "<name>.dem" of the project folder into the slot (idle, not
// recording or playing). A missing file changes nothing; a damaged one,
// or a name that leads out of the folder, leaves the slot as it was, with
// a message.
void load_demo(int player, const char *name);
// 2 while playing, else 1 while recording, else 0.
int get_demo_status(int player);
// Every field of every slot to 0 (start-up); a fault message shown before
// is shown again.
void reset_demo_slots();
// One step of every slot; called by update_input after the devices are polled.
void update_demo_slots();

// For the control queries: 1 or 0 when the player's slot plays and still has
// a frame for this step (the query's bit in the control's byte), -1 when the
// live input must answer.
int get_demo_playback_answer(int player, int control, int bit);
// Sets the query's bit in the frame being recorded, when the slot records.
void record_demo_answer(int player, int control, int bit);
