// The tileset editor's help page for each mode (F1 held).
#include "editor/tileset_editor.h"

#include <cstdio>
#include <cstring>

#include "render/primitives.h"

// Draws a 320 by 320 panel with a fixed heading and, below it, the help text of one editing mode.
// The mode number picks a page from a table, and each page is a list of strings that the drawing
// loop follows until it meets nullptr. Rows are 8 pixels apart, and nearly all are padded to this
// length before they are drawn. A page without its closing nullptr would send the loop past the
// end of its array.
#define HELP_LINE_LENGTH 38

// nullptr ends a page; an empty text is the gap between two paragraphs.
static const char *const HELP_SHAPE[] = {
    "THIS ALLOWS YOU TO CHOOSE THE BASIC",
    "COLLISION PROFILE OF THE BLOCK.",
    "",
    "LEFT-CLICK TO SET A BLOCK TO THE",
    "CURRENTLY SELECTED PROFILE.",
    "",
    "RIGHT-CLICK TO GRAB THE PROFILE FROM A",
    "BLOCK.",
    "",
    "CLICK THE BLOCK PROFILES AT THE BOTTOM",
    "TO SELECT ONE.",
    nullptr,
};
// The eight rows from LEFT-CLICK on repeat those of HELP_SHAPE, so a change of wording belongs in
// both.
static const char *const HELP_SIDES[] = {
    "THIS ALLOWS YOU TO CHOOSE WHICH SIDES",
    "OF A BLOCK ARE TREATED AS SOLID, IE.",
    "IF ONLY THE TOP OF A BLOCK IS SOLID",
    "YOU CAN PASS UPWARDS THROUGH IT BUT",
    "NOT DOWNWARDS.",
    "",
    "LEFT-CLICK TO SET A BLOCK TO THE",
    "CURRENTLY SELECTED PROFILE.",
    "",
    "RIGHT-CLICK TO GRAB THE PROFILE FROM A",
    "BLOCK.",
    "",
    "CLICK THE BLOCK PROFILES AT THE BOTTOM",
    "TO SELECT ONE.",
    nullptr,
};
static const char *const HELP_STATISTICS[] = {
    "THIS ALLOWS YOU TO SET ALL SORTS OF",
    "STATISTICS ABOUT THE BLOCK. READ THE",
    "DOCUMENTATION FOR MORE INFORMATION",
    "ABOUT BLOCK STATISTICS.",
    "",
    "CLICK ARROWS TO ALTER THE VALUES OF",
    "ANY STATS.",
    "",
    "LEFT-CLICK TO SET A BLOCK'S STATS TO",
    "THE CURRENTLY SELECTED ONES.",
    "",
    "RIGHT-CLICK TO GRAB THE STATS FROM A",
    "BLOCK.",
    nullptr,
};
// Its row "ALTER THE VALUES." is matched letter for letter in draw_help_line; rewording it here
// alone would make it a padded row like the rest.
static const char *const HELP_ENERGY[] = {
    "THIS ALLOWS YOU TO CHOOSE HOW MUCH",
    "ENERGY A BLOCK HAS AND ALSO WHAT TYPES",
    "OF DAMAGE IT IS SUSCEPTABLE TO.",
    "",
    "CLICK THE RAMP AND TOGGLE THE ICONS TO",
    "ALTER THE VALUES.",
    "",
    "LEFT-CLICK TO SET A BLOCK'S STATS TO",
    "THE CURRENTLY SELECTED ONES.",
    "",
    "RIGHT-CLICK TO GRAB THE STATS FROM A",
    "BLOCK.",
    nullptr,
};
// In run_next_of_kin_mode the press already makes the tile its own next of kin; each tile then met
// with the button held overwrites that, so the last one stays.
static const char *const HELP_NEXT_OF_KIN[] = {
    "THIS ALLOWS YOU TO CHOOSE WHICH BLOCK",
    "A BLOCK TURNS INTO WHEN IT'S DESTROYED",
    "VIA A COLLISION.",
    "",
    "LEFT-CLICK ON A SOURCE TILE THEN DRAG",
    "TO A DESTINATION TILE TO SET NEXT OF",
    "KIN.",
    "",
    "RIGHT-CLICK ON SOURCE TILE TO DELETE",
    "A NEXT OF KIN.",
    nullptr,
};
// The longest page, with 20 rows: the last is drawn at y + 56 + 19 * 8 = y + 208, well inside the
// panel.
static const char *const HELP_DEAD_SCRIPT[] = {
    "THIS ALLOWS YOU TO CHOOSE WHICH SCRIPT",
    "IS FIRED WHEN A BLOCK GOES KERPLOOEY.",
    "IT ALSO ALLOWS YOU TO SET THE",
    "PARAMETERS WHICH ARE PASSED ALONG TO",
    "CREATED ENTITY.",
    "",
    "CHOOSE A SCRIPT BY CLICKING THE TOP-",
    "LEFT BOX.",
    "",
    "CREATE A NEW PARAMETER BY CLICKING THE",
    "BOTTOM ROW OF THE PARAMETER LIST.",
    "",
    "DELETE A PARAMETER BY CLICKING THE",
    "DELETE BUTTON THEN ON A PARAMETER.",
    "",
    "ALTER A PARAMETER BY CLICKING THE",
    "VARIOUS BOXES AT THE RIGHT.",
    "",
    "LEFT-CLICK TO SET BLOCK.",
    "RIGHT-CLICK TO GRAB BLOCK.",
    nullptr,
};
// The handler, run_link_mode, marks tiles while the left button is held and turns the marks into
// links when it is let go.
static const char *const HELP_GROUPING[] = {
    "THIS ALLOWS YOU TO SET A RECTANGLE OF",
    "BLOCKS THAT ACT AS ONE WHEN HIT. THIS",
    "MEANS THEY ALL LOSE THE SAME ENERGY",
    "(EVEN IF THEY HAVE DIFFERING VULNS)",
    "AND ALL FIRE THEIR SCRIPTS.",
    "",
    "LEFT-CLICK AND DRAG TO CREATE A BLOCK",
    "GROUP.",
    "",
    "RIGHT-CLICK TO DESTROY A BLOCK-FAMILY.",
    nullptr,
};
// What the text calls NAND is tile & ~current in combine_bits: it clears the current bits and
// leaves the tile's others alone.
static const char *const HELP_PROPERTIES[] = {
    "THIS ALLOWS YOU TO SET THE BOOLEAN",
    "PROPERTIES OF EACH TILE, MOST OF WHICH",
    "ARE ONLY APPLICABLE TO THE PLATFORM",
    "HANDLING SUBROUTINES.",
    "",
    "LEFT-CLICK TO TOGGLE BINARY PROPERTIES",
    "",
    "LEFT-CLICK TO SET TILE WITH CURRENT",
    "PROPERTIES, OVERWRITING IT'S OWN.",
    "",
    "SHIFT-LEFT-CLICK TO BINARY OR THE",
    "CURRENT PROPERTIES WITH THOSE OF THE",
    "TILE.",
    "",
    "CTRL-LEFT-CLICK TO BINARY NAND THE",
    "CURRENT PROPERTIES WITH THOSE OF THE",
    "TILE (IE, REMOVE THE PROPERTY)",
    "",
    "RIGHT-CLICK TO GRAB TILE PROPERTIES.",
    nullptr,
};
// The blanks before the lone full stop are part of the text and bring that row to exactly 38
// characters.
static const char *const HELP_BITMASK[] = {
    "THIS ALLOWS YOU TO SET THE COLLISION",
    "BITMASK OF EACH TILE, WHICH DETERMINES",
    "WHICH ENTITIES WILL SEE THE COLLISION",
    "BASED ON THEIR OWN COLLISION BITMASKS.",
    "",
    "LEFT-CLICK TO TOGGLE BITFLAG.",
    "",
    "LEFT-CLICK TO SET TILE WITH CURRENT",
    "BITMASK, OVERWRITING IT'S OWN.",
    "",
    "SHIFT-LEFT-CLICK TO BINARY OR THE",
    "CURRENT BITMASK WITH THE TILE'S      .",
    "",
    "CTRL-LEFT-CLICK TO BINARY NAND THE",
    "CURRENT BITMASK WITH THOSE OF THE TILE",
    "(IE, REMOVE THE PROPERTY)",
    "",
    "RIGHT-CLICK TO GRAB TILE BITMASK.",
    nullptr,
};
// A page of nothing but the end mark, so the loop stops at once and only the heading shows. Modes
// without help need this and not a null entry, since the loop reads through the pointer.
static const char *const HELP_NONE[] = {nullptr};

