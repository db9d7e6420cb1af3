// Text shown as chains of letter entities, and the per-entity text blocks.
//
// A letter is a child of the showing entity with FRAME = character - 32 (a
// sprite set of glyphs in character order draws it), CHILD_PARAM_1 its
// place in the shown text, CHILD_PARAM_2 the caller's tag and CHILD_PARAM_3
// the shown text's length. The letters of one text are consecutive children
// of their creator, chained through NEXT_SIBLING, so a chain is known by its
// first letter.
#pragma once

// The longest text shown as letters at once: more letters than there are
// entities cannot be made anyway. Longer texts are cut.
#define LETTER_TEXT_SIZE 4097

// Centring flags.
#define CENTRE_TEXT_X 1
#define CENTRE_TEXT_Y 2

// Creates the letters of text from index start up to start + count (lowered
// to the text's end; count -1: the whole text, start unused). x and y are
// offsets from the creator and advance by dx, dy after every character,
// blank or not; blanks become letters only with include_blanks. The index
// after the last character handled, or -1 as soon as a letter cannot be
// created (the letters made so far remain).
int spawn_text_entities(bool include_blanks, int tag, const char *text, int creator, int script, int insert_mode, int x,
                        int y, int dx, int dy, int start, int count);
// Moves x back by dx * length / 2 (flag 1) and y by dy * length / 2 (flag 2);
// the text's length.
int centre_text_offsets(const char *text, int flags, int *x, int *y, int dx, int dy);
// Overwrites the frames of the chain from first_letter on with the text's
// characters; stops at the chain's or the text's end, so only letters that
// exist change. The first letter is always written.
void update_text_entities(int first_letter, const char *text);

// The text commands' operations. The spawn ones take the common arguments
// in the commands' order and then their source; each returns as
// spawn_text_entities (-1 also when nothing could be shown).
//
// A text-table entry: whole (count -1) or its part from start of count
// characters (nothing when start is at or past the end).
int spawn_text_table_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                             int y, int dx, int dy, int start, int count, int text_index);
void update_text_table_letters(int first_letter, int text_index, int start, int count);
// The creator's array uid as text, to its end.
int spawn_array_text_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                             int y, int dx, int dy, int uid);
// Entity's array uid as text.
void update_array_text_letters(int first_letter, int entity, int uid);
// A number padded to width with zeros or blanks.
int spawn_number_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                         int y, int dx, int dy, int number, int width, bool zeros);
void update_number_letters(int first_letter, int number, int width, bool zeros);

// Text blocks: one word-wrapped layout per entity. Nothing creates them;
// kill frees the entity's block.
#define TEXT_BLOCK_TEXT_SIZE 512
#define TEXT_BLOCK_LINE_LIMIT 64

struct TextBlock {
    bool active;
    int alignment;  // 1 left, 2 centre, 3 right, 4 justified
    int sprite;     // the glyphs' sprite set
    int glyph_width, glyph_height;
    int width_limit;
    int line_spacing, letter_spacing;
    char text[TEXT_BLOCK_TEXT_SIZE];  // "|" forces a line break
    int line_count;
    int line_start[TEXT_BLOCK_LINE_LIMIT], line_length[TEXT_BLOCK_LINE_LIMIT];
    int glyph_x[TEXT_BLOCK_TEXT_SIZE], glyph_y[TEXT_BLOCK_TEXT_SIZE];  // per character of text
};

// null for an entity without a block.
extern TextBlock *text_blocks[];

// Lays the text (cut to TEXT_BLOCK_TEXT_SIZE - 1 characters) out in lines
// of at most width_limit pixels, glyphs of glyph_width pixels. A single-word
// line and the last line of a justified block are placed left. False when
// the entity is outside the table or there is no memory.
bool create_text_block(int entity, const char *text, int sprite, int glyph_width, int glyph_height, int width_limit,
                       int alignment, int letter_spacing, int line_spacing);
// Frees the entity's text block; nothing for an entity without an active one.
void free_text_block(int entity);
// Every entry to no block, without freeing.
void blank_text_blocks();
// The glyphs back where the layout put them.
void reset_text_block_glyphs(int entity);
