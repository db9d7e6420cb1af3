// The interpreter's commands, each written once: its opcode (the value the
// language file's command list gives its word, and the index of its handler
// in the interpreter's table) and its name. The compiler, the runtime, the
// tests and the benchmarks take their command numbers from here, and so,
// through compiler/program_argument.h, does the editor's one reading of a
// compiled script (the spawn point preview looks for the assignments before
// SET_RESUME_LINE). The numbers are the language file's, copied and never
// renumbered; the opcodes below OPCODE_COUNT that no line names have no
// command and do nothing. The operator codes of an assignment and
// the comparison codes of IF and its kin follow, tabled the same way.
#pragma once
#include <cstdint>

// Turns three lists of names and numbers into enums and lookup tables, so that a name and its
// number are written in one place. Each list takes the name of a macro and applies it to every one
// of its lines; one macro makes enumerators of them, another makes table rows. command_name then
// searches the command table, and a check run by the compiler holds that table to strict opcode
// order below the count defined here. The count is one more than the highest opcode, 261, and
// sizes the range of opcodes, gaps included; it has to rise when a command is added past the end.
#define OPCODE_COUNT 262

// COMMAND(name, opcode), in opcode order. SET_EFFECTS_CHANNEL and
// END_STREAM are second opcodes of SET_CHANNEL and STOP_STREAM.
#define SCRIPT_COMMAND_LIST(COMMAND)                                                                                   \
    COMMAND(SET_RESUME_LINE, 0)                                                                                        \
    COMMAND(END_FRAME, 1)                                                                                              \
    COMMAND(GOSUB, 2)                                                                                                  \
    COMMAND(GOTO_RESET, 3)                                                                                             \
    COMMAND(RETURN, 4)                                                                                                 \
    COMMAND(IF, 5)                                                                                                     \
    COMMAND(ASSIGN, 6)                                                                                                 \
    COMMAND(GOTO_SCRIPT, 7)                                                                                            \
    COMMAND(GOSUB_SCRIPT, 8)                                                                                           \
    COMMAND(CREATE_CHILD, 9)                                                                                           \
    COMMAND(FOR, 10)                                                                                                   \
    COMMAND(NEXT, 11)                                                                                                  \
    COMMAND(WAIT_FRAMES, 12)                                                                                           \
    COMMAND(SET_FLAG, 13)                                                                                              \
    COMMAND(GET_FLAG, 14)                                                                                              \
    COMMAND(STEP_WITH_RESET, 15)                                                                                       \
    COMMAND(DO_NOTHING, 16)                                                                                            \
    COMMAND(STORE_VALUE, 17)                                                                                           \
    COMMAND(IF_CONTROL_PRESSED, 18)                                                                                    \
    COMMAND(IF_CONTROL_HELD, 19)                                                                                       \
    COMMAND(SET_TRUE, 20)                                                                                              \
    COMMAND(CLAMP, 23)                                                                                                 \
    COMMAND(IF_CONTROL_REPEATING, 24)                                                                                  \
    COMMAND(ELSE, 25)                                                                                                  \
    COMMAND(ELSE_IF, 26)                                                                                               \
    COMMAND(END_IF, 27)                                                                                                \
    COMMAND(SWITCH, 28)                                                                                                \
    COMMAND(PERSISTENT_SWITCH, 29)                                                                                     \
    COMMAND(CASE, 30)                                                                                                  \
    COMMAND(PERSISTENT_CASE, 31)                                                                                       \
    COMMAND(GOTO, 33)                                                                                                  \
    COMMAND(END_SWITCH, 34)                                                                                            \
    COMMAND(KILL, 35)                                                                                                  \
    COMMAND(KILL_WHERE, 36)                                                                                            \
    COMMAND(PAUSE_WHERE, 38)                                                                                           \
    COMMAND(UNPAUSE_WHERE, 40)                                                                                         \
    COMMAND(DIRECTION_TO, 41)                                                                                          \
    COMMAND(SET_COLLISION_LINE, 50)                                                                                    \
    COMMAND(SET_TILE_COLLISION_LINE, 51)                                                                               \
    COMMAND(LEAVE_COLLISION_GRID, 52)                                                                                  \
    COMMAND(ALLOCATE_WINDOWS, 58)                                                                                      \
    COMMAND(SET_UP_WINDOW, 59)                                                                                         \
    COMMAND(ACTIVATE_WINDOW, 60)                                                                                       \
    COMMAND(DEACTIVATE_WINDOW, 61)                                                                                     \
    COMMAND(SET_COLLISION_WORLD, 62)                                                                                   \
    COMMAND(FREE_COLLISION_GRID, 63)                                                                                   \
    COMMAND(BUILD_COLLISION_MAPS, 64)                                                                                  \
    COMMAND(COPY_COLLISION_LAYER, 65)                                                                                  \
    COMMAND(SET_COLLISION_TILE_SIZE, 66)                                                                               \
    COMMAND(SELECT_COLLISION_TILEMAP, 67)                                                                              \
    COMMAND(REQUEST_WINDOW_RECT, 68)                                                                                   \
    COMMAND(REQUEST_WINDOW_SCROLL, 69)                                                                                 \
    COMMAND(SET_WINDOW_COLOUR, 70)                                                                                     \
    COMMAND(GET_WINDOW_SCROLL, 71)                                                                                     \
    COMMAND(GET_WINDOW_RECT, 72)                                                                                       \
    COMMAND(SET_WINDOW_ZOOM, 73)                                                                                       \
    COMMAND(ENABLE_SECONDARY_COLOUR, 75)                                                                               \
    COMMAND(DISABLE_SECONDARY_COLOUR, 76)                                                                              \
    COMMAND(PIXELS_TO_FIXED, 78)                                                                                       \
    COMMAND(FIXED_TO_PIXELS, 79)                                                                                       \
    COMMAND(STEP_TOWARD_ZERO, 80)                                                                                      \
    COMMAND(PROBE_OBSTACLE, 81)                                                                                        \
    COMMAND(CHECK_TILE_CONTACTS, 82)                                                                                   \
    COMMAND(CHECK_PIXEL_CONTACT, 83)                                                                                   \
    COMMAND(APPLY_TILE_STATS, 84)                                                                                      \
    COMMAND(GET_TOUCHED_PROPERTIES, 85)                                                                                \
    COMMAND(SET_SPAWN_POINT_FLAG, 89)                                                                                  \
    COMMAND(GET_SPAWN_POINT_FLAG, 90)                                                                                  \
    COMMAND(FIND_ZONE_AT, 91)                                                                                          \
    COMMAND(SPAWN_IN_ZONE, 92)                                                                                         \
    COMMAND(GET_ZONE_X_SPAN, 93)                                                                                       \
    COMMAND(GET_ZONE_Y_SPAN, 94)                                                                                       \
    COMMAND(GET_ZONE_POSITION, 95)                                                                                     \
    COMMAND(BOX_FROM_FRAME, 101)                                                                                       \
    COMMAND(SCALED_BOX_FROM_FRAME, 102)                                                                                \
    COMMAND(COPY_BOX_TO_TILE_BOX, 103)                                                                                 \
    COMMAND(CREATE_ARRAY, 104)                                                                                         \
    COMMAND(READ_ARRAY, 105)                                                                                           \
    COMMAND(READ_DATATABLE, 106)                                                                                       \
    COMMAND(WRITE_ARRAY, 107)                                                                                          \
    COMMAND(GET_DATATABLE_ROWS, 110)                                                                                   \
    COMMAND(GET_DATATABLE_WIDTH, 111)                                                                                  \
    COMMAND(CLEAR_ARRAY, 112)                                                                                          \
    COMMAND(STAMP_TILE_UNDER_BOX, 115)                                                                                 \
    COMMAND(STAMP_TILE_COLLISION, 116)                                                                                 \
    COMMAND(STOP_MESSAGE, 117)                                                                                         \
    COMMAND(SKIP_WINDOW_FRAMES, 118)                                                                                   \
    COMMAND(PREFAB_TO_TEMPLATE, 119)                                                                                   \
    COMMAND(APPLY_PREFAB, 120)                                                                                         \
    COMMAND(COLLISION_WORLD_FROM_TILEMAP, 121)                                                                         \
    COMMAND(COLLISION_AREA_FROM_ZONE, 122)                                                                             \
    COMMAND(SET_COLLISION_AREA, 123)                                                                                   \
    COMMAND(KEEP_INSIDE, 124)                                                                                          \
    COMMAND(PLACE_AT_ANGLE, 125)                                                                                       \
    COMMAND(SET_ZONE_FLAG, 128)                                                                                        \
    COMMAND(GET_ZONE_FLAG, 129)                                                                                        \
    COMMAND(WHILE, 132)                                                                                                \
    COMMAND(LOOP, 133)                                                                                                 \
    COMMAND(TOGGLE_DEBUG_OVERLAY, 134)                                                                                 \
    COMMAND(ANIMATE, 135)                                                                                              \
    COMMAND(CLEAR_PAIR, 141)                                                                                           \
    COMMAND(ASSIGN_CONTROL_KEY, 142)                                                                                   \
    COMMAND(IF_CONTROL_UNSET, 143)                                                                                     \
    COMMAND(LEARN_CONTROL, 144)                                                                                        \
    COMMAND(SET_BASE_SCREEN_SIZE, 145)                                                                                 \
    COMMAND(CREATE_STARFIELD, 146)                                                                                     \
    COMMAND(FREE_STARFIELD, 147)                                                                                       \
    COMMAND(FREE_ALL_STARFIELDS, 148)                                                                                  \
    COMMAND(MOVE_STARFIELD, 149)                                                                                       \
    COMMAND(PLAY_SOUND, 150)                                                                                           \
    COMMAND(PLAY_SOUND_ON_CHANNEL, 151)                                                                                \
    COMMAND(SET_CHANNEL, 152)                                                                                          \
    COMMAND(PLAY_LOOPED_SOUND_ON_CHANNEL, 153)                                                                         \
    COMMAND(STOP_CHANNEL, 154)                                                                                         \
    COMMAND(KEEP_CHANNEL, 155)                                                                                         \
    COMMAND(FADE_CHANNEL, 156)                                                                                         \
    COMMAND(RELEASE_CHANNEL, 157)                                                                                      \
    COMMAND(STOP_KEPT_CHANNELS, 158)                                                                                   \
    COMMAND(FADE_KEPT_CHANNELS, 159)                                                                                   \
    COMMAND(STOP_STREAM, 166)                                                                                          \
    COMMAND(SET_EFFECTS_CHANNEL, 167)                                                                                  \
    COMMAND(PLAY_STREAM, 168)                                                                                          \
    COMMAND(PLAY_STREAM_ON_CHANNEL, 169)                                                                               \
    COMMAND(END_STREAM, 170)                                                                                           \
    COMMAND(SET_MUSIC_CHANNEL, 171)                                                                                    \
    COMMAND(SEED_RANDOM, 172)                                                                                          \
    COMMAND(SET_STARFIELD_COLOUR, 173)                                                                                 \
    COMMAND(BUILD_STARFIELD_RAMP, 174)                                                                                 \
    COMMAND(OPEN_CONFIG, 175)                                                                                          \
    COMMAND(CLOSE_CONFIG, 176)                                                                                         \
    COMMAND(WRITE_CONTROL_BINDING, 177)                                                                                \
    COMMAND(WRITE_CONFIG_TEXT, 178)                                                                                    \
    COMMAND(WRITE_VOLUMES, 179)                                                                                        \
    COMMAND(GET_MUSIC_VOLUME, 180)                                                                                     \
    COMMAND(SET_MUSIC_VOLUME, 181)                                                                                     \
    COMMAND(GET_EFFECTS_VOLUME, 184)                                                                                   \
    COMMAND(SET_EFFECTS_VOLUME, 185)                                                                                   \
    COMMAND(GET_WINDOWED, 186)                                                                                         \
    COMMAND(GET_COLOUR_DEPTH, 187)                                                                                     \
    COMMAND(LOAD_HISCORES, 188)                                                                                        \
    COMMAND(CREATE_HISCORE_TABLE, 189)                                                                                 \
    COMMAND(SAVE_HISCORES, 190)                                                                                        \
    COMMAND(INSERT_HISCORE_FROM_ARRAY, 191)                                                                            \
    COMMAND(INSERT_HISCORE_TEXT, 192)                                                                                  \
    COMMAND(GET_HISCORE, 195)                                                                                          \
    COMMAND(SHOW_TEXT, 196)                                                                                            \
    COMMAND(SHOW_HISCORE_NAME, 197)                                                                                    \
    COMMAND(SHOW_HISCORE_SCORE, 198)                                                                                   \
    COMMAND(SHOW_HISCORE_LINE, 199)                                                                                    \
    COMMAND(SHOW_ARRAY_TEXT, 200)                                                                                      \
    COMMAND(RECORD_DEMO, 202)                                                                                          \
    COMMAND(STOP_DEMO_RECORDING, 203)                                                                                  \
    COMMAND(SAVE_DEMO, 204)                                                                                            \
    COMMAND(LOAD_DEMO, 205)                                                                                            \
    COMMAND(GET_DEMO_STATUS, 206)                                                                                      \
    COMMAND(PLAY_DEMO, 207)                                                                                            \
    COMMAND(STOP_DEMO, 208)                                                                                            \
    COMMAND(IF_KEY_PRESSED, 209)                                                                                       \
    COMMAND(IF_KEY_HELD, 210)                                                                                          \
    COMMAND(GET_PRESSED_KEY, 211)                                                                                      \
    COMMAND(KEY_TO_CHARACTER, 212)                                                                                     \
    COMMAND(GET_TEXT_LENGTH, 213)                                                                                      \
    COMMAND(WRITE_TEXT_TO_ARRAY, 214)                                                                                  \
    COMMAND(END_GAME, 215)                                                                                             \
    COMMAND(CLEAR_SAVE_REQUESTS, 216)                                                                                  \
    COMMAND(REQUEST_FLAG_SAVE, 217)                                                                                    \
    COMMAND(REQUEST_SPAWN_POINT_FLAGS_SAVE, 218)                                                                       \
    COMMAND(REQUEST_ZONE_FLAGS_SAVE, 219)                                                                              \
    COMMAND(SAVE_PLACEHOLDER_A, 220)                                                                                   \
    COMMAND(SAVE_PLACEHOLDER_B, 221)                                                                                   \
    COMMAND(REQUEST_ENTITY_DATA_SAVE, 222)                                                                             \
    COMMAND(SAVE_GAME, 223)                                                                                            \
    COMMAND(LOAD_GAME, 224)                                                                                            \
    COMMAND(GET_CONTROL_TYPE, 226)                                                                                     \
    COMMAND(GET_CONTROL_BUTTON, 227)                                                                                   \
    COMMAND(GET_CONTROL_PORT, 228)                                                                                     \
    COMMAND(GET_CONTROL_STICK, 229)                                                                                    \
    COMMAND(GET_CONTROL_AXIS, 230)                                                                                     \
    COMMAND(IF_MULTITEXTURE, 231)                                                                                      \
    COMMAND(DISABLE_MULTITEXTURE, 232)                                                                                 \
    COMMAND(ENABLE_MULTITEXTURE, 233)                                                                                  \
    COMMAND(DETACH_FROM_FAMILY, 234)                                                                                   \
    COMMAND(SET_TEXT, 235)                                                                                             \
    COMMAND(SET_TEXT_HISCORE_NAME, 236)                                                                                \
    COMMAND(SET_TEXT_HISCORE_SCORE, 237)                                                                               \
    COMMAND(SET_TEXT_HISCORE_LINE, 238)                                                                                \
    COMMAND(SET_TEXT_FROM_ARRAY, 239)                                                                                  \
    COMMAND(SET_TEXT_PADDED_NUMBER, 240)                                                                               \
    COMMAND(EVALUATE, 241)                                                                                             \
    COMMAND(CLEAR_WATCH_LIST, 243)                                                                                     \
    COMMAND(IF_SOFTWARE_MODE, 244)                                                                                     \
    COMMAND(IF_NOT_SOFTWARE_MODE, 245)                                                                                 \
    COMMAND(SET_COLOUR_FROM_HSL, 246)                                                                                  \
    COMMAND(WRITE_ENTITY_DUMP, 247)                                                                                    \
    COMMAND(RESTART_GAME, 248)                                                                                         \
    COMMAND(GET_MULTITEXTURE_CAPABLE, 249)                                                                             \
    COMMAND(GET_MULTITEXTURE, 250)                                                                                     \
    COMMAND(LOG_HISCORE_UPLOAD_CODE, 251)                                                                              \
    COMMAND(PROBE_OBSTACLE_DISTANCE, 252)                                                                              \
    COMMAND(CREATE_CHILD_WITH_PARAMS, 253)                                                                             \
    COMMAND(CLEAR_TRACE_FILE, 254)                                                                                     \
    COMMAND(START_TRACE, 255)                                                                                          \
    COMMAND(STOP_TRACE, 256)                                                                                           \
    COMMAND(GET_TILEMAP_WIDTH, 257)                                                                                    \
    COMMAND(GET_TILEMAP_HEIGHT, 258)                                                                                   \
    COMMAND(COUNT_ZONE_SPAWN_POINTS, 259)                                                                              \
    COMMAND(GET_FRAME_HANDLE, 260)                                                                                     \
    COMMAND(SET_PIVOT, 261)

