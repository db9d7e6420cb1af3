#!/usr/bin/env python3
# Writes game/scriptlanguage.txt, the language file of the zentha sample game:
#   python3 tools/make_language_file.py > game/scriptlanguage.txt
# Edit this file rather than the output: it checks that every opcode with a
# command has a word and a line form.
import sys
out = []
def w(s=""): out.append(s)

slots = {0:"SPAWN_POINT",1:"SPAWN_TILEMAP",2:"GROUP",3:"PARENT",4:"FIRST_CHILD",5:"LAST_CHILD",6:"PREV_SIBLING",7:"NEXT_SIBLING",8:"INDEX",
11:"WINDOW_PREV",12:"WINDOW_NEXT",13:"CELL_PREV",14:"CELL_NEXT",15:"LIST_PREV",16:"LIST_NEXT",17:"PROXIMITY_PREV",18:"PROXIMITY_NEXT",19:"PROXIMITY_CELL",20:"PROXIMITY_FRAME",21:"QUERY_PREV",22:"QUERY_NEXT",23:"STATE",24:"SAVED_STATE",25:"X",26:"Y",29:"LAYER",30:"CULL_MODE",31:"FIXED_SHIFT",34:"SCRIPT",35:"FLAGS",36:"DEPTH_X",37:"DEPTH_Y",38:"DEPTH_Z",39:"FIXED_X",40:"FIXED_Y",41:"VEL_X",42:"VEL_Y",43:"ACCEL_X",44:"ACCEL_Y",45:"COLLISION_SHAPE",46:"BOX_LEFT",47:"BOX_TOP",48:"BOX_RIGHT",49:"BOX_BOTTOM",50:"TILE_BOX_LEFT",51:"TILE_BOX_TOP",52:"TILE_BOX_RIGHT",53:"TILE_BOX_BOTTOM",54:"RADIUS",55:"DRAW_MODE",56:"ROTATION_SPEED",58:"DAMAGE_CATEGORY",59:"IMMUNE_TO",60:"WEAK_TO",63:"SPRITE",64:"SPRITE_2",65:"FRAME",66:"FRAME_2",67:"INTERP_FRAME",68:"INTERP_U",69:"INTERP_V",70:"BASE_FRAME",71:"FRAME_COUNT",72:"FRAME_DELAY",73:"FRAME_END_DELAY",74:"RESUME_LINE",75:"COLLISION_TYPE",76:"COLLIDES_WITH",77:"LAST_COLLIDER",79:"TILE_LAYER",80:"TILE_COLLISION_FLAGS",81:"BOUNCE_X",82:"BOUNCE_Y",84:"TILE_MASK",85:"TILE_MOVE_OFF",86:"PATH_NUMBER",87:"PATH_ANGLE",89:"PATH_BASE_SPEED",92:"DRAW_FLAGS",94:"DRAW_FLAGS_2",95:"COLOUR_RED",96:"COLOUR_GREEN",97:"COLOUR_BLUE",98:"COLOUR_ALPHA",99:"SCALE_X",100:"SCALE_Y",101:"EXTRA_SCALE_X",102:"EXTRA_SCALE_Y",103:"EXTRA_ROTATION",104:"ROTATION",105:"WAIT",106:"WAIT_RESUME_LINE",107:"SWITCH_LINE",108:"STORED_VALUE",109:"COLLISION_LINE",111:"TILE_COLLISION_LINE",112:"TILE_HIT_SIDE",113:"TILE_HIT_AXIS",124:"WINDOW",125:"COLLISION_CELL",126:"TILEMAP_SCROLL_X",127:"TILEMAP_SCROLL_Y",128:"TILEMAP_LAYER",129:"TILEMAP",130:"CONVEYOR_X",131:"CONVEYOR_Y",132:"TILE_ACCEL_X",133:"TILE_ACCEL_Y",134:"THRESHOLD",135:"QUERY_DISTANCE",139:"STARFIELD",140:"BOOT_PARAM_1",141:"BOOT_PARAM_2",142:"BOOT_PARAM_3",190:"KEEP_LEFT",191:"KEEP_RIGHT",192:"KEEP_TOP",193:"KEEP_BOTTOM",196:"CHILD_PARAM_1",197:"CHILD_PARAM_2",198:"CHILD_PARAM_3",213:"DAMAGE",214:"DAMAGE_TAKEN",235:"LIST_MARKER",238:"PIVOT_X",239:"PIVOT_Y"}
for i in range(199, 213): slots[i] = "CHILD_PARAM_%d" % (i - 195)
# Script variables of the sample game (free slots).
game_vars = ["TIMER","COUNTER","SPEED","HEALTH","SCORE","LIVES","TARGET","HEADING","RANGE","DX","DY","TEMP_A","TEMP_B","TEMP_C","TEMP_D","LOOP_I","LOOP_J","RESULT","MODE","PHASE","KIND","STEP_SIZE","SPAWN_TIMER","FIRE_TIMER","WAVE","OWNER"]
free = [i for i in range(256) if i not in slots]
for name, slot in zip(game_vars, [s for s in free if s >= 143]):
    slots[slot] = name
