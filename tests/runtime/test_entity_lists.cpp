#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "tests/runtime/interp_fixture.h"

namespace {

std::vector<int> walk(int first)
{
    std::vector<int> order;
    for (int e = first; e != -1 && order.size() <= MAX_ENTITIES; e = next_listed_entity(e)) order.push_back(e);
    return order;
}

// Takes the entities out of the free list and links them into the used
// list in the given order, as the creation operations would.
void make_used_list(const std::vector<int> &order)
{
    for (int e : order) {
        ASSERT_TRUE(take_free_entity(e)) << e;
        entity_table[e].slots[STATE] = ENTITY_STATE_ACTIVE;
        link_used_entity(e, INSERT_AT_TAIL, -1, -1);
    }
}

// Every entity is in exactly one list, each list's links agree both ways
// and with its ends, and each list holds the states it is for.
void expect_lists_whole(bool check_states = true)
{
    std::vector<int> seen(MAX_ENTITIES, 0);
    struct List {
        int first, last;
        int min_state, max_state;
    } lists[] = {{first_free_entity, last_free_entity, 0, 0},
                 {first_used_entity, last_used_entity, 1, 3},
                 {first_limbo_entity, last_limbo_entity, -ENTITY_LIMBO_FRAMES, -1}};
    for (const List &l : lists) {
        int prev = -1;
        for (int e = l.first; e != -1; e = entity_list_next[e]) {
            ASSERT_TRUE(is_entity_index(e)) << e;
            ASSERT_EQ(0, seen[e]++) << "entity " << e << " is listed twice";
            EXPECT_EQ(prev, entity_list_prev[e]) << e;
            if (check_states) {
                EXPECT_GE(entity_table[e].slots[STATE], l.min_state) << e;
                EXPECT_LE(entity_table[e].slots[STATE], l.max_state) << e;
            }
            prev = e;
        }
        EXPECT_EQ(prev, l.last);
    }
    for (int e = 0; e < MAX_ENTITIES; e++) ASSERT_EQ(1, seen[e]) << "entity " << e << " is in no list";
}

int allocate()
{
    EXPECT_TRUE(allocate_entity());
    return new_entity;
}

class EntityLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
    }
};

TEST_F(EntityLists, ResetGivesFreeListInIndexOrderAndAllocatesFromTheTail)
{
    EXPECT_EQ(-1, first_used_entity);
    EXPECT_EQ(-1, first_limbo_entity);
    EXPECT_EQ(4095, allocate());
    EXPECT_EQ(4095, entity_table[4095].slots[INDEX]);
    std::vector<int> free_order = walk(first_free_entity);
    ASSERT_EQ(4095u, free_order.size());
    for (int i = 0; i < 4095; i++) ASSERT_EQ(i, free_order[i]);
    EXPECT_EQ(4094, last_free_entity);
    EXPECT_EQ(4094, allocate());
    EXPECT_EQ(4093, allocate());
}

TEST_F(EntityLists, FreedEntityIsReusedFirst)
{
    int a = allocate();
    allocate();
    push_free_entity(a);
    EXPECT_EQ(a, last_free_entity);
    EXPECT_EQ(a, allocate());
}

TEST_F(EntityLists, LastFreeEntityEmptiesTheListAndThenAllocationFails)
{
    for (int i = 0; i < MAX_ENTITIES; i++) ASSERT_TRUE(allocate_entity());
    EXPECT_EQ(0, new_entity);
    EXPECT_EQ(-1, first_free_entity);
    EXPECT_EQ(-1, last_free_entity);
    EXPECT_FALSE(allocate_entity());
    EXPECT_EQ(0, new_entity);
}

TEST_F(EntityLists, LimboKeepsAKilledEntityForTenFramesInKillOrder)
{
    int a = allocate(), b = allocate();
    // Killed in frame F: a first, then b.
    entity_table[a].slots[STATE] = -ENTITY_LIMBO_FRAMES;
    push_limbo_entity(a);
    entity_table[b].slots[STATE] = -ENTITY_LIMBO_FRAMES;
    push_limbo_entity(b);
    EXPECT_EQ((std::vector<int>{a, b}), walk(first_limbo_entity));
    for (int frame = 1; frame < ENTITY_LIMBO_FRAMES; frame++) {
        age_limbo_entities();
        ASSERT_EQ(2u, walk(first_limbo_entity).size()) << "frame F + " << frame;
        ASSERT_NE(a, last_free_entity);
    }
    EXPECT_EQ(-1, entity_table[a].slots[STATE]);
    age_limbo_entities();  // start of frame F + 10
    EXPECT_EQ(-1, first_limbo_entity);
    EXPECT_EQ(-1, last_limbo_entity);
    EXPECT_EQ(ENTITY_STATE_FREE, entity_table[a].slots[STATE]);
    EXPECT_EQ(b, last_free_entity);
    EXPECT_EQ(b, allocate());
    EXPECT_EQ(a, allocate());
}