// The enum is unscoped, so its OPCODE_ names are visible wherever the header is included and
// convert to an integer without a cast. The fixed int32_t type gives it the width of the opcode
// field in the table, and lets any 32-bit number be cast to it, including the numbers that have no
// enumerator. A value of this type is therefore not proof that a command exists; command_name
// answers that.
enum ScriptCommand : int32_t {
// The paste joins the prefix to the list's bare name, so IF with 5 becomes OPCODE_IF = 5. The full
// names are spelled nowhere in the list: to find where OPCODE_IF is defined, search for IF. A name
// beside a paste is not macro-expanded first, so a macro called IF in some other header would not
// spoil it. The pasted result is scanned again, though, which rules out a command named COUNT: it
// would turn into the OPCODE_COUNT macro and break the enum.
#define SCRIPT_COMMAND_ENUM(name, opcode) OPCODE_##name = opcode,
    // This one line yields an enumerator for each command, from OPCODE_SET_RESUME_LINE = 0 to
    // OPCODE_SET_PIVOT = 261. Because each value is written out, the gaps survive: OPCODE_SET_TRUE
    // is 20 and OPCODE_CLAMP is 23, where automatic numbering would have given 21. Adding or
    // removing a line moves no other command's number. A name used twice fails to compile here,
    // but a number used twice is legal in an enum and is left for the order check further down to
    // catch.
    SCRIPT_COMMAND_LIST(SCRIPT_COMMAND_ENUM)
#undef SCRIPT_COMMAND_ENUM
};