for i in range(256):
    if i not in slots: slots[i] = "SLOT_%d" % i

opcodes = {}  # opcode -> word
def cmd(op, word): opcodes[word] = op

# ---------------------------------------------------------------- commands
flow = [(0,"SET_RESUME_LINE"),(1,"END_FRAME"),(2,"GOSUB"),(3,"GOTO_RESET"),(4,"RETURN"),(5,"IF"),(6,"LET"),(7,"GOTO_SCRIPT"),(8,"GOSUB_SCRIPT"),(10,"FOR"),(11,"NEXT"),(12,"WAIT_FRAMES"),(25,"ELSE"),(26,"ELSE_IF"),(27,"END_IF"),(28,"SWITCH"),(29,"PERSISTENT_SWITCH"),(30,"CASE"),(31,"PERSISTENT_CASE"),(16,"END_CASE"),(33,"GOTO"),(34,"END_SWITCH"),(132,"WHILE"),(133,"LOOP")]
for op, wd in flow: cmd(op, wd)

V = "VARIABLE|NUMBER|CONSTANT[P]"
# values of any word list, for assignments, comparisons and switches
VV = "VARIABLE|NUMBER|CONSTANT|SCRIPTS|SPRITES|TEXT|FLAG|SOUND_FX|STREAMS|TILEMAPS|PREFABS|CONTROL_CONSTANTS|DATATABLES|DATATABLE_LABELS[P]"
def R(lst): return "%s|VARIABLE|NUMBER[P]" % lst
OUT = "VARIABLE[V]"
SCR, SPR, TXT, FLG = R("SCRIPTS"), R("SPRITES"), R("TEXT"), R("FLAG")
SND, STM, PRF, TMP = R("SOUND_FX"), R("STREAMS"), R("PREFABS"), R("TILEMAPS")
CTL, DTB = R("CONTROL_CONSTANTS"), R("DATATABLES")
ROW = "DATATABLE_LABELS|VARIABLE|NUMBER|CONSTANT[P]"
ZTP, STP = R("ZONE_TYPES"), R("SPAWN_POINT_TYPES")
LBL = "LABEL[L]"

syntax = []
def S(flags, *positions):
    syntax.append("(%s) %s" % (flags, " ".join(positions)))
def C(word): return "COMMAND:%s[C]" % word
def I(word): return "IGNORE:%s[C]" % word

# statement command: word at 0, operands at 1..
def stmt(op, word, *ops, flags=""):
    cmd(op, word); S(flags, C(word), *ops)
# result form: LET OUT = WORD operands (operands from 4)
def res(op, word, *ops):
    cmd(op, word); S("", C("LET"), OUT, I("="), C(word), *ops)
# two results: LET OUT OUT = WORD operands (operands from 5)
def res2(op, word, *ops):
    cmd(op, word); S("", C("LET"), OUT, OUT, I("="), C(word), *ops)
def cond(op, word, *ops):
    cmd(op, word); S(">I@Q", C(word), *ops, I("THEN"))

# flow
S("", C("SET_RESUME_LINE")); S("", C("END_FRAME"))
S("G", C("GOSUB"), LBL); S("G", C("GOTO_RESET"), LBL); S("G", C("GOTO"), LBL); S("G", C("RETURN"))
S("G", C("GOTO_SCRIPT"), SCR); S("G", C("GOSUB_SCRIPT"), SCR)
S(">I@Q", C("IF"), VV, "COMPARE_OPERATION[M]", VV, I("THEN"))
S("<I>I@Q", C("ELSE_IF"), VV, "COMPARE_OPERATION[M]", VV, I("THEN"))
S("<I>I@Q", C("ELSE")); S("<I", C("END_IF"))
S(">F", C("FOR"), OUT, I("="), V, I("TO"), V)
S(">F", C("FOR"), OUT, I("="), V, I("TO"), V, I("STEP"), V)
S("<F", C("NEXT"))
S("", C("WAIT_FRAMES"), V)
S(">S", C("SWITCH"), VV); S(">S", C("PERSISTENT_SWITCH"), VV)
S(">C@Q", C("CASE"), VV); S(">C@Q", C("PERSISTENT_CASE"), VV)
S("<C", C("END_CASE")); S("<S", C("END_SWITCH"))
S(">W@Q", C("WHILE")); S(">W@Q", C("WHILE"), VV, "COMPARE_OPERATION[M]", VV)
S("<W~G", C("LOOP")); S("<W~Q", C("LOOP"), VV, "COMPARE_OPERATION[M]", VV)

