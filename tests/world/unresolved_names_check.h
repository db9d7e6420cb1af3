// The names the last cross-reference found naming nothing, checked whole
// against those a test expects, field by field.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "world/report.h"

inline void expect_unresolved_names(const std::vector<UnresolvedName> &expected)
{
    ASSERT_EQ(expected.size(), unresolved_names.size());
    for (size_t n = 0; n < expected.size(); n++) {
        SCOPED_TRACE(n);
        const UnresolvedName &got = unresolved_names[n];
        EXPECT_EQ(expected[n].file, got.file);
        EXPECT_EQ(expected[n].record, got.record);
        EXPECT_EQ(expected[n].what, got.what);
        EXPECT_EQ(expected[n].name, got.name);
        EXPECT_EQ(expected[n].list, got.list);
        EXPECT_EQ(expected[n].list_missing, got.list_missing);
        EXPECT_EQ(expected[n].uid, got.uid);
    }
}
