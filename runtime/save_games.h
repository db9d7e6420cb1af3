// Save games: a script says what goes in (spawn point flags, zone flags,
// chosen global flags, chosen entities with a tag each), then saves under a
// text-table entry. The file holds a random id line, the requested sections
// and a closing checksum line; loading checks the checksum and restores the
// spawn point flags, the zone flags and the global flags. Entity sections
// are for the scripts' own use: loading parses them and changes no entity.
#pragma once

#define SAVE_LINE_SIZE 512
// A script asking for more than this many flags or entities in one save is
// refused past it; far above what a save of 4096 entities needs.
#define SAVE_REQUEST_LIMIT 65536

struct SavedEntityRequest {
    int entity;
    int tag;
};

struct SaveRequests {
    unsigned char spawn_point_flags;
    unsigned char zone_flags;
    unsigned char unused;  // set by two commands, read by nothing
    int *flags;            // FLAG indexes in request order
    int flag_count;
    SavedEntityRequest *entities;
    int entity_count;
};

extern SaveRequests save_requests;

void clear_save_requests();
void request_save_spawn_point_flags();
void request_save_zone_flags();
void request_save_unused();
void request_save_flag(int flag);
void request_save_entity(int entity, int tag);
void save_game(int text_index);
void load_game(int text_index);

// The parts, by file name (relative to the project folder).
void write_saved_flags(const char *file_name);
void read_saved_flags(const char *file_name);
void write_saved_entities(const char *file_name);
void read_saved_entities(const char *file_name);
// The trimmed text after the last "#SAVE FILE CHECKSUM = ", or "UNSET"; in
// a buffer the next call overwrites.
const char *read_stored_checksum(const char *file_name);
const char *compute_save_checksum(const char *file_name);
const char *checksum_text(const char *text);
// The entities the last load parsed: what their sections held, which no
// operation reads.
int count_parsed_saved_entities();
void free_parsed_saved_entities();