# assignment (opcode 6): LET X = ... with up to two limits
M = "MATH_OPERATION[M]"
LIM = ["LIMIT[M]", V]
forms = [[VV], [M, V], [VV, M, VV], [M, V, V], [M, V, V, V], [V, M, V, V]]
for f in forms:
    for nl in range(3):
        S("", C("LET"), OUT, I("="), *f, *(LIM * nl))
# other arithmetic
stmt(15, "STEP_WITH_RESET", OUT, I("TO"), V, I("AT"), V, I("BY"), V)
stmt(16, "DO_NOTHING")  # END_CASE shares it: a line that does nothing
stmt(20, "SET_TRUE", OUT)
res(23, "CLAMP", V, V)
stmt(80, "STEP_TOWARD_ZERO", OUT, V)
stmt(141, "CLEAR_PAIR", OUT, OUT)
stmt(172, "SEED_RANDOM", V)
stmt(241, "EVALUATE", V)

# entity commands
stmt(9, "CREATE_CHILD", SCR, V, V, V)
cmd(253, "CREATE_CHILD_WITH_PARAMS")
for n in range(1, 9):
    S("", C("CREATE_CHILD_WITH_PARAMS"), SCR, V, V, V, *([V] * n))
stmt(35, "KILL", V)
for op, wd in [(36,"KILL_WHERE"),(38,"PAUSE_WHERE"),(40,"UNPAUSE_WHERE")]:
    stmt(op, wd, V); S("", C(wd), V, V)
stmt(234, "DETACH_FROM_FAMILY")
stmt(248, "RESTART_GAME", SCR)
stmt(17, "STORE_VALUE", V)
stmt(50, "SET_COLLISION_LINE", I("TO"), LBL)
stmt(51, "SET_TILE_COLLISION_LINE", I("TO"), LBL)
stmt(119, "PREFAB_TO_TEMPLATE", PRF)
stmt(120, "APPLY_PREFAB", PRF)
stmt(124, "KEEP_INSIDE")
stmt(125, "PLACE_AT_ANGLE", V, V, V, V)
stmt(135, "ANIMATE", V, V, V, V, V, V)
S("", C("ANIMATE"), V, V, V, V, V, V, V)
S("", C("ANIMATE"), V, V, V, V, V, V, V, V)
stmt(78, "PIXELS_TO_FIXED"); stmt(79, "FIXED_TO_PIXELS")
stmt(101, "BOX_FROM_FRAME"); S("", C("BOX_FROM_FRAME"), V)
stmt(102, "SCALED_BOX_FROM_FRAME"); S("", C("SCALED_BOX_FROM_FRAME"), V)
stmt(103, "COPY_BOX_TO_TILE_BOX")
stmt(41, "DIRECTION_TO", OUT, V)
res2(260, "GET_FRAME_HANDLE"); S("", C("LET"), OUT, OUT, I("="), C("GET_FRAME_HANDLE"), SPR, V)
stmt(261, "SET_PIVOT", V); S("", C("SET_PIVOT"), V, V)

# window, drawing and starfield commands
stmt(58, "ALLOCATE_WINDOWS", V)
stmt(59, "SET_UP_WINDOW", *([V] * 8))
stmt(60, "ACTIVATE_WINDOW", V); stmt(61, "DEACTIVATE_WINDOW", V)
stmt(68, "REQUEST_WINDOW_RECT", V, V, V, V)
stmt(72, "GET_WINDOW_RECT", OUT, OUT, OUT, OUT)
stmt(69, "REQUEST_WINDOW_SCROLL", V, V)
stmt(71, "GET_WINDOW_SCROLL", OUT, OUT)
stmt(70, "SET_WINDOW_COLOUR", V, V, V)
stmt(73, "SET_WINDOW_ZOOM", V, V, V, V, V)
stmt(75, "ENABLE_SECONDARY_COLOUR"); stmt(76, "DISABLE_SECONDARY_COLOUR")
stmt(118, "SKIP_WINDOW_FRAMES", V)
stmt(145, "SET_BASE_SCREEN_SIZE", V, V)
stmt(232, "DISABLE_MULTITEXTURE"); stmt(233, "ENABLE_MULTITEXTURE")
res(249, "GET_MULTITEXTURE_CAPABLE"); res(250, "GET_MULTITEXTURE")
cond(231, "IF_MULTITEXTURE"); cond(244, "IF_SOFTWARE_MODE"); cond(245, "IF_NOT_SOFTWARE_MODE")
res(186, "GET_WINDOWED"); res(187, "GET_COLOUR_DEPTH")
stmt(134, "TOGGLE_DEBUG_OVERLAY")
stmt(246, "SET_COLOUR_FROM_HSL", V, V, V)
stmt(146, "CREATE_STARFIELD", *([V] * 7))
stmt(147, "FREE_STARFIELD", V); stmt(148, "FREE_ALL_STARFIELDS")
stmt(149, "MOVE_STARFIELD", V, V, V, V)
stmt(173, "SET_STARFIELD_COLOUR", V, V, V, V, V)
stmt(174, "BUILD_STARFIELD_RAMP", V)

