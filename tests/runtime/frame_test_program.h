// Programs for the logic frame's tests and benchmark, built script by script
// and loaded through the script loader.
#pragma once
#include <utility>
#include <vector>

#include "runtime/entity_creation.h"
#include "runtime/windows.h"
#include "tests/runtime/interp_fixture.h"

namespace frame_test {

inline ProgramArgument cmd(int opcode) { return command_word(opcode); }
inline ProgramArgument num(int value) { return number(value); }
inline ProgramArgument var(int slot) { return own_variable(slot); }

// A new active entity at the tail of the used list (-1 when none is free).
inline int make_active_entity()
{
    if (!allocate_entity()) return -1;
    int e = new_entity;
    link_used_entity(e, INSERT_AT_TAIL, -1, -1);
    entity_table[e].slots[STATE] = ENTITY_STATE_ACTIVE;
    return e;
}

// A window's layer list as window drawing would walk it.
inline std::vector<int> window_layer_list(int window, int layer)
{
    std::vector<int> out;
    for (int e = windows[window].layer_first[layer]; e != -1 && out.size() <= MAX_ENTITIES;
         e = entity_table[e].slots[WINDOW_NEXT])
        out.push_back(e);
    return out;
}

class TestProgram {
public:
    // Starts a new script at the next line; returns its SCRIPTS value.
    int begin_script()
    {
        starts_.push_back((int32_t)lines_.size());
        return (int)starts_.size() - 1;
    }
    void line(ProgramLineArguments args) { lines_.push_back(std::move(args)); }
    // Loads every script so far as the program; false when it was refused.
    bool install() { return load_hand_program(lines_, starts_); }

private:
    std::vector<ProgramLineArguments> lines_;
    std::vector<int32_t> starts_;
};

}  // namespace frame_test