// One row of the command table. It is a plain aggregate with no constructor, which lets the rows
// be filled from braces and read by the compiler itself during the order check. The rows are
// filled by position, so the order of the two fields has to match the order in
// SCRIPT_COMMAND_ENTRY.
struct ScriptCommandName {
    // This is the number to search by, since a row's position in the table stops matching its
    // opcode at the first gap. Opcodes 0 to 20 sit in rows 0 to 20, but 21 and 22 have no command,
    // so row 21 holds CLAMP with opcode 23. Indexing the table with an opcode would give the wrong
    // command from there on, and would run past the end for the highest ones.
    int32_t opcode;
    // The name as the list spells it, without the OPCODE_ prefix: "CLAMP", not "OPCODE_CLAMP". It
    // points to a string literal, so it stays valid for the whole run and must not be freed or
    // written to. Compare it by its characters rather than by its address, as equal literals need
    // not share one.
    const char *name;
};

// Built from the same list as the enum, so the two cannot disagree about a name or a number. The
// array takes its length from the rows, and they stay in list order, which the check below depends
// on. Being constexpr, it can be read at compile time; being inline, it is one object shared by
// all the source files that include the header, so a row has the same address everywhere. The
// entry macro turns the name into text as written, without expanding it.
inline constexpr ScriptCommandName SCRIPT_COMMANDS[] = {
#define SCRIPT_COMMAND_ENTRY(name, opcode) {opcode, #name},
    SCRIPT_COMMAND_LIST(SCRIPT_COMMAND_ENTRY)
#undef SCRIPT_COMMAND_ENTRY
};
// Counts rows, not opcodes: the size of the whole array divided by the size of one row. Because of
// the gaps it is smaller than OPCODE_COUNT, so the two are not interchangeable. Use this one to
// walk SCRIPT_COMMANDS and OPCODE_COUNT to walk or size something indexed by opcode. It follows
// the list by itself when a command is added. The cast makes it a signed int, to match the loop
// counter it is compared with.
inline constexpr int SCRIPT_COMMAND_COUNT = (int)(sizeof SCRIPT_COMMANDS / sizeof SCRIPT_COMMANDS[0]);

