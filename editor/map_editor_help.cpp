// The map editor's two help pages: the general one (F1, and while no mode
// is chosen) and the current mode's own (F2).
#include <cstdio>

#include "editor/map_editor.h"
#include "editor/map_editor_shell.h"
#include "render/primitives.h"

// One row of a help page. The y is a screen position, not an offset within the box, so moving the
// box means changing the tables as well.
struct HelpLine {
    int y;
    const char *text;
};

// Eight pixels inside the box, whose left edge is at 160.
#define HELP_PAGE_X 168

// The spaces centre the title, since every row is drawn from the same x.
static const char *const GENERAL_TITLE = "          GENERAL HELP PAGE!          ";
static const char *const SPECIFIC_TITLE = "          SPECIFIC HELP PAGE!         ";
static const char *const HELP_DASHES = "--------------------------------------";

// Rows are 8 pixels apart and groups 16, starting below the dashes at 104. F3 to F11 follow the
// order of MapEditingMode, because handle_mode_keys adds the mode number to KEYCODE_F3; a
// reordered enum needs these rows changed too.
static const HelpLine GENERAL_LINES[] = {
    {120, "CURSORS SCROLL WINDOW."},
    {128, "R_SHIFT+CURSORS SCROLL WINDOW 1 ROOM."},
    {136, "HOLD MMB AND DRAG TO MOVE WINDOW."},
    {152, "F1 = GENERAL HELP PAGE."},
    {160, "F2 = SPECIFIC HELP PAGE."},
    {168, "F3 = TILEMAP EDITING MODE"},
    {176, "F4 = ROOM ZONE EDITING MODE"},
    {184, "F5 = SPAWN POINT EDITING MODE"},
    {192, "F6 = PATH EDITING MODE"},
    {200, "F7 = AI ZONES EDITING MODE"},
    {208, "F8 = AI NODES EDITING MODE"},
    {216, "F9 = TILE GROUPING EDITOR"},
    {224, "F10 = HELPER TAG EDITOR"},
    {232, "F11 = VERTEX COLOUR EDITOR"},
    {248, "DOUBLE CLICKING MMB TOGGLES DIALOGUES."},
    {264, "Q/A/Z/X = ALTER GUIDE SIZE."},
    {272, "O/P = SELECT EDITING LAYER."},
    {280, "K/L = SELECT ZOOM LEVEL."},
    {288, "N/M = SELECT GRID SIZE.\t"},
    {296, "V = TOGGLE VERTEX COLOUR DISPLAY MODE."},
    {304, "G = TOGGLE GRID."},
};

// The specific page has its dashes at 112, so no row in this table or the ones below may start
// higher than 120.
static const HelpLine TILEMAP_LINES[] = {
    {120, "HOLD LMB TO PLACE TILES."},
    {136, "CLICK AND DRAG RMB TO COPY TILES."},
    {152, "ROLL MOUSE TO CYCLE THROUGH TILES."},
    {168, "CLICK ARROWS AT SIDE OF SCREEN TO"},
    {176, "ALTER MAP SIZE. SHIFT-CLICK TO ALTER"},
    {184, "IN MULTIPLES OF 8."},
    {200, "CLICK ICONS TO ALTER DRAWING MODE."},
};

static const HelpLine GAME_ZONE_LINES[] = {
    {128, "CLICK LMB TO PLACE ZONE TILES, OR USE"},
    {136, "RECTANGLE OR FILL TOOLS."},
};

static const HelpLine SPAWN_POINT_LINES[] = {
    {128, "CLICK LMB TO SELECT SPAWN POINTS WHEN"},
    {136, "CURSOR IS OVER ONE."},
    {152, "RMB DESELECTS SPAWN POINT."},
    {168, "CLICK LMB IN FREE AREA TO CREATE NEW"},
    {176, "SPAWN POINTS."},
    {192, "ERASE CHOSEN SPAWN POINT WITH DELETE."},
    {208, "ROLL MOUSE TO CYCLE THROUGH SPAWN"},
    {216, "POINTS WITH SAME SCRIPT AS SELECTED."},
};