# collision, tile, zone and spawn point commands
stmt(52, "LEAVE_COLLISION_GRID")
stmt(62, "SET_COLLISION_WORLD", V, V, V)
stmt(121, "COLLISION_WORLD_FROM_TILEMAP", V)
stmt(122, "COLLISION_AREA_FROM_ZONE", V)
stmt(123, "SET_COLLISION_AREA", V, V, V, V)
stmt(63, "FREE_COLLISION_GRID"); stmt(64, "BUILD_COLLISION_MAPS")
stmt(65, "COPY_COLLISION_LAYER", TMP, V, V, V)
stmt(66, "SET_COLLISION_TILE_SIZE", V)
stmt(67, "SELECT_COLLISION_TILEMAP", TMP)
res(81, "PROBE_OBSTACLE", V, V, V)
res(252, "PROBE_OBSTACLE_DISTANCE", V, V)
res2(82, "CHECK_TILE_CONTACTS", V, V, V, V, V)
res(83, "CHECK_PIXEL_CONTACT", V, V, V, V)
stmt(84, "APPLY_TILE_STATS", V, V)
res(85, "GET_TOUCHED_PROPERTIES")
stmt(115, "STAMP_TILE_UNDER_BOX", V)
stmt(116, "STAMP_TILE_COLLISION", V, V, V, V, V)
res(257, "GET_TILEMAP_WIDTH", V); S("", C("LET"), OUT, I("="), C("GET_TILEMAP_WIDTH"), V, TMP)
res(258, "GET_TILEMAP_HEIGHT", V); S("", C("LET"), OUT, I("="), C("GET_TILEMAP_HEIGHT"), V, TMP)
res(91, "FIND_ZONE_AT", V, V, ZTP)
stmt(92, "SPAWN_IN_ZONE", V, V, STP)
res(259, "COUNT_ZONE_SPAWN_POINTS", V, STP)
res2(93, "GET_ZONE_X_SPAN", V); res2(94, "GET_ZONE_Y_SPAN", V); res2(95, "GET_ZONE_POSITION", V)
stmt(89, "SET_SPAWN_POINT_FLAG", V, V); res(90, "GET_SPAWN_POINT_FLAG", V)
stmt(128, "SET_ZONE_FLAG", V, V); res(129, "GET_ZONE_FLAG", V)

# input, sound, demo, configuration and text commands
cond(18, "IF_CONTROL_PRESSED", V, CTL); cond(19, "IF_CONTROL_HELD", V, CTL)
cond(24, "IF_CONTROL_REPEATING", V, CTL, V, V); cond(143, "IF_CONTROL_UNSET", V, CTL)
cond(209, "IF_KEY_PRESSED", V); cond(210, "IF_KEY_HELD", V)
stmt(142, "ASSIGN_CONTROL_KEY", V, CTL, V)
res(144, "LEARN_CONTROL", V, CTL)
res(211, "GET_PRESSED_KEY"); res(212, "KEY_TO_CHARACTER", V)
for op, wd in [(226,"GET_CONTROL_TYPE"),(227,"GET_CONTROL_BUTTON"),(228,"GET_CONTROL_PORT"),(229,"GET_CONTROL_STICK"),(230,"GET_CONTROL_AXIS")]:
    res(op, wd, V, CTL)
stmt(150, "PLAY_SOUND", SND, V, V, V)
res(151, "PLAY_SOUND_ON_CHANNEL", SND, V, V, V)
res(153, "PLAY_LOOPED_SOUND_ON_CHANNEL", SND, V, V, V)
stmt(152, "SET_CHANNEL", V, V, V, V); stmt(167, "SET_EFFECTS_CHANNEL", V, V, V, V)
stmt(171, "SET_MUSIC_CHANNEL", V, V, V, V)
stmt(154, "STOP_CHANNEL", V); stmt(155, "KEEP_CHANNEL", V); stmt(156, "FADE_CHANNEL", V); stmt(157, "RELEASE_CHANNEL", V)
stmt(158, "STOP_KEPT_CHANNELS"); stmt(159, "FADE_KEPT_CHANNELS")
stmt(168, "PLAY_STREAM", STM, V, V, V, V)
res(169, "PLAY_STREAM_ON_CHANNEL", STM, V, V, V, V)
stmt(166, "STOP_STREAM", STM); stmt(170, "END_STREAM", STM)
res(180, "GET_MUSIC_VOLUME"); stmt(181, "SET_MUSIC_VOLUME", V)
res(184, "GET_EFFECTS_VOLUME"); stmt(185, "SET_EFFECTS_VOLUME", V)
stmt(202, "RECORD_DEMO", V); stmt(203, "STOP_DEMO_RECORDING", V)
stmt(204, "SAVE_DEMO", V, TXT); stmt(205, "LOAD_DEMO", V, TXT)
res(206, "GET_DEMO_STATUS", V); stmt(207, "PLAY_DEMO", V); stmt(208, "STOP_DEMO", V)
stmt(175, "OPEN_CONFIG"); stmt(176, "CLOSE_CONFIG")
stmt(177, "WRITE_CONTROL_BINDING", V, CTL)
stmt(178, "WRITE_CONFIG_TEXT", TXT); stmt(179, "WRITE_VOLUMES")
res(213, "GET_TEXT_LENGTH", TXT)