// The name of opcode's command; nullptr for an opcode that has none.
constexpr const char *command_name(int32_t opcode)
{
    // A plain search from the first row, with no range check needed: the opcode is only compared,
    // never used as an index, so -1 or 262 just matches nothing. The order check guarantees that
    // an opcode appears once, so the first match is the only one. The cost grows with the position
    // in the table: opcode 23 is found at the 22nd row, while 261 or an opcode without a command
    // takes the full walk. That matters if it is called for each command a script runs.
    for (const ScriptCommandName &command : SCRIPT_COMMANDS)
        if (command.opcode == opcode) return command.name;
    // Reached after the whole table has been searched, for a gap such as 21, 22 or 32 as well as
    // for a number below 0 or from OPCODE_COUNT up. The caller cannot tell these cases apart from
    // the result. It has to test for nullptr before printing the name or building a string from
    // it.
    return nullptr;
}

// Tests the table in a single pass, comparing each row only with the one before it. That is enough
// to prove that no opcode is repeated anywhere: if each is greater than its neighbour, it is
// greater than all the earlier ones too. The table and the enum come from the same list, so what
// is proved here for the rows holds for the OPCODE_ values as well. It is constexpr so that the
// assertion below can run it during the build.
constexpr bool script_commands_in_order()
{
    // Row 0 has no predecessor, so the i > 0 test must stay in front of the comparison; without it
    // the loop would read row -1, which the compiler rejects in a constant expression. At row 21
    // the check sees 23 after 20 and goes on, since a gap is allowed. Had CLAMP been given 20,
    // then 20 <= 20 would hold and the result would be false. The last row passes with 261 against
    // 262; a new opcode 262 would fail until OPCODE_COUNT is raised.
    for (int i = 0; i < SCRIPT_COMMAND_COUNT; i++)
        if (SCRIPT_COMMANDS[i].opcode < 0 || SCRIPT_COMMANDS[i].opcode >= OPCODE_COUNT ||
            (i > 0 && SCRIPT_COMMANDS[i].opcode <= SCRIPT_COMMANDS[i - 1].opcode))
            return false;
    // All rows are in range and strictly ascending. It does not mean that the opcodes are without
    // gaps, nor that they agree with the numbers in the language file, which the compiler does not
    // see here. Changing a number to another free one between its neighbours, say CLAMP from 23 to
    // 22, would still give true.
    return true;
}
// Runs the check in each source file that includes the header and stops the build on a failure, at
// no cost when the program runs. To add a command, place its line where its opcode belongs in the
// list, not simply at the end. A number past 261 also needs a higher OPCODE_COUNT. The assertion
// reports only that the order is broken, not which row broke it, so look first at the line last
// edited.
static_assert(script_commands_in_order(), "each opcode once, in order, below OPCODE_COUNT");