TEST_F(EntityLists, UnlinkingKeepsTheRestOfTheUsedListInOrder)
{
    make_used_list({10, 11, 12, 13, 14});
    unlink_used_entity(12);  // middle
    EXPECT_EQ((std::vector<int>{10, 11, 13, 14}), walk(first_used_entity));
    unlink_used_entity(10);  // head
    unlink_used_entity(14);  // tail
    EXPECT_EQ((std::vector<int>{11, 13}), walk(first_used_entity));
    EXPECT_EQ(11, first_used_entity);
    EXPECT_EQ(13, last_used_entity);
    EXPECT_EQ(-1, entity_table[11].slots[LIST_PREV]);
    EXPECT_EQ(-1, entity_table[13].slots[LIST_NEXT]);
    for (int e : {10, 12, 14}) {
        EXPECT_EQ(-1, entity_table[e].slots[LIST_PREV]);
        EXPECT_EQ(-1, entity_table[e].slots[LIST_NEXT]);
    }
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(EntityLists, UnlinkingTheOnlyUsedEntityWarnsOnceDumpsAndEmptiesTheList)
{
    TempFolder folder;
    std::strcpy(project_name, "lists");
    folder.write_file("lists/.keep", "");
    make_used_list({5});
    unlink_used_entity(5);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Deleting last Entity! Nobody is left alive! You fooooool!", get_recorded_messages()[0]);
    EXPECT_EQ(-1, first_used_entity);
    EXPECT_EQ(-1, last_used_entity);
    // The dump shows the entity as it was before it went.
    EXPECT_EQ(0u, folder.read_file("lists/entity_dump.txt").find("Entity #5 = "));
}

TEST_F(EntityLists, TemplateSitsAtIndexMinusOneAndSeedsNewEntities)
{
    EXPECT_EQ(&entity_template, &entity_table[-1]);
    entity_table[-1].slots[WINDOW] = -1;
    entity_table[-1].slots[200] = 77;
    int e = allocate();
    EXPECT_EQ(-1, entity_table[e].slots[WINDOW]);
    EXPECT_EQ(77, entity_table[e].slots[200]);
    EXPECT_EQ(e, entity_table[e].slots[INDEX]);
    // The start-of-game reset clears the template again.
    reset_entities_for_new_game();
    EXPECT_EQ(0, entity_template.slots[200]);
    EXPECT_EQ(0, entity_table[4095].slots[200]);
}

TEST_F(EntityLists, CountsFindEveryListAndTheLostEntities)
{
    make_used_list({1, 2, 3});
    // 0 and 4 are taken from the free list but put into no list.
    ASSERT_TRUE(take_free_entity(0));
    ASSERT_TRUE(take_free_entity(4));
    ASSERT_TRUE(take_free_entity(5));
    entity_table[5].slots[STATE] = -3;
    push_limbo_entity(5);
    for (int e = 0; e < MAX_ENTITIES; e++) entity_table[e].slots[LIST_MARKER] = 9;

    count_entity_lists();
    EXPECT_EQ(3, used_entity_count);
    EXPECT_EQ(1, limbo_entity_count);
    EXPECT_EQ(MAX_ENTITIES - 6, free_entity_count);
    EXPECT_EQ(2, lost_entity_count);  // 0 and 4
    EXPECT_EQ(2, entity_table[2].slots[LIST_MARKER]);
    EXPECT_EQ(3, entity_table[5].slots[LIST_MARKER]);
    EXPECT_EQ(1, entity_table[100].slots[LIST_MARKER]);
    EXPECT_EQ(0, entity_table[4].slots[LIST_MARKER]);
}

// LIST_PREV, LIST_NEXT and STATE are script variables like any other. What a
// script writes there must not send the unlink, the limbo ageing, the
// allocation or the links of creation outside the table or across lists.
TEST_F(EntityLists, ScriptWrittenLinksLeaveTheListsWhole)
{
    ASSERT_TRUE(load_hand_program({{command_word(OPCODE_END_FRAME)}}));
    struct Case {
        const char *what;
        int slot, value;
    } cases[] = {
        {"next far outside", LIST_NEXT, 2000000000},  {"next just past the table", LIST_NEXT, MAX_ENTITIES},
        {"prev far outside", LIST_PREV, -2000000000}, {"prev just before the template", LIST_PREV, -2},
        {"next names a free entity", LIST_NEXT, 100}, {"prev names itself", LIST_PREV, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset_entities_for_new_game();
        clear_recorded_messages();
        make_used_list({10, 11, 12});
        entity_table[11].slots[c.slot] = c.value;
        entity_table[10].slots[c.slot] = c.value;
        kill_entity(11);
        for (int f = 0; f < ENTITY_LIMBO_FRAMES; f++) age_limbo_entities();
        EXPECT_EQ(11, last_free_entity);
        // The freed 11 comes back first; 12's links were written too.
        entity_table[12].slots[c.slot] = c.value;
        int a = create_child_entity(10, 0, 0, 0, INSERT_AFTER_CREATOR, -1);
        int b = create_child_entity(12, 0, 0, 0, INSERT_BEFORE_CREATOR, -1);
        EXPECT_EQ(11, a);
        EXPECT_EQ((std::vector<int>{10, a, b, 12}), walk(first_used_entity));
        expect_lists_whole();
        EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    }
}

// A dotted write to STATE can make a free or limbo entity look alive. A kill
// must not then unlink it from a list it is not in.
TEST_F(EntityLists, AStateWrittenAliveDoesNotMakeAnEntityKillable)
{
    make_used_list({10});
    int limbo = allocate();
    entity_table[limbo].slots[STATE] = ENTITY_STATE_ACTIVE;
    link_used_entity(limbo, INSERT_AT_TAIL, -1, -1);
    kill_entity(limbo);
    clear_recorded_messages();
    for (int e : {7, limbo}) {
        entity_table[e].slots[STATE] = ENTITY_STATE_ACTIVE;
        kill_entity(e);
        EXPECT_EQ(get_recorded_messages(), std::vector<std::string>{"You cannot kill what does not live!!!"}) << e;
        clear_recorded_messages();
    }
    // The limbo entity whose state was written still leaves limbo.
    age_limbo_entities();
    EXPECT_EQ(ENTITY_STATE_FREE, entity_table[limbo].slots[STATE]);
    expect_lists_whole(false);  // 7 is free with the state written into it
    // Every free entity can be had, and each one only once.
    std::vector<int> seen(MAX_ENTITIES, 0);
    int allocated = 0;
    while (allocate_entity()) {
        ASSERT_EQ(0, seen[new_entity]++) << new_entity;
        allocated++;
    }
    EXPECT_EQ(MAX_ENTITIES - 1, allocated);
}

TEST_F(EntityLists, RestartLeavesOnlyTheNewBootEntityAndKeepsTheTemplate)
{
    // Two scripts of one line each.
    ASSERT_TRUE(load_hand_program({{command_word(OPCODE_END_FRAME)}, {command_word(OPCODE_END_FRAME)}}, {0, 1}));
    entity_template.slots[200] = 5;
    make_used_list({30, 31, 32});
    entity_table[31].slots[X] = 40;
    entity_table[31].slots[Y] = 50;
    next_entity_in_pass = 32;
    restart_game(31, 1);
    EXPECT_EQ(-1, next_entity_in_pass);
    ASSERT_EQ(1u, walk(first_used_entity).size());
    int boot = first_used_entity;
    EXPECT_EQ(1, entity_table[boot].slots[SCRIPT]);
    EXPECT_EQ(1, entity_table[boot].slots[RESUME_LINE]);
    EXPECT_EQ(40, entity_table[boot].slots[X]);
    EXPECT_EQ(50, entity_table[boot].slots[Y]);
    EXPECT_EQ(0, entity_table[boot].slots[BOOT_PARAM_1]);
    EXPECT_EQ(ENTITY_STATE_ACTIVE, entity_table[boot].slots[STATE]);
    EXPECT_EQ(5, entity_table[30].slots[200]);
    EXPECT_EQ(ENTITY_STATE_FREE, entity_table[32].slots[STATE]);
    EXPECT_EQ(MAX_ENTITIES - 1, (int)(walk(first_free_entity).size()));
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace

namespace {

// Releasing frees an entity at once, from whichever list holds it; a pass
// over the used list goes on with the entity after it.
TEST_F(EntityLists, ReleasingPutsAnEntityStraightOntoTheFreeList)
{
    make_used_list({5, 6, 7});
    next_entity_in_pass = 6;
    release_entity(6);
    EXPECT_EQ(std::vector<int>({5, 7}), walk(first_used_entity));
    EXPECT_EQ(7, next_entity_in_pass);
    EXPECT_EQ(ENTITY_STATE_FREE, entity_table[6].slots[STATE]);
    EXPECT_EQ(6, last_free_entity);
    expect_lists_whole();
    // From limbo too; a free entity stays where it is.
    kill_entity(5);
    ASSERT_EQ(5, first_limbo_entity);
    release_entity(5);
    EXPECT_EQ(-1, first_limbo_entity);
    EXPECT_EQ(5, last_free_entity);
    release_entity(100);
    EXPECT_EQ(5, last_free_entity);
    expect_lists_whole();
    next_entity_in_pass = -1;
}

}  // namespace