# flag, array, datatable, hiscore, text, save game and debugging commands
stmt(13, "SET_FLAG", FLG, V); res(14, "GET_FLAG", FLG)
stmt(104, "CREATE_ARRAY", V, V); S("", C("CREATE_ARRAY"), V, V, V); S("", C("CREATE_ARRAY"), V, V, V, V)
stmt(112, "CLEAR_ARRAY", V, V)
res(105, "READ_ARRAY", V, V, V); S("", C("LET"), OUT, I("="), C("READ_ARRAY"), V, V, V, V); S("", C("LET"), OUT, I("="), C("READ_ARRAY"), V, V, V, V, V)
stmt(107, "WRITE_ARRAY", V, V, V, V); S("", C("WRITE_ARRAY"), V, V, V, V, V); S("", C("WRITE_ARRAY"), V, V, V, V, V, V)
res(214, "WRITE_TEXT_TO_ARRAY", V, V, TXT, V, V)
res(106, "READ_DATATABLE", DTB, ROW, V)
res(110, "GET_DATATABLE_ROWS", DTB); res(111, "GET_DATATABLE_WIDTH", DTB)
res(188, "LOAD_HISCORES", TXT)
stmt(189, "CREATE_HISCORE_TABLE", V, V, V, V, V)
stmt(190, "SAVE_HISCORES", V, TXT)
res(191, "INSERT_HISCORE_FROM_ARRAY", V, V, V, V)
res(192, "INSERT_HISCORE_TEXT", V, V, TXT)
res(195, "GET_HISCORE", V, V)
stmt(251, "LOG_HISCORE_UPLOAD_CODE", V, V)
stmt(196, "SHOW_TEXT", V, V, SCR, TXT, V, V, V, V, V, V)
S("", C("SHOW_TEXT"), V, V, SCR, TXT, V, V, V, V, V, V, V, V)
stmt(197, "SHOW_HISCORE_NAME", V, V, SCR, V, V, V, V, V, V, V, V, V)
stmt(198, "SHOW_HISCORE_SCORE", V, V, SCR, *([V] * 10))
stmt(199, "SHOW_HISCORE_LINE", V, V, SCR, *([V] * 11))
stmt(200, "SHOW_ARRAY_TEXT", V, V, SCR, *([V] * 7))
stmt(235, "SET_TEXT", V, V, TXT); S("", C("SET_TEXT"), V, V, TXT, V, V)
stmt(236, "SET_TEXT_HISCORE_NAME", V, V, V, V)
stmt(237, "SET_TEXT_HISCORE_SCORE", V, V, V, V, V)
stmt(238, "SET_TEXT_HISCORE_LINE", V, V, V, V, V, V, V)
stmt(239, "SET_TEXT_FROM_ARRAY", V, V, V, V)
stmt(240, "SET_TEXT_PADDED_NUMBER", V, V, V, V, V)
stmt(216, "CLEAR_SAVE_REQUESTS"); stmt(217, "REQUEST_FLAG_SAVE", FLG)
stmt(218, "REQUEST_SPAWN_POINT_FLAGS_SAVE"); stmt(219, "REQUEST_ZONE_FLAGS_SAVE")
stmt(220, "SAVE_PLACEHOLDER_A"); stmt(221, "SAVE_PLACEHOLDER_B")
stmt(222, "REQUEST_ENTITY_DATA_SAVE", V, V)
stmt(223, "SAVE_GAME", TXT); stmt(224, "LOAD_GAME", TXT)
stmt(247, "WRITE_ENTITY_DUMP"); stmt(254, "CLEAR_TRACE_FILE")
stmt(255, "START_TRACE"); stmt(256, "STOP_TRACE")
stmt(243, "CLEAR_WATCH_LIST"); stmt(117, "STOP_MESSAGE"); stmt(215, "END_GAME")

no_command = set([21,22,32,37,39]+list(range(42,50))+list(range(53,58))+[74,77,86,87,88]+list(range(96,101))+[108,109,113,114,126,127,130,131]+list(range(136,141))+list(range(160,166))+[182,183,193,194,201,225,242])
used = set(opcodes.values())
missing = set(range(262)) - no_command - used
assert not missing, sorted(missing)
assert not (used & no_command), "no word may name an opcode without a command"