// The operators and functions of an assignment: MATH_OPERATION(name, code,
// word), the word being the one the sample game's language file gives the
// code in its MATH_OPERATION list. A code may name a function of one value
// and an operator on two (MATH_COS: the cosine of x, or a scaled by the
// cosine of b); LERP is the 0 of the interpolation by a parameter.
#define MATH_OPERATION_LIST(OPERATION)                                                                                 \
    OPERATION(LERP, 0, "LERP")                                                                                         \
    OPERATION(ADD, 1, "+")                                                                                             \
    OPERATION(SUBTRACT, 2, "-")                                                                                        \
    OPERATION(MULTIPLY, 3, "*")                                                                                        \
    OPERATION(DIVIDE, 4, "/")                                                                                          \
    OPERATION(SHIFT_LEFT, 5, "<<")                                                                                     \
    OPERATION(SHIFT_RIGHT, 6, ">>")                                                                                    \
    OPERATION(COS, 8, "COS")                                                                                           \
    OPERATION(SIN, 9, "SIN")                                                                                           \
    OPERATION(ACOS, 10, "ACOS")                                                                                        \
    OPERATION(ASIN, 11, "ASIN")                                                                                        \
    OPERATION(ANGLE, 12, "ANGLE")                                                                                      \
    OPERATION(SIGN, 13, "SIGN")                                                                                        \
    OPERATION(ABS, 14, "ABS")                                                                                          \
    OPERATION(SQRT, 15, "SQRT")                                                                                        \
    OPERATION(REMAINDER, 16, "%")                                                                                      \
    OPERATION(RANDOM, 17, "RANDOM")                                                                                    \
    OPERATION(LOGICAL_AND, 18, "&&")                                                                                   \
    OPERATION(LOGICAL_OR, 19, "||")                                                                                    \
    OPERATION(XOR, 20, "^")                                                                                            \
    OPERATION(AND, 21, "&")                                                                                            \
    OPERATION(OR, 22, "|")                                                                                             \
    OPERATION(DISTANCE, 23, "DISTANCE")                                                                                \
    OPERATION(POW, 24, "POW")                                                                                          \
    OPERATION(TURN_TOWARDS, 25, "TURN_TOWARDS")                                                                        \
    OPERATION(INTERPOLATE, 26, "INTERPOLATE")                                                                          \
    OPERATION(INVERSE_INTERPOLATE, 27, "INVERSE_INTERPOLATE")                                                          \
    OPERATION(SCALE, 28, "SCALE")                                                                                      \
    OPERATION(ANGLE_DIFFERENCE, 29, "ANGLE_DIFFERENCE")                                                                \
    OPERATION(WRAP_ANGLE, 30, "WRAP_ANGLE")                                                                            \
    OPERATION(RANDOM_SIGN, 31, "RANDOM_SIGN")                                                                          \
    OPERATION(ANGLE_TO, 33, "ANGLE_TO")                                                                                \
    OPERATION(DISTANCE_SQUARED_TO, 34, "DISTANCE_SQUARED_TO")

