// A store of paths built node by node for the path tests.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "core/log.h"
#include "world/path_baking.h"
#include "world/paths.h"
#include "world/world_state.h"

class PathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_world_state();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
    }
    void TearDown() override { reset_world_state(); }

    // A path of the type with nodes at the offsets (default fields).
    static int make_path(int type, std::initializer_list<std::pair<int, int>> offsets, bool looped = false,
                         int looping_type = LOOP_TO_START)
    {
        int path = add_path(true);
        set_path_type(path, type);
        set_path_looping_type(path, looping_type);
        set_path_looped(path, looped ? 1 : 0);
        for (const auto &offset : offsets) add_path_node(path, offset.first, offset.second);
        return path;
    }
    static const PathPoint &point(int path, int k) { return paths[path].points[k]; }
};