# ---------------------------------------------------------------- constants
consts = [("FALSE",0),("TRUE",1),("NONE",-1),("OFF",0),("ON",1)]
consts += [("INSERT_AT_HEAD",0),("INSERT_BEFORE_CREATOR",1),("INSERT_AFTER_CREATOR",2),("INSERT_AT_TAIL",3),("INSERT_BEFORE_OTHER",4),("INSERT_AFTER_OTHER",5)]
consts += [("BY_GROUP",1),("BY_THRESHOLD",2),("BY_ALL_FLAGS",3),("BY_FLAGS_EQUAL",4),("BY_ANY_FLAG",5),("BY_NO_FLAG",6),("ALL_BUT_SELF",7),("BY_FAMILY",8),("BY_WINDOW",11),("BY_PAUSED",12),("BY_SCRIPT",13)]
consts += [("STATE_FREE",0),("STATE_NEW",1),("STATE_ACTIVE",2),("STATE_PAUSED",3)]
consts += [("CULL_INSIDE_RECT",0),("CULL_BETWEEN_TOP_BOTTOM",1),("CULL_NONE",2)]
consts += [("SHAPE_POINT",1),("SHAPE_CIRCLE",2),("SHAPE_BOX",3),("SHAPE_ROTATED_BOX",4)]
consts += [("DRAW_MODE_NONE",0),("DRAW_MODE_TILEMAP",1),("DRAW_MODE_SPRITE",2),("DRAW_MODE_MULTI_SPRITE",3),("DRAW_MODE_INTERP_SPRITE",4),("DRAW_MODE_MULTI_INTERP_SPRITE",5),("DRAW_MODE_TILEMAP_LINE",6),("DRAW_MODE_STARFIELD",7),("DRAW_MODE_SOLID_RECTANGLE",8),("DRAW_MODE_STARFIELD_LINES",9),("DRAW_MODE_STARFIELD_COLOUR",10),("DRAW_MODE_STARFIELD_COLOUR_LINES",11),("DRAW_MODE_SPRITE_EXTRA_TRANSFORMS",12),("DRAW_MODE_DOUBLE_MASKED_SPRITE",16),("DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE",17)]
consts += [("DRAW_FLAG_MASKED",0x1),("DRAW_FLAG_ADDITIVE",0x2),("DRAW_FLAG_MULTIPLICATIVE",0x4),("DRAW_FLAG_SCALED",0x8),("DRAW_FLAG_ROTATED",0x10),("DRAW_FLAG_COLOUR",0x20),("DRAW_FLAG_COLOUR_ALPHA",0x40),("DRAW_FLAG_FILTERED",0x80),("DRAW_FLAG_FLIP_VERTICAL",0x100),("DRAW_FLAG_FLIP_HORIZONTAL",0x200),("DRAW_FLAG_QUARTER_TURN",0x400),("DRAW_FLAG_SECONDARY_COLOUR",0x1000),("DRAW_FLAG_EXTRA_SCALED",0x2000),("DRAW_FLAG_EXTRA_ROTATED",0x4000),("DRAW_FLAG_SUBTRACTIVE",0x8000),("DRAW_FLAG_OWN_HANDLE",0x10000)]
consts += [("ANIM_LOOP",0),("ANIM_LOOP_HOLD",1),("ANIM_PING_PONG",2),("ANIM_PING_PONG_HOLD",3),("ANIM_FORWARD_BACK",4),("ANIM_FORWARD_BACK_HOLD",5),("ANIM_RANDOM",6),("ANIM_RANDOM_TIMED",7),("ANIM_SIGNED",8)]
consts += [("PIVOT_CENTRE",0),("PIVOT_TOP",1),("PIVOT_TOP_RIGHT",2),("PIVOT_RIGHT",3),("PIVOT_BOTTOM_RIGHT",4),("PIVOT_BOTTOM",5),("PIVOT_BOTTOM_LEFT",6),("PIVOT_LEFT_HANDLE",7),("PIVOT_TOP_LEFT",8),("PIVOT_HANDLE",9)]
consts += [("STARFIELD_LAYERED",1),("STARFIELD_RADIAL",2),("STAR_COLOUR_1",0),("STAR_COLOUR_2",1),("STAR_COLOUR_3",2),("WRAP",1),("NO_WRAP",0)]
consts += [("DEMO_IDLE",0),("DEMO_RECORDING",1),("DEMO_PLAYING",2)]
# The kinds of binding a player control has, as GET_CONTROL_TYPE gives them.
consts += [("CONTROL_UNSET",-1),("CONTROL_KEYBOARD",0),("CONTROL_JOYPAD",1),("CONTROL_AXIS_POSITIVE",2),("CONTROL_AXIS_NEGATIVE",3),("CONTROL_MOUSE",4)]
consts += [("TURN",36000),("HALF_TURN",18000),("QUARTER_TURN",9000),("FULL_SCALE",10000),("FULL_COLOUR",256)]
# Tile collision: the mover's flag bits, the probe sides, the contact modes and
# the tile statistics.
consts += [("TILE_SLIDE_X",1),("TILE_SLIDE_Y",2),("TILE_STOP_Y_AFTER_X",4),("TILE_BOUNCE",16),("TILE_CALL_SCRIPT",128),("TILE_CARRY_X",256),("TILE_CARRY_Y",512),("TILE_PROBE_EVERY_ROW",1024),("TILE_LOOK_AHEAD",2048),("TILE_IGNORE_EMBEDDED",4096)]
consts += [("PROBE_UP",0),("PROBE_RIGHT",1),("PROBE_DOWN",2),("PROBE_LEFT",3)]
consts += [("CONTACTS_SIDE",0),("CONTACTS_CORNERS",1),("CONTACTS_POINT",2)]
consts += [("STAT_ACCEL_X",0),("STAT_ACCEL_Y",1),("STAT_CONVEY_X",2),("STAT_CONVEY_Y",3),("STAT_FRICTION_X",4),("STAT_FRICTION_Y",5)]
# key codes, numbered as the engine numbers them
keys = [("KEY_%s" % chr(ord('A') + i), 1 + i) for i in range(26)]
keys += [("KEY_%d" % i, 27 + i) for i in range(10)]
keys += [("KEY_PAD_%d" % i, 37 + i) for i in range(10)]
keys += [("KEY_F%d" % (i + 1), 47 + i) for i in range(12)]
keys += [("KEY_ESC",59),("KEY_TILDE",60),("KEY_MINUS",61),("KEY_EQUALS",62),("KEY_BACKSPACE",63),("KEY_TAB",64),("KEY_OPENBRACE",65),("KEY_CLOSEBRACE",66),("KEY_ENTER",67),("KEY_COLON",68),("KEY_QUOTE",69),("KEY_BACKSLASH",70),("KEY_BACKSLASH2",71),("KEY_COMMA",72),("KEY_STOP",73),("KEY_SLASH",74),("KEY_SPACE",75),("KEY_INSERT",76),("KEY_DEL",77),("KEY_HOME",78),("KEY_END",79),("KEY_PGUP",80),("KEY_PGDN",81),("KEY_LEFT",82),("KEY_RIGHT",83),("KEY_UP",84),("KEY_DOWN",85),("KEY_SLASH_PAD",86),("KEY_ASTERISK",87),("KEY_MINUS_PAD",88),("KEY_PLUS_PAD",89),("KEY_DEL_PAD",90),("KEY_ENTER_PAD",91),("KEY_PRTSCR",92),("KEY_PAUSE",93),("KEY_LSHIFT",103),("KEY_RSHIFT",104),("KEY_LCONTROL",105),("KEY_RCONTROL",106),("KEY_ALT",107),("KEY_ALTGR",108),("KEY_LWIN",109),("KEY_RWIN",110),("KEY_MENU",111),("KEY_SCRLOCK",112),("KEY_NUMLOCK",113),("KEY_CAPSLOCK",114)]
consts += keys