// Unscoped and 32 bits wide like ScriptCommand, so a code held as an int32_t compares with these
// names directly. Zero is a real operation, MATH_LERP, and so cannot stand for "no operation": a
// code left at zero reads as LERP. The codes 7 and 32 have no name. An enum accepts two names with
// one value without complaint, and the order check above looks at commands alone, so keep the
// codes distinct when adding to the list.
enum MathOperation : int32_t {
// The word has no part in an enumerator, but the macro still has to accept it, because the list
// passes three arguments on each line. The same list can then serve both this enum and the table
// of words below. The paste turns ADD with 1 into MATH_ADD = 1, so a search for the full name will
// not lead to the list line; search for ADD.
#define MATH_OPERATION_ENUM(name, code, word) MATH_##name = code,
    // Gives the enumerators from MATH_LERP = 0 to MATH_DISTANCE_SQUARED_TO = 34. The codes are
    // written out, so the gaps hold: MATH_SHIFT_RIGHT is 6 and MATH_COS is 8, and MATH_RANDOM_SIGN
    // is 31 and MATH_ANGLE_TO is 33. Dropping a line leaves the rest as they were, so stored codes
    // keep their meaning.
    MATH_OPERATION_LIST(MATH_OPERATION_ENUM)
#undef MATH_OPERATION_ENUM
};

