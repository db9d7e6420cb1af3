// An entity's slots and the used list as the tests read them.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/entities.h"

inline int32_t *slots(int e) { return entity_table[e].slots; }

// The used list from its head through LIST_NEXT; it stops one entry past
// the table's size, so a list that loops shows as too long.
inline std::vector<int> used_order()
{
    std::vector<int> order;
    for (int e = first_used_entity; e != -1 && order.size() <= MAX_ENTITIES; e = slots(e)[LIST_NEXT])
        order.push_back(e);
    return order;
}