math_ops = [(0,"LERP"),(1,"+"),(2,"-"),(3,"*"),(4,"/"),(5,"<<"),(6,">>"),(8,"COS"),(9,"SIN"),(10,"ACOS"),(11,"ASIN"),(12,"ANGLE"),(13,"SIGN"),(14,"ABS"),(15,"SQRT"),(16,"%"),(17,"RANDOM"),(18,"&&"),(19,"||"),(20,"^"),(21,"&"),(22,"|"),(23,"DISTANCE"),(24,"POW"),(25,"TURN_TOWARDS"),(26,"INTERPOLATE"),(27,"INVERSE_INTERPOLATE"),(28,"SCALE"),(29,"ANGLE_DIFFERENCE"),(30,"WRAP_ANGLE"),(31,"RANDOM_SIGN"),(33,"ANGLE_TO"),(34,"DISTANCE_SQUARED_TO")]
compare_ops = [(0,"<"),(1,"<="),(2,"="),(2,"=="),(3,">="),(4,">"),(5,"!="),(5,"<>"),(6,"&"),(7,"|"),(8,"!&"),(9,"!|")]
controls = ["UP","DOWN","LEFT","RIGHT","FIRE","BOMB","SHIELD","SPECIAL","START","PAUSE","QUIT","MENU_UP","MENU_DOWN","MENU_LEFT","MENU_RIGHT","MENU_SELECT","MENU_BACK","EXTRA_1","EXTRA_2","EXTRA_3"]
assert len(controls) == 20

