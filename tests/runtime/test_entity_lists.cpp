#include <gtest/gtest.h>

#include <vector>

#include "core/log.h"
#include "runtime/entities.h"
#include "tests/runtime/interp_fixture.h"

namespace {

std::vector<int> walk(int first) {
    std::vector<int> order;
    for (int e = first; e != -1 && order.size() <= MAX_ENTITIES; e = entity_table[e].slots[LIST_NEXT])
        order.push_back(e);
    return order;
}

// Links the entities into the used list in the given order, as the creation
// operations would.
void make_used_list(const std::vector<int> &order) {
    first_used_entity = last_used_entity = -1;
    for (int e : order) {
        int32_t *s = entity_table[e].slots;
        s[STATE] = ENTITY_STATE_ACTIVE;
        s[LIST_PREV] = last_used_entity;
        s[LIST_NEXT] = -1;
        if (last_used_entity == -1)
            first_used_entity = e;
        else
            entity_table[last_used_entity].slots[LIST_NEXT] = e;
        last_used_entity = e;
    }
}

int allocate() {
    EXPECT_TRUE(allocate_entity());
    return new_entity;
}

class EntityLists : public ::testing::Test {
protected:
    void SetUp() override {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
    }
};

TEST_F(EntityLists, ResetGivesFreeListInIndexOrderAndAllocatesFromTheTail) {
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

TEST_F(EntityLists, FreedEntityIsReusedFirst) {
    int a = allocate();
    allocate();
    push_free_entity(a);
    EXPECT_EQ(a, last_free_entity);
    EXPECT_EQ(a, allocate());
}

TEST_F(EntityLists, LastFreeEntityEmptiesTheListAndThenAllocationFails) {
    for (int i = 0; i < MAX_ENTITIES; i++) ASSERT_TRUE(allocate_entity());
    EXPECT_EQ(0, new_entity);
    EXPECT_EQ(-1, first_free_entity);
    EXPECT_EQ(-1, last_free_entity);
    EXPECT_FALSE(allocate_entity());
    EXPECT_EQ(0, new_entity);
}

TEST_F(EntityLists, LimboKeepsAKilledEntityForTenFramesInKillOrder) {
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

TEST_F(EntityLists, UnlinkingKeepsTheRestOfTheUsedListInOrder) {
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

TEST_F(EntityLists, UnlinkingTheOnlyUsedEntityWarnsOnceAndEmptiesTheList) {
    make_used_list({5});
    unlink_used_entity(5);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Deleting last Entity! Nobody is left alive! You fooooool!", get_recorded_messages()[0]);
    EXPECT_EQ(-1, first_used_entity);
    EXPECT_EQ(-1, last_used_entity);
}

TEST_F(EntityLists, TemplateSitsAtIndexMinusOneAndSeedsNewEntities) {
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

TEST_F(EntityLists, CountsFindEveryListAndTheLostEntities) {
    make_used_list({1, 2, 3});
    // 1, 2 and 3 are still threaded through the free list too; rebuild it
    // without them, and leave 4 in no list at all.
    first_free_entity = last_free_entity = -1;
    for (int e = 6; e < MAX_ENTITIES; e++) push_free_entity(e);
    entity_table[5].slots[STATE] = -3;
    first_limbo_entity = last_limbo_entity = -1;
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

TEST_F(EntityLists, RestartLeavesOnlyTheNewBootEntityAndKeepsTheTemplate) {
    // Two scripts of one line each.
    ASSERT_TRUE(load_hand_program({{command_word(1)}, {command_word(1)}}, {0, 1}));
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
    EXPECT_EQ(MAX_ENTITIES - 1, static_cast<int>(walk(first_free_entity).size()));
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace
