// Hiscore entries shown as letter entities: a name, a score text or a whole
// line of a table, spawned as a chain or written over an existing one.
#pragma once

// Each returns as spawn_text_entities, or -1 with "No returned name due to
// inaccurate hiscore table information" when the entry cannot be fetched.
int spawn_hiscore_name_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                               int y, int dx, int dy, int start, int table, int entry);
// Starts at start for count characters (-1: to the end); its centring moves
// nothing.
int spawn_hiscore_score_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags,
                                int x, int y, int dx, int dy, int start, int count, int table, int entry,
                                bool zero_fill);
int spawn_hiscore_line_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                               int y, int dx, int dy, int start, int table, int entry, bool zero_fill, bool name_first,
                               int gap);
void update_hiscore_name_letters(int first_letter, int table, int entry);
void update_hiscore_score_letters(int first_letter, int table, int entry, bool zero_fill);
void update_hiscore_line_letters(int first_letter, int table, int entry, bool zero_fill, bool name_first, int gap);
