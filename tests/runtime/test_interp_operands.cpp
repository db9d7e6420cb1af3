#include <gtest/gtest.h>

#include "runtime/operands.h"
#include "tests/runtime/interp_fixture.h"

namespace {

const int TEMP = 154;  // plain script variables
const int HOLDER = 149;

class Operands : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
        e = 0;
    }
    // One line holding the command word and then the given argument.
    void load_argument(ProgramArgument a)
    {
        // The command word only fills index 0, so that the argument lands at index 1, where
        // value() and condition() look for it.
        ASSERT_TRUE(load_hand_program({{command_word(32), a}}));
        // Whatever loading had to say is dropped, so that the tests count only the messages of the
        // access itself.
        clear_recorded_messages();
    }
    int32_t value() { return read_script_value(e, 0, 1); }
    bool condition() { return read_script_condition(e, 0, 1); }
    int e;
};

TEST_F(Operands, NegationAndInversionOfAVariable)
{
    entity_table[e].slots[TEMP] = 5;
    // Inversion is bitwise for a value but logical for a condition: ~5 is -6, while 5 as a
    // condition turns false. With both bits the negation comes first: ~(-5) is 4, where the other
    // order would give 6.
    struct Case {
        int bits;
        int32_t value;
        bool condition;
    } cases[] = {
        {0, 5, true},
        {ARG_NEGATE, -5, true},
        {ARG_INVERT, -6, false},
        {ARG_NEGATE | ARG_INVERT, 4, false},
    };
    for (const Case &c : cases) {
        load_argument(own_variable(TEMP, c.bits));
        EXPECT_EQ(c.value, value()) << "bits " << c.bits;
        EXPECT_EQ(c.condition, condition()) << "bits " << c.bits;
    }
    entity_table[e].slots[TEMP] = 0;
    load_argument(own_variable(TEMP, ARG_INVERT));
    EXPECT_TRUE(condition());
    EXPECT_EQ(-1, value());
    entity_table[e].slots[TEMP] = INT32_MIN;
    load_argument(own_variable(TEMP, ARG_NEGATE));
    EXPECT_EQ(INT32_MIN, value());  // wraps, as 32-bit script arithmetic does
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(Operands, ConstantsReadTheirValue)
{
    load_argument({5, 77, ARG_NEGATE});
    EXPECT_EQ(-77, value());
    load_argument(number(0));
    EXPECT_FALSE(condition());
}

TEST_F(Operands, DottedAccessGoesThroughTheHeldEntity)
{
    // The first field of a dotted argument names the slot of the running entity that holds an
    // entity number, the second the slot to reach in that entity.
    entity_table[e].slots[PARENT] = 12;
    load_argument({PARENT, X, ARG_DOTTED});
    write_script_variable(e, 0, 1, 3);
    EXPECT_EQ(3, entity_table[12].slots[X]);
    // The running entity's own slot of the same number must stay as it was.
    EXPECT_EQ(0, entity_table[e].slots[X]);
    entity_table[12].slots[X] = 9;
    EXPECT_EQ(9, value());
    load_argument({PARENT, X, ARG_DOTTED | ARG_NEGATE});
    EXPECT_EQ(-9, value());
}

TEST_F(Operands, DottedAccessThroughMinusOneReachesTheTemplate)
{
    entity_table[e].slots[HOLDER] = -1;
    load_argument({HOLDER, WINDOW, ARG_DOTTED});
    write_script_variable(e, 0, 1, -1);
    EXPECT_EQ(-1, entity_template.slots[WINDOW]);
    EXPECT_EQ(-1, value());
    // A newly allocated entity starts from the template, so the value written through -1 has to
    // turn up in it.
    ASSERT_TRUE(allocate_entity());
    EXPECT_EQ(-1, entity_table[new_entity].slots[WINDOW]);
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(Operands, WriteToANumberWritesTheSlotOfThatNumber)
{
    // Read, a number gives itself; as a destination, 154 is taken as a slot number of the running
    // entity.
    load_argument(number(TEMP));
    write_script_variable(e, 0, 1, 42);
    EXPECT_EQ(42, entity_table[e].slots[TEMP]);
}

TEST_F(Operands, EmptyValueIsReportedAndStillRead)
{
    load_argument({-1, 7, 0});
    EXPECT_EQ(7, value());
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Empty value! What the hell does that mean?!", get_recorded_messages()[0]);
}

// Nothing a script holds can make an access leave the entity table: each of
// these reads 0 and writes nothing, with a message.
TEST_F(Operands, AccessOutsideTheTableIsRefused)
{
    // Entity numbers go wrong below -1, which is the template, and from 4096 up; slot numbers go
    // wrong below 0 and from 256 up. Both the slot that holds the entity and the slot reached in
    // it are tried.
    struct Case {
        const char *what;
        int32_t held;  // what the running entity holds in slot PARENT
        ProgramArgument argument;
    } cases[] = {
        {"own slot 256", 0, own_variable(256)},
        {"own slot -1", 0, own_variable(-1)},
        {"dotted through slot 300", 0, {300, X, ARG_DOTTED}},
        {"dotted through slot -5", 0, {-5, X, ARG_DOTTED}},
        {"held entity 4096", 4096, {PARENT, X, ARG_DOTTED}},
        {"held entity -2", -2, {PARENT, X, ARG_DOTTED}},
        {"held entity huge", INT32_MAX, {PARENT, X, ARG_DOTTED}},
        {"dotted slot 256", 3, {PARENT, 256, ARG_DOTTED}},
        {"number 1000 written", 0, number(1000)},
    };
    for (const Case &c : cases) {
        // The reset comes first, since it would also clear the held entity number set after it.
        reset_entities_for_new_game();
        entity_table[e].slots[PARENT] = c.held;
        entity_store[MAX_ENTITIES].slots[ENTITY_SLOT_COUNT - 1] = 1234;  // last slot of the table
        load_argument(c.argument);
        // A plain number reads as itself, so for that case only the write is refused.
        if (c.argument.T != 2) {
            EXPECT_EQ(0, value()) << c.what;
        }
        write_script_variable(e, 0, 1, 99);
        EXPECT_FALSE(get_recorded_messages().empty()) << c.what;
        EXPECT_EQ(1234, entity_store[MAX_ENTITIES].slots[ENTITY_SLOT_COUNT - 1]) << c.what;
        // 99 is the value of the refused write; finding it in the template or in the running
        // entity would mean the write had landed in a wrong slot.
        for (int s = 0; s < ENTITY_SLOT_COUNT; s++) ASSERT_NE(99, entity_template.slots[s]) << c.what;
        for (int s = 0; s < ENTITY_SLOT_COUNT; s++) ASSERT_NE(99, entity_table[e].slots[s]) << c.what;
    }
}

TEST_F(Operands, MissingArgumentReadsZero)
{
    load_argument(number(5));
    EXPECT_EQ(0, read_script_value(e, 0, 2));
    EXPECT_FALSE(read_script_condition(e, 0, 7));
    write_script_variable(e, 0, 9, 1);
    // Three accesses make three reports, but a repeated kind of message is kept in a list of its
    // own, so the two lists are counted together.
    EXPECT_EQ(3u, get_recorded_messages().size() + get_recorded_kind_repeats().size());
}

}  // namespace
