/*
 * Checks how creating, killing, pausing and ageing entities keep three things in agreement: the
 * free, used and limbo lists, the parent, child and sibling links, and the pass cursor
 * next_entity_in_pass. The fixture starts from a reset table with one boot entity, and the tests
 * grow families from it through child(). Several tests then damage links or states by hand, run an
 * operation, and compare slots and recorded messages. Most end with expect_consistent_lists(),
 * which needs the template's family links at -1 and its other slots at 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/entity_slots.h"

namespace {

// Walks the used list as the logic frame's passes do, calling visit for each
// entity reached; the visit may create and kill.
std::vector<int> run_pass(const std::function<void(int)> &visit)
{
    std::vector<int> visited;
    int e = first_used_entity;
    // The size test ends the pass after MAX_ENTITIES + 1 visits if the list has become a cycle, so
    // a broken list fails a comparison instead of hanging the test.
    while (e != -1 && visited.size() <= MAX_ENTITIES) {
        // The successor is stored before the visit, because a visit that kills e moves it into
        // limbo and changes its LIST_NEXT. Kills and creations adjust this shared cursor, so it is
        // read back only afterwards.
        next_entity_in_pass = slots(e)[LIST_NEXT];
        visited.push_back(e);
        visit(e);
        e = next_entity_in_pass;
    }
    next_entity_in_pass = -1;
    return visited;
}

// These slots hold the family links, where -1 means no relative. They are separate from LIST_PREV
// and LIST_NEXT, so sibling order need not match the order of the used list.
const int FAMILY_LINKS[] = {PARENT, FIRST_CHILD, LAST_CHILD, PREV_SIBLING, NEXT_SIBLING};

bool is_family_link(int slot)
{
    for (int link : FAMILY_LINKS)
        if (slot == link) return true;
    return false;
}

// What a game's boot script does first: no family links in the template.
void clear_template_family_links()
{
    for (int link : FAMILY_LINKS) entity_template.slots[link] = -1;
}

// Every entity in exactly one list, each list linked both ways, states that
// fit the list, and the template as the fixture left it.
void expect_consistent_lists()
{
    // low and high bound the STATE of a list's members: 0 for free, 1 to 3 for used, and -10 to -1
    // for limbo, where each ageing adds one.
    struct List {
        int first, last, low, high;
    } lists[] = {{first_free_entity, last_free_entity, 0, 0},
                 {first_used_entity, last_used_entity, 1, 3},
                 {first_limbo_entity, last_limbo_entity, -10, -1}};
    std::set<int> seen;
    for (const List &l : lists) {
        int prev = -1;
        for (int e = l.first; e != -1; e = slots(e)[LIST_NEXT]) {
            ASSERT_TRUE(is_entity_index(e));
            // Inserting the same entity twice fails, which also stops the walk if a list loops
            // back on itself.
            ASSERT_TRUE(seen.insert(e).second) << "entity " << e << " in two lists";
            EXPECT_EQ(prev, slots(e)[LIST_PREV]) << e;
            EXPECT_GE(slots(e)[STATE], l.low) << e;
            EXPECT_LE(slots(e)[STATE], l.high) << e;
            prev = e;
        }
        EXPECT_EQ(prev, l.last);
    }
    // Together with the duplicate check above, a full count proves that no entity has dropped out
    // of all three lists.
    EXPECT_EQ((size_t)MAX_ENTITIES, seen.size());
    // The template sits at index -1, just before entity 0, so this also catches an operation that
    // took -1 for an entity and wrote there.
    for (int s = 0; s < ENTITY_SLOT_COUNT; s++)
        EXPECT_EQ(is_family_link(s) ? -1 : 0, entity_template.slots[s]) << "template slot " << s;
}

class Families : public ::testing::Test {
protected:
    int boot = -1;
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        // Three one-line scripts that end their frame.
        ASSERT_TRUE(load_hand_program(
            {{command_word(OPCODE_END_FRAME)}, {command_word(OPCODE_END_FRAME)}, {command_word(OPCODE_END_FRAME)}},
            {0, 1, 2}));
        // The reset zeroes the template, so its family links can be set to -1 only after this
        // call.
        reset_entities_for_new_game();
        clear_template_family_links();
        // As a restart makes every entity from the template.
        for (int e = 0; e < MAX_ENTITIES; e++)
            for (int link : FAMILY_LINKS) entity_table[e].slots[link] = -1;
        outside_collision_handler = 1;
        clear_recorded_messages();
        boot = create_boot_entity_for_script(0, 100, 200, 1, 2, 0);
        // The reset puts entities 0 to 4095 on the free list in index order and allocation takes
        // from its tail, so the first one handed out is 4095.
        ASSERT_EQ(4095, boot);
    }
    void TearDown() override { reset_runtime_state(); }

    // Creates a child with script 1 at its creator's position. other matters only to the modes
    // that insert beside a named entity.
    int child(int creator, int mode = INSERT_AT_TAIL, int other = -1)
    {
        return create_child_entity(creator, 1, 0, 0, mode, other);
    }
};

TEST_F(Families, BootEntityStartsAloneAndActive)
{
    EXPECT_EQ(std::vector<int>{boot}, used_order());
    const int32_t *s = slots(boot);
    EXPECT_EQ(ENTITY_STATE_ACTIVE, s[STATE]);
    EXPECT_EQ(1, s[BOOT_PARAM_1]);
    EXPECT_EQ(2, s[BOOT_PARAM_2]);
    EXPECT_EQ(0, s[BOOT_PARAM_3]);
    EXPECT_EQ(100, s[X]);
    EXPECT_EQ(200, s[Y]);
    EXPECT_EQ(scr_lookup[0], s[RESUME_LINE]);
    for (int link : FAMILY_LINKS) EXPECT_EQ(-1, s[link]) << "the template's value";
    EXPECT_EQ(-1, create_boot_entity("NO_SUCH_SCRIPT", 0, 0, 0, 0, 0));
    EXPECT_EQ(1u, get_recorded_messages().size());
}

TEST_F(Families, ChildrenAtHeadAndTailAreChainedAsSiblings)
{
    slots(boot)[GROUP] = 7;
    slots(boot)[WINDOW] = 2;
    slots(boot)[LAYER] = 3;
    int a = create_child_entity(boot, 2, 5, -6, INSERT_AT_TAIL, -1);
    int b = create_child_entity(boot, 1, 0, 0, INSERT_AT_HEAD, -1);
    // The insert mode decides only the place in the used list. The sibling chain follows the order
    // of creation, so a is the first child and b the last, although b comes first here.
    EXPECT_EQ((std::vector<int>{b, boot, a}), used_order());
    EXPECT_EQ(a, slots(boot)[FIRST_CHILD]);
    EXPECT_EQ(b, slots(boot)[LAST_CHILD]);
    EXPECT_EQ(b, slots(a)[NEXT_SIBLING]);
    EXPECT_EQ(a, slots(b)[PREV_SIBLING]);
    EXPECT_EQ(-1, slots(a)[PREV_SIBLING]);
    EXPECT_EQ(-1, slots(b)[NEXT_SIBLING]);
    for (int c : {a, b}) {
        EXPECT_EQ(boot, slots(c)[PARENT]);
        EXPECT_EQ(-1, slots(c)[FIRST_CHILD]);
        EXPECT_EQ(ENTITY_STATE_NEW, slots(c)[STATE]);
        EXPECT_EQ(7, slots(c)[GROUP]);
        EXPECT_EQ(2, slots(c)[WINDOW]);
        EXPECT_EQ(3, slots(c)[LAYER]);
    }
    EXPECT_EQ(105, slots(a)[X]);
    EXPECT_EQ(194, slots(a)[Y]);
    EXPECT_EQ(2, slots(a)[SCRIPT]);
    EXPECT_EQ(scr_lookup[2], slots(a)[RESUME_LINE]);
    expect_consistent_lists();
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(Families, InsertModesPlaceTheChildAndMoveThePassCursor)
{
    // boot, p, q in the used list; each case creates one child of p during
    // a pass that is visiting p.
    int p = child(boot), q = child(boot);
    // With boot, p and q at positions 0, 1 and 2, a child at position 2 lands between p and q, and
    // the cursor must move back from q to it. At the other positions the cursor stays on q, and
    // the child is not the next to run.
    struct Case {
        int mode;
        bool other_is_q;
        bool other_is_p;
        int position;  // index of the new entity in the used list
        bool runs_next;
        int state;
    } cases[] = {
        {INSERT_AT_HEAD, false, false, 0, false, 1},      {INSERT_BEFORE_CREATOR, false, false, 1, false, 1},
        {INSERT_AFTER_CREATOR, false, false, 2, true, 2}, {INSERT_AT_TAIL, false, false, 3, false, 1},
        {INSERT_BEFORE_OTHER, true, false, 2, true, 1},   {INSERT_AFTER_OTHER, true, false, 3, false, 1},
        {INSERT_AFTER_OTHER, false, true, 2, true, 1},
    };
    for (const Case &c : cases) {
        next_entity_in_pass = q;  // visiting p
        int other = c.other_is_q ? q : (c.other_is_p ? p : -1);
        int n = child(p, c.mode, other);
        std::vector<int> order = used_order();
        ASSERT_EQ(4u, order.size());
        EXPECT_EQ(n, order[c.position]) << "mode " << c.mode;
        EXPECT_EQ(c.runs_next ? n : q, next_entity_in_pass) << "mode " << c.mode;
        // This skips the kill below as well as the state check, so the case has to stay last: a
        // leftover child would make the list of a following case five long.
        if (c.mode == INSERT_AFTER_OTHER && c.other_is_p) continue;  // state as mode 5 gives it
        EXPECT_EQ(c.state, slots(n)[STATE]) << "mode " << c.mode;
        kill_entity(n);
    }
    EXPECT_TRUE(get_recorded_messages().empty());
    expect_consistent_lists();
}

TEST_F(Families, AfterCreatorDuringTheCollisionPassStartsNew)
{
    // With the flag at 0 the child starts as ENTITY_STATE_NEW, where the same mode gives state 2
    // in the table of the test above.
    outside_collision_handler = 0;
    int n = child(boot, INSERT_AFTER_CREATOR);
    outside_collision_handler = 1;
    EXPECT_EQ(ENTITY_STATE_NEW, slots(n)[STATE]);
}

TEST_F(Families, UnusableInsertModesGoToTheTailWithAMessage)
{
    // A killed entity keeps a valid index but is in limbo, so it cannot serve as a neighbour in
    // the used list.
    int dead = child(boot);
    kill_entity(dead);
    struct {
        int mode, other;
    } cases[] = {{INSERT_BEFORE_OTHER, -1},
                 {INSERT_AFTER_OTHER, -1},
                 {INSERT_AFTER_OTHER, dead},
                 {INSERT_BEFORE_OTHER, 5000},
                 {6, -1},
                 {-1, -1}};
    for (const auto &c : cases) {
        clear_recorded_messages();
        int n = child(boot, c.mode, c.other);
        ASSERT_NE(-1, n);
        EXPECT_EQ(n, last_used_entity) << "mode " << c.mode;
        EXPECT_EQ(1u, get_recorded_messages().size()) << "mode " << c.mode;
    }
    expect_consistent_lists();
}

TEST_F(Families, CreatorsOutsideTheTableOrFreeCreateNothing)
{
    int free_creator = last_free_entity;  // would be handed out as its own child
    // -1 is the template's index and MAX_ENTITIES is the first one past the table, so both ends of
    // the range are tried.
    for (int creator : {-1, MAX_ENTITIES, free_creator}) {
        clear_recorded_messages();
        EXPECT_EQ(-1, child(creator)) << creator;
        EXPECT_EQ(1u, get_recorded_messages().size()) << creator;
    }
    EXPECT_EQ(std::vector<int>{boot}, used_order());
    expect_consistent_lists();
}

TEST_F(Families, ChildrenKeepTheTemplatesLinksAndAnyLastChildButMinusOneIsChainedTo)
{
    // A game that leaves the template at 0: the boot entity and every child
    // start with links naming entity 0, and 0 counts as a last child.
    reset_entities_for_new_game();
    int root = create_boot_entity_for_script(0, 0, 0, 0, 0, 0);
    for (int link : FAMILY_LINKS) EXPECT_EQ(0, slots(root)[link]) << link;
    int a = child(root);
    EXPECT_EQ(0, slots(a)[PREV_SIBLING]);
    // Entity 0 is still free, as allocation works down from 4095, yet its NEXT_SIBLING is written
    // because 0 is a valid index.
    EXPECT_EQ(a, slots(0)[NEXT_SIBLING]) << "entity 0 is taken for the last child";
    EXPECT_EQ(0, slots(root)[FIRST_CHILD]) << "only -1 is replaced";
    EXPECT_EQ(a, slots(root)[LAST_CHILD]);
    EXPECT_EQ(root, slots(a)[PARENT]);
    for (int link : {NEXT_SIBLING, FIRST_CHILD, LAST_CHILD}) EXPECT_EQ(0, slots(a)[link]) << link;
    int b = child(root);
    EXPECT_EQ(a, slots(b)[PREV_SIBLING]);
    EXPECT_EQ(b, slots(a)[NEXT_SIBLING]);

    // With -1 in the template: a first child keeps the template's
    // PREV_SIBLING; a last child outside the table is named but not written.
    clear_template_family_links();
    int p = child(root);
    slots(p)[LAST_CHILD] = -1;
    int q = child(p);
    EXPECT_EQ(-1, slots(q)[PREV_SIBLING]);
    EXPECT_EQ(q, slots(p)[FIRST_CHILD]);
    for (int stale : {70000, -5}) {
        slots(p)[LAST_CHILD] = stale;
        int r = child(p);
        EXPECT_EQ(stale, slots(r)[PREV_SIBLING]);
        EXPECT_EQ(r, slots(p)[LAST_CHILD]);
        EXPECT_EQ(q, slots(p)[FIRST_CHILD]);
    }
    // A stale last child that is the entity just handed out names itself.
    int dead = child(p);
    // The kill leaves p's LAST_CHILD naming the dead entity. Ten ageings bring that entity to the
    // tail of the free list, so the next child(p) gets the same index and is chained to itself.
    kill_entity(dead);
    for (int frame = 0; frame < ENTITY_LIMBO_FRAMES; frame++) age_limbo_entities();
    ASSERT_EQ(dead, last_free_entity);
    int again = child(p);
    ASSERT_EQ(dead, again);
    EXPECT_EQ(again, slots(again)[PREV_SIBLING]);
    EXPECT_EQ(again, slots(again)[NEXT_SIBLING]);
    // Family walks through -1 and out-of-range links reach nothing, and a
    // walk around the self link ends.
    slots(q)[NEXT_SIBLING] = 70000;
    pause_entity_family(q, 1);
    EXPECT_EQ(ENTITY_STATE_PAUSED, slots(q)[STATE]);
    kill_entity_family(again);
    EXPECT_FALSE(is_living_entity(root));
    EXPECT_TRUE(get_recorded_messages().empty());
    expect_consistent_lists();
}

TEST_F(Families, FamilyKillFromAMiddleChildKillsEveryRelativeOnce)
{
    // boot has the children a, b and c; d is below a, and e below d. Starting at b, the kill has
    // to go up to boot, across to both siblings and down two levels.
    int a = child(boot), b = child(boot), c = child(boot);
    int d = child(a), e = child(d);
    int stranger = child(c);
    // The tie is cut from both sides, since a walk could otherwise still come down through c's
    // child links.
    slots(stranger)[PARENT] = -1;  // detached: not reachable any more
    slots(c)[FIRST_CHILD] = -1;
    slots(c)[LAST_CHILD] = -1;
    kill_entity_family(b);
    for (int x : {boot, a, b, c, d, e}) EXPECT_EQ(-ENTITY_LIMBO_FRAMES, slots(x)[STATE]) << x;
    EXPECT_TRUE(is_living_entity(stranger));
    EXPECT_EQ(std::vector<int>{stranger}, used_order());
    EXPECT_TRUE(get_recorded_messages().empty());  // nobody killed twice
    expect_consistent_lists();
}

TEST_F(Families, CyclicLinksEndTheFamilyWalks)
{
    int a = child(boot), b = child(boot);
    slots(b)[NEXT_SIBLING] = a;  // a cycle a -> b -> a
    // The pause overwrites these values with the current state: b is NEW when it is paused, so it
    // returns to NEW and not to the ACTIVE written here.
    slots(a)[SAVED_STATE] = ENTITY_STATE_NEW;
    slots(b)[SAVED_STATE] = ENTITY_STATE_ACTIVE;
    // The second argument is 1 to pause and 2 to unpause. If the cycle made the walk save an
    // entity's state again, PAUSED would become the state to return to.
    pause_entity_family(a, 1);
    for (int x : {boot, a, b}) EXPECT_EQ(ENTITY_STATE_PAUSED, slots(x)[STATE]);
    pause_entity_family(a, 2);
    EXPECT_EQ(ENTITY_STATE_ACTIVE, slots(boot)[STATE]);
    EXPECT_EQ(ENTITY_STATE_NEW, slots(a)[STATE]);
    EXPECT_EQ(ENTITY_STATE_NEW, slots(b)[STATE]);
    kill_entity_family(a);
    EXPECT_EQ(-1, first_used_entity);
    expect_consistent_lists();
}

TEST_F(Families, UnpausingWhatWasNeverPausedLeavesItAlive)
{
    int a = child(boot), b = child(a);
    slots(a)[STATE] = ENTITY_STATE_PAUSED;  // paused by a script write: no saved state
    // Restoring this 0 would mark an entity in the used list as free, so unpausing falls back to
    // ENTITY_STATE_ACTIVE.
    slots(a)[SAVED_STATE] = 0;
    pause_entity_family(b, 2);
    apply_entity_op(a, ENTITY_OP_UNPAUSE);
    for (int x : {boot, a, b}) EXPECT_GT(slots(x)[STATE], 0) << x;
    EXPECT_EQ(ENTITY_STATE_ACTIVE, slots(a)[STATE]);
    // Pausing twice keeps the state saved at the first pause.
    apply_entity_op(b, ENTITY_OP_PAUSE);
    apply_entity_op(b, ENTITY_OP_PAUSE);
    apply_entity_op(b, ENTITY_OP_UNPAUSE);
    EXPECT_EQ(ENTITY_STATE_NEW, slots(b)[STATE]);
    expect_consistent_lists();
}

TEST_F(Families, KillingTheEntityThePassVisitsNext)
{
    int a = child(boot), b = child(boot), c = child(boot);
    // Killing a while the cursor names it moves the cursor on to b. The kill during b's visit
    // takes boot, b and c, which leaves the cursor at -1 and ends the pass.
    std::vector<int> visited = run_pass([&](int e) {
        if (e == boot) kill_entity(a);
        if (e == b) kill_entity_family(c);  // c's family is everyone still alive
    });
    EXPECT_EQ((std::vector<int>{boot, b}), visited);
    expect_consistent_lists();
}

TEST_F(Families, CriteriaKillsReturnTheFirstSurvivor)
{
    int s1 = child(boot), s2 = child(boot), s3 = child(boot), s4 = child(boot);
    for (int x : {s1, s2, s3}) slots(x)[GROUP] = 9;
    // The return value tells the caller's pass where to go on. The three entities after boot die,
    // so s4 is the first one still alive.
    EXPECT_EQ(s4, apply_entity_op_where(ENTITY_CRITERION_GROUP, 9, boot, ENTITY_OP_KILL));
    EXPECT_EQ((std::vector<int>{boot, s4}), used_order());

    slots(s4)[SCRIPT] = 2;
    // -1 says that nobody is left after the caller, which is a different answer from
    // ENTITY_PASS_UNCHANGED.
    EXPECT_EQ(-1, apply_entity_op_where(ENTITY_CRITERION_SCRIPT, 2, boot, ENTITY_OP_KILL));

    int p = child(boot), q = child(boot);
    apply_entity_op(q, ENTITY_OP_PAUSE);
    // The caller's successor survives: the pass goes on unchanged.
    EXPECT_EQ(ENTITY_PASS_UNCHANGED, apply_entity_op_where(ENTITY_CRITERION_PAUSED, 0, boot, ENTITY_OP_KILL));
    EXPECT_FALSE(is_living_entity(q));
    EXPECT_TRUE(is_living_entity(p));
    for (int criterion : {9, 10, 0, 99})
        EXPECT_EQ(ENTITY_PASS_UNCHANGED, apply_entity_op_where(criterion, 0, boot, ENTITY_OP_KILL));
    EXPECT_EQ((std::vector<int>{boot, p}), used_order());

    slots(p)[FLAGS] = 0x6;
    // p's flags are binary 110. 0x2 is fully set, but 0x3 also needs bit 0. 0x9 shares no bit with
    // 0x6, so ANY_FLAG fails and NO_FLAG matches.
    struct {
        int criterion, value;
        bool match;
    } flags[] = {{ENTITY_CRITERION_ALL_FLAGS, 0x2, true},   {ENTITY_CRITERION_ALL_FLAGS, 0x3, false},
                 {ENTITY_CRITERION_FLAGS_EQUAL, 0x6, true}, {ENTITY_CRITERION_ANY_FLAG, 0x9, false},
                 {ENTITY_CRITERION_ANY_FLAG, 0x4, true},    {ENTITY_CRITERION_NO_FLAG, 0x9, true},
                 {ENTITY_CRITERION_THRESHOLD, 0, true},     {ENTITY_CRITERION_THRESHOLD, -1, false},
                 {ENTITY_CRITERION_ALL_BUT_SELF, 0, true},  {ENTITY_CRITERION_WINDOW, 1, false}};
    for (const auto &f : flags) {
        apply_entity_op_where(f.criterion, f.value, boot, ENTITY_OP_PAUSE);
        EXPECT_EQ(f.match, slots(p)[STATE] == ENTITY_STATE_PAUSED) << f.criterion << " " << f.value;
        // Without this, a pause from one row could pass for a match in the next.
        apply_entity_op(p, ENTITY_OP_UNPAUSE);
    }
    EXPECT_TRUE(get_recorded_messages().empty());
    expect_consistent_lists();
}

TEST_F(Families, LimboAgesTenFramesAndFreesInKillOrder)
{
    int a = child(boot), b = child(boot);
    kill_entity(a);
    kill_entity(b);
    kill_entity(a);  // already in limbo: a message and nothing else
    EXPECT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(-ENTITY_LIMBO_FRAMES, slots(a)[STATE]);
    // Nine ageings take the state from -10 to -1, which is still limbo; the tenth frees the
    // entity.
    for (int frame = 1; frame < ENTITY_LIMBO_FRAMES; frame++) age_limbo_entities();
    EXPECT_EQ(a, first_limbo_entity);
    EXPECT_NE(a, last_free_entity);
    age_limbo_entities();
    EXPECT_EQ(-1, first_limbo_entity);
    EXPECT_EQ(b, last_free_entity);
    EXPECT_EQ(a, slots(b)[LIST_PREV]);
    EXPECT_EQ(b, child(boot));  // last in, first out
    EXPECT_EQ(a, child(boot));
    expect_consistent_lists();
}

TEST_F(Families, RunningOutOfEntitiesChangesNothingShowsNothingAndLogsOnce)
{
    TempFolder folder;
    folder.write_file("logfile.txt", "");
    debug_mode = 1;
    // Filling the table hands out 4094 down to 0, so last ends as entity 0, the final child of
    // boot.
    int last = -1;
    while (last_free_entity != -1) last = child(boot);
    clear_recorded_messages();
    EXPECT_EQ(-1, child(boot));
    EXPECT_EQ(-1, child(boot));
    EXPECT_EQ(-1, create_boot_entity_for_script(0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    // A refused creation must leave the creator's links alone, or boot would name a child that was
    // not made.
    EXPECT_EQ(last, slots(boot)[LAST_CHILD]);
    EXPECT_EQ(-1, slots(last)[NEXT_SIBLING]);
    // One line while the table stays full; a freed entity starts it afresh.
    kill_entity(last);
    for (int frame = 0; frame < ENTITY_LIMBO_FRAMES; frame++) age_limbo_entities();
    EXPECT_EQ(last, child(boot));
    EXPECT_EQ(-1, child(boot));
    debug_mode = 0;
    std::string log = folder.read_file("logfile.txt");
    const std::string line = "No free entity left: entities are not created until one is freed.\n";
    // Four creations failed, three while the table was first full and one after it filled again,
    // so the text appears twice.
    EXPECT_EQ(log, line + line);
    expect_consistent_lists();
}

}  // namespace