// Indexed by mode number, so the order must follow the TILESET_MODE values. If TILESET_MODE_COUNT
// grows without a new entry here, the last slots become null.
static const char *const *const HELP_PAGES[TILESET_MODE_COUNT] = {
    HELP_SHAPE,    HELP_SIDES, HELP_STATISTICS, HELP_ENERGY,  HELP_NEXT_OF_KIN, HELP_DEAD_SCRIPT,
    HELP_GROUPING, HELP_NONE,  HELP_PROPERTIES, HELP_BITMASK, HELP_NONE,
};

// Every help line is 38 characters, blanks filling out its end; the one
// short line of the energy page is shown as it is.
static void draw_help_line(int x, int y, const char *text, int r, int g, int b)
{
    // One more than the row length, for the terminating zero; snprintf cuts longer text to 38
    // characters.
    char line[HELP_LINE_LENGTH + 1];
    if (strcmp(text, "ALTER THE VALUES.") == 0) snprintf(line, sizeof line, "%s", text);
    else snprintf(line, sizeof line, "%-38s", text);
    draw_text(x, y, line, r, g, b, TEXT_SCALE_ONE);
}

void draw_tileset_help_page(int mode, int x, int y)
{
    // The fill comes first, as it would otherwise cover the frame drawn on the same edges.
    fill_rect(x, y, x + 319, y + 319, 0, 0, 0);
    draw_rect(x, y, x + 319, y + 319, 255, 255, 255);
    static const char DASHES[] = "--------------------------------------";
    // The leading blanks centre the title: 38 - 10 characters leaves 14 on each side.
    draw_help_line(x + 8, y + 8, "              HELP PAGE!", 255, 255, 255);
    draw_help_line(x + 8, y + 16, DASHES, 255, 255, 255);
    draw_help_line(x + 8, y + 24, "F2-F9 CHANGES EDITING MODE AND HELP.", 255, 255, 0);
    draw_help_line(x + 8, y + 32, "ROLLING THE MOUSEWHEEL DOES THE SAME.", 255, 255, 0);
    draw_help_line(x + 8, y + 40, DASHES, 255, 255, 0);
    // Checked after the heading is drawn, so an unknown mode still shows the panel but never
    // indexes the table.
    if (mode < 0 || mode >= TILESET_MODE_COUNT) return;
    int line_y = y + 56;
    for (const char *const *line = HELP_PAGES[mode]; *line; line++) {
        // An empty text draws nothing, but the row below still advances by 8, which makes the gap.
        if (**line) draw_help_line(x + 8, line_y, *line, 0, 255, 255);
        line_y += 8;
    }
}
