// Text blocks: word-wrapped layouts of a text in a glyph sprite set, one per
// entity. Present for the scripts' text facilities; nothing creates one.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/entities.h"
#include "runtime/text_entities.h"

// Null means the entity has no block. Each pointer is owned here and released by free_text_block.
TextBlock *text_blocks[MAX_ENTITIES];

static int span_width(const TextBlock &b, int count)
{
    // Spacing counts only between glyphs: 5 glyphs of width 8 with spacing 1 span 44. An empty
    // span is 0, not minus one spacing.
    return count > 0 ? count * b.glyph_width + (count - 1) * b.letter_spacing : 0;
}

// Greedy lines: each ends at the last blank before it would pass the width
// limit, at a "|", or where a word alone overflows.
static void break_lines(TextBlock &b)
{
    int length = (int)strlen(b.text);
    int at = 0;
    b.line_count = 0;
    while (at < length && b.line_count < TEXT_BLOCK_LINE_LIMIT) {
        while (at < length && b.text[at] == ' ') at++;
        if (at >= length) break;
        int end = at, next = length, last_blank = -1;
        // Runs up to and including length, so the end of the text closes a line just as a "|"
        // does.
        for (int i = at; i <= length; i++) {
            if (i == length || b.text[i] == '|') {
                end = i;
                next = i + 1;
                break;
            }
            // Requiring i > at gives every line at least one glyph, even one wider than the limit,
            // so the outer loop always advances. With width 8, no spacing and limit 40, "hello
            // world" passes the limit at i = 5 and becomes "hello" and "world".
            if (i > at && span_width(b, i - at + 1) > b.width_limit) {
                // The blank that passes the limit is itself a valid break, since it is not shown
                // at the line's end.
                if (b.text[i] == ' ') last_blank = i;
                end = last_blank > at ? last_blank : i;
                next = last_blank > at ? last_blank + 1 : i;
                break;
            }
            if (b.text[i] == ' ') last_blank = i;
        }
        while (end > at && b.text[end - 1] == ' ') end--;
        b.line_start[b.line_count] = at;
        b.line_length[b.line_count] = end - at;
        b.line_count++;
        at = next;
    }
}

static void place_glyphs(TextBlock &b)
{
    // Characters in no line, such as a "|" or text past the line limit, keep position 0, 0.
    for (int i = 0; i < TEXT_BLOCK_TEXT_SIZE; i++) b.glyph_x[i] = b.glyph_y[i] = 0;
    for (int l = 0; l < b.line_count; l++) {
        int start = b.line_start[l], length = b.line_length[l];
        int free_width = b.width_limit - span_width(b, length);
        int gaps = 0;
        for (int i = start; i < start + length; i++)
            if (b.text[i] == ' ') gaps++;
        int alignment = b.alignment;
        // Justified lines fall back to left alignment on the last line and where there is no blank
        // to widen, which also keeps the divisions by gaps below from dividing by 0.
        if (alignment == 4 && (gaps == 0 || l == b.line_count - 1)) alignment = 1;
        int x = 0;
        if (alignment == 2) x = free_width / 2;
        if (alignment == 3) x = free_width;
        // The first blanks take the remainder one pixel each: 11 spare pixels over 3 gaps widen
        // them by 4, 4 and 3.
        int share = alignment == 4 && free_width > 0 ? free_width / gaps : 0;
        int remainder = alignment == 4 && free_width > 0 ? free_width % gaps : 0;
        int gap = 0;
        for (int i = start; i < start + length; i++) {
            b.glyph_x[i] = x;
            b.glyph_y[i] = l * (b.glyph_height + b.line_spacing);
            x += b.glyph_width + b.letter_spacing;
            if (b.text[i] == ' ' && alignment == 4) x += share + (gap++ < remainder ? 1 : 0);
        }
    }
}

bool create_text_block(int entity, const char *text, int sprite, int glyph_width, int glyph_height, int width_limit,
                       int alignment, int letter_spacing, int line_spacing)
{
    if (!is_entity_index(entity)) return false;
    // An existing block is replaced. It goes before the allocation, so a failure leaves the entity
    // without a block.
    free_text_block(entity);
    TextBlock *b = (TextBlock *)(calloc(1, sizeof(TextBlock)));
    if (b == nullptr) return false;
    b->active = true;
    b->alignment = alignment;
    b->sprite = sprite;
    b->glyph_width = glyph_width > 0 ? glyph_width : 1;
    b->glyph_height = glyph_height;
    b->width_limit = width_limit;
    b->letter_spacing = letter_spacing;
    b->line_spacing = line_spacing;
    snprintf(b->text, sizeof b->text, "%s", text ? text : "");
    // The order matters: place_glyphs reads the line starts and lengths set here.
    break_lines(*b);
    place_glyphs(*b);
    text_blocks[entity] = b;
    return true;
}

void free_text_block(int entity)
{
    if (!is_entity_index(entity) || text_blocks[entity] == nullptr) return;
    free(text_blocks[entity]);
    text_blocks[entity] = nullptr;
}

// Drops the pointers without freeing, so it must run before any block exists.
void blank_text_blocks()
{
    for (int e = 0; e < MAX_ENTITIES; e++) text_blocks[e] = nullptr;
}

void reset_text_block_glyphs(int entity)
{
    // Recomputes positions from the stored lines only; a changed text or width limit would not be
    // wrapped again.
    if (is_entity_index(entity) && text_blocks[entity] != nullptr) place_glyphs(*text_blocks[entity]);
}