// The comparisons of IF, ELSE_IF, WHILE and LOOP: COMPARISON(name, code,
// word), the word the sample game's language file gives the code in its
// COMPARE_OPERATION list ("==" and "<>" are its second words for 2 and 5).
// The bit tests look at a AND b or a OR b.
#define COMPARISON_LIST(COMPARISON)                                                                                    \
    COMPARISON(LESS, 0, "<")                                                                                           \
    COMPARISON(LESS_OR_EQUAL, 1, "<=")                                                                                 \
    COMPARISON(EQUAL, 2, "=")                                                                                          \
    COMPARISON(GREATER_OR_EQUAL, 3, ">=")                                                                              \
    COMPARISON(GREATER, 4, ">")                                                                                        \
    COMPARISON(NOT_EQUAL, 5, "!=")                                                                                     \
    COMPARISON(AND_NONZERO, 6, "&")                                                                                    \
    COMPARISON(OR_NONZERO, 7, "|")                                                                                     \
    COMPARISON(AND_ZERO, 8, "!&")                                                                                      \
    COMPARISON(OR_ZERO, 9, "!|")

// The codes run from 0 to 9 without a gap, unlike those of the commands and the operators, and
// this has to stay so because LAST_COMPARISON treats them as one unbroken range. The last four
// come in opposite pairs, 6 with 8 and 7 with 9. With a = 4 and b = 3, a AND b is 0 and a OR b is
// 7, so AND_ZERO and OR_NONZERO hold while AND_NONZERO and OR_ZERO do not.
enum Comparison : int32_t {
// The prefix is COMPARE_, although the list and the table say COMPARISON, so LESS becomes
// COMPARE_LESS. LAST_COMPARISON refers to one of these pasted names, COMPARE_OR_ZERO; renaming
// OR_ZERO in the list therefore means changing that macro too. As with the operators, the word is
// accepted and left unused.
#define COMPARISON_ENUM(name, code, word) COMPARE_##name = code,
    // Gives COMPARE_LESS = 0 up to COMPARE_OR_ZERO = 9. A further comparison would take code 10,
    // and LAST_COMPARISON would have to be moved to its name in the same change. Otherwise 10
    // would lie above the limit and count as one of the codes that compare false, with nothing in
    // the build to point it out.
    COMPARISON_LIST(COMPARISON_ENUM)
#undef COMPARISON_ENUM
};
// Codes from 0 up to this one compare; any other code compares false.
#define LAST_COMPARISON COMPARE_OR_ZERO