static const HelpLine PATH_LINES[] = {
    {128, "CLICK LMB TO SELECT PATH/NODE WHEN"},
    {136, "CURSOR IS OVER ONE."},
    {152, "LMB TO DRAG SELECTED NODE. HOLD SHIFT"},
    {160, "TO EFFECT ALL SUBSEQUENT NODES, TOO."},
    {168, "RMB DESELECTS PATH/NODE."},
    {184, "CLICK LMB IN FREE AREA TO CREATE NEW"},
    {192, "PATH/NODE. CLICKING ON A LINE WILL"},
    {200, "SUB-DIVIDE IT WITH A NEW NODE."},
    {216, "ERASE CHOSEN PATH/NODE WITH DELETE."},
    {224, "ROLL MOUSE TO CYCLE THROUGH PATHS"},
    {232, "AND NODES."},
};

static const HelpLine AI_ZONE_LINES[] = {
    {128, "CLICK ON ZONE/GATE TO SELECT IT."},    {136, "RMB DESELECTS PATH/NODE."},
    {152, "CLICK AND DRAG LMB IN FREE AREA TO"},  {160, "CREATE ZONES OR GATES."},
    {176, "ERASE CHOSEN ZONE/GATE WITH DELETE."},
};

// The buffer must hold HELP_LINE_LENGTH + 1 characters. Short text is filled out with spaces on
// the right and long text is cut, so every result has the same length. The text is an argument and
// not the format, so a percent sign in it would print as it stands.
void pad_help_line(char *buffer, const char *text)
{
    snprintf(buffer, HELP_LINE_LENGTH + 1, "%-*s", HELP_LINE_LENGTH, text);
}

static void draw_help_line(int y, const char *text, int r, int g, int b)
{
    char line[HELP_LINE_LENGTH + 1];
    pad_help_line(line, text);
    draw_text(HELP_PAGE_X, y, line, r, g, b, TEXT_SCALE_ONE);
}

// Each row carries its own y, so the order of a table does not affect the layout, and gaps need no
// empty rows.
static void draw_help_lines(const HelpLine *lines, int count, int r, int g, int b)
{
    for (int i = 0; i < count; i++) draw_help_line(lines[i].y, lines[i].text, r, g, b);
}

// Has to come before the text, which the fill would otherwise cover. The border follows the fill
// because it runs along the fill's own edge. The box is centred on a 640 by 480 screen: 160 pixels
// are left at each side and 80 above and below.
static void draw_help_box()
{
    fill_rect(160, 80, 480, 400, 0, 0, 0);
    draw_rect(160, 80, 480, 400, 255, 255, 255);
}

// Right for arrays only: on a pointer it would divide the pointer's size instead. That is why
// draw_help_lines takes the count as an argument and the macro is used where the tables themselves
// are named.
#define COUNT_OF(lines) ((int)(sizeof(lines) / sizeof(lines[0])))

void draw_general_help_page()
{
    draw_help_box();
    draw_help_line(96, GENERAL_TITLE, 255, 255, 255);
    draw_help_line(104, HELP_DASHES, 255, 255, 255);
    draw_help_lines(GENERAL_LINES, COUNT_OF(GENERAL_LINES), 255, 255, 0);
}

// Each table needs a case here to be shown. MAP_MODE_NONE, or a mode without a case, gets the box,
// the title and the dashes alone.
void draw_specific_help_page(int mode)
{
    draw_help_box();
    draw_help_line(96, SPECIFIC_TITLE, 255, 255, 255);
    draw_help_line(112, HELP_DASHES, 255, 255, 255);
    switch (mode) {
    case MAP_MODE_TILEMAP: draw_help_lines(TILEMAP_LINES, COUNT_OF(TILEMAP_LINES), 255, 255, 0); break;
    case MAP_MODE_GAME_ZONE: draw_help_lines(GAME_ZONE_LINES, COUNT_OF(GAME_ZONE_LINES), 0, 255, 255); break;
    case MAP_MODE_SPAWN_POINT: draw_help_lines(SPAWN_POINT_LINES, COUNT_OF(SPAWN_POINT_LINES), 0, 255, 255); break;
    case MAP_MODE_PATH: draw_help_lines(PATH_LINES, COUNT_OF(PATH_LINES), 0, 255, 255); break;
    case MAP_MODE_AI_ZONE: draw_help_lines(AI_ZONE_LINES, COUNT_OF(AI_ZONE_LINES), 0, 255, 255); break;
    default: break;
    }
}