# ---------------------------------------------------------------- the file
w("// The script language of the zentha sample game.")
w("// Every list that the run time reads by number keeps its number: the command")
w("// list -4, VARIABLE -12, MATH_OPERATION -96 and the limit words -100. Resource")
w("// lists are numbered in folder order from 0 so that a word's value is the index")
w("// of what it names. No list here is ever sorted.")
w()
w("#CREATE_EMTPY_LIST LABEL 1")
w("#CREATE_EMTPY_LIST NUMBER 2")
w("#CREATE_EMTPY_LIST OFFSET 3")
w("#CREATE_EMTPY_LIST MATH_COMPARATIVE 7")
w()
w("// Filler words that make lines read well; they are compiled like any word.")
w("#AUTONUMBER IGNORE 4")
for x in ["=","THEN","TO","STEP","BY","AT","WITH","FROM","AND"]: w(x)
w("#END")
w()
w("#NUMBERED COMPARE_OPERATION 6")
for v, x in compare_ops: w("%d %s" % (v, x))
w("#END")
w()
w("#NUMBERED MATH_OPERATION -96")
for v, x in math_ops: w("%d %s" % (v, x))
w("#END")
w()
w("// Limits of an assignment: 0 raises to the limit, 1 lowers to it, 2 sets the")
w("// second limit when the first was hit.")
w("#NUMBERED LIMIT -100")
w("0 NOT_BELOW"); w("1 NOT_ABOVE"); w("2 THEN_SET")
w("#END")
w()
w("// Entity variables in slot order: the engine's own slots keep their names.")
w("#AUTONUMBER VARIABLE -12")
for i in range(256): w(slots[i])
w("#END")
w()
w("#NUMBERED CONSTANT 5")
for x, v in consts: w("%d %s" % (v, x))
w("#END")
w()
w("// The twenty player controls, numbered from 0 in order.")
w("#AUTONUMBER CONTROL_CONSTANTS 9")
for x in controls: w(x)
w("#END")
w()
w("#AUTONUMBER FLAG 10")
for x in ["HISCORE_BEATEN","WAVES_CLEARED","BOSS_DEFEATED","SOUND_ON","LAST_GAME_SAVED"]: w(x)
w("#END")
w()
w("#AUTONUMBER ZONE_TYPES 11"); [w(x) for x in ["PLAY_AREA","DANGER","BONUS"]]; w("#END")
w("#AUTONUMBER SPAWN_POINT_TYPES 12"); [w(x) for x in ["ENEMY_START","PICKUP_START"]]; w("#END")
w("#AUTONUMBER AI_NODE_TYPES 13"); [w(x) for x in ["PATROL","AMBUSH"]]; w("#END")
w("#AUTONUMBER LOCATION_TYPES 14"); [w(x) for x in ["OPEN_SPACE","CORRIDOR"]]; w("#END")
w()
w("// Resources, one word per file of the project's folder of the same name.")
w("#LIST_DIR SCRIPTS 8 .TXT")
w("#LIST_DIR SPRITES 15 .BMP")
w("#LIST_DIR TILEMAPS 16 .TXT")
w("#LIST_DIR TILESETS 17 .TXT")
w("#LIST_DIR PATHS 18 .TXT")
w("#LIST_DIR SOUND_FX 19 .WAV")
w("#LIST_DIR STREAMS 20 .OGG")
w("#LIST_DIR MUSIC 21 .WAV")
w("#LIST_DIR TEXTFILES 22 .TXT")
w("#LIST_LIST TEXT 23 TEXTFILES")
w("#LIST_DIR PREFABS 24 .TXT")
w("#LIST_DIR DATATABLES 25 .TXT")
w("#LIST_INDEX_LIST DATATABLE_LABELS 26 DATATABLES")
w()
w("// Command words valued by their opcodes.")
w("#NUMBERED COMMAND -4")
for word, op in sorted(opcodes.items(), key=lambda kv: (kv[1], kv[0])): w("%d %s" % (op, word))
w("#END")
w()
w("// Every line form a script may hold. Block letters: I ifs, W while loops,")
w("// F for loops, S switches, C cases.")
w("#COMMAND_SYNTAX_LIST")
for s in syntax:
    assert len(s) < 1000, s
    w(s)
w("#END")
w()
w("#START_GLOBAL_PARAMETER_LIST")
for x in ["SCRIPTS","VARIABLE","CONSTANT","FLAG","SPRITES","TILEMAPS","TILESETS","PATHS","SOUND_FX","STREAMS","MUSIC","TEXTFILES","TEXT","PREFABS","ZONE_TYPES","SPAWN_POINT_TYPES","AI_NODE_TYPES","LOCATION_TYPES","CONTROL_CONSTANTS","DATATABLES","DATATABLE_LABELS"]:
    w("#ADD_TO_GLOBAL_PARAMETER_LIST %s" % x)
w("#END_GLOBAL_PARAMETER_LIST")
w()
w("#INTERPRET_DATATABLES DATATABLES")
w()
w("// Debug runs also write the C fragments and the syntax list.")
w("#START_C_DEFINE_FILE")
w("#OUTPUT_ENUMS COMMAND COMMAND_")
w("#OUTPUT_CASES COMMAND COMMAND_")
w("#OUTPUT_COMMAND_SYNTAX_LIST command_syntax_list.txt")
w()
w("#INTERPRET_DIR")
sys.stdout.write("\n".join(out) + "\n")
print("syntaxes:", len(syntax), "words:", len(opcodes), file=sys.stderr)