// A code and its word, for the operator and comparison tables.
struct ScriptOperatorWord {
    // Equal to the MATH_ or COMPARE_ value of the same line, as both come from one list. It
    // matches the row number throughout the comparisons, but in the operators only up to code 6:
    // row 7 holds COS with code 8, and row 31 holds ANGLE_TO with code 33. Search by this field
    // rather than index by it, so that the same code works for both tables.
    int32_t code;
    // The list's own name without a prefix, such as "ADD" or "AND_ZERO". It identifies the line in
    // the list and is not what a script writes, though for the named functions the two often look
    // the same: COS has "COS" in both fields, while ADD has "+" as its word.
    const char *name;
    // Unique within one table but not across the two. "&" is code 21 among the operators and code
    // 6 among the comparisons, and "|" is 22 and 7, so a lookup has to know which kind of word it
    // expects before it picks a table. There is room for one word per code, which is why the
    // second spellings of a comparison are not found here.
    const char *word;
};

// A typical row is {1, "ADD", "+"}. The name is turned into text by the macro, while the word is
// already a string in the list and is passed through unchanged; putting a # before it as well
// would add the quotes to the text. There is no count constant to go with this table, so walk it
// with a range-based for, or take its size from the array itself. Like the command table, it is
// one shared constant object.
inline constexpr ScriptOperatorWord MATH_OPERATIONS[] = {
#define MATH_OPERATION_ENTRY(name, code, word) {code, #name, word},
    MATH_OPERATION_LIST(MATH_OPERATION_ENTRY)
#undef MATH_OPERATION_ENTRY
};

// Made in the same way, with rows such as {6, "AND_NONZERO", "&"}. Some words begin with another
// one: "<" starts "<=", and ">" starts ">=". A lookup by word therefore has to compare the whole
// word, since stopping at the first row that fits the beginning would read "<=" as LESS, code 0,
// instead of LESS_OR_EQUAL, code 1. A search for "==" or "<>" finds no row, as the table holds
// only "=" for code 2 and "!=" for code 5.
inline constexpr ScriptOperatorWord COMPARISONS[] = {
#define COMPARISON_ENTRY(name, code, word) {code, #name, word},
    COMPARISON_LIST(COMPARISON_ENTRY)
#undef COMPARISON_ENTRY
};
