// AI nodes: adding, deleting, linking, resolving, name links, selection.
#include "world/ai_nodes.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/maths.h"
#include "core/word_lists.h"
#include "world/tilemaps.h"

// Marks a name that was never chosen: resolve_list_name gives -1 for it without a list lookup.
static const char *UNSET_NAME = "UNSET";

static Tilemap *map_at(int tilemap) { return (tilemap >= 0 && tilemap < tilemap_count) ? &tilemaps[tilemap] : nullptr; }

static AiNode *node_at(int tilemap, int node)
{
    // The pointer leads into the map's array, so it holds only until add_ai_node or delete_ai_node
    // reallocates that array.
    Tilemap *m = map_at(tilemap);
    return (m && m->ai_nodes && node >= 0 && node < m->ai_node_count) ? &m->ai_nodes[node] : nullptr;
}

// snprintf cuts a long name to WORLD_NAME_SIZE - 1 characters and still terminates it; a null name
// becomes an empty one.
static void copy_name(char *dest, const char *name) { snprintf(dest, WORLD_NAME_SIZE, "%s", name ? name : ""); }

// ---- Nodes and connections

int allocate_ai_node_uid(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m) return -1;
    int uid = m->next_ai_node_uid;
    // Added in 64 bits, because at 2147483647 the int sum would overflow, which is undefined;
    // wrap_int32 then brings it back to 32 bits.
    m->next_ai_node_uid = wrap_int32((long long)uid + 1);
    return uid;
}

int add_ai_node(int tilemap, int x, int y)
{
    Tilemap *m = map_at(tilemap);
    if (!m || m->ai_node_count < 0) return -1;
    // For the first node the pointer is null and realloc acts as malloc. The result is checked
    // before it replaces the old pointer, so a failure leaves the array and the count as they
    // were.
    AiNode *grown = (AiNode *)realloc(m->ai_nodes, sizeof(AiNode) * ((size_t)m->ai_node_count + 1));
    if (!grown) return -1;
    m->ai_nodes = grown;
    AiNode *n = &m->ai_nodes[m->ai_node_count];
    // Zeroing gives the node null connection arrays and a count of 0, the state that
    // grow_ai_node_connections and free_ai_node_connections start from.
    memset(n, 0, sizeof *n);
    n->x = x;
    n->y = y;
    n->uid = allocate_ai_node_uid(tilemap);
    copy_name(n->type_name, UNSET_NAME);
    // Type, location and family need -1 set by hand: the 0 left by memset would read as a real
    // value or family number.
    n->type = -1;
    copy_name(n->location_name, UNSET_NAME);
    n->location = -1;
    n->family = -1;
    // The count rises last and its old value is the new node's index.
    return m->ai_node_count++;
}

void swap_ai_nodes(int tilemap, int a, int b)
{
    AiNode *na = node_at(tilemap, a), *nb = node_at(tilemap, b);
    if (!na || !nb || na == nb) return;
    // The whole record moves, so each node keeps its own connection arrays without any allocation.
    // The connection indexes in other nodes still name the old positions afterwards; the uids stay
    // right, and resolving rebuilds the indexes from them.
    AiNode held = *na;
    *na = *nb;
    *nb = held;
}

void free_ai_node_connections(int tilemap, int node)
{
    AiNode *n = node_at(tilemap, node);
    if (!n) return;
    free(n->connection_indexes);
    free(n->connection_uids);
    free(n->connection_values);
    // With null pointers and a zero count a second call does nothing, and the next link can
    // allocate afresh through realloc.
    n->connection_indexes = nullptr;
    n->connection_uids = nullptr;
    n->connection_values = nullptr;
    n->connection_count = 0;
}

void delete_ai_node(int tilemap, int node)
{
    Tilemap *m = map_at(tilemap);
    if (!node_at(tilemap, node)) return;
    // Neighbour swaps carry the node to the end and keep the others in order: deleting 1 from A B
    // C D gives A C D B, then B is dropped. Every later node moves down one index, so connection
    // indexes held elsewhere need resolving.
    for (int i = node; i < m->ai_node_count - 1; i++) swap_ai_nodes(tilemap, i, i + 1);
    int last = m->ai_node_count - 1;
    // Must come before the count drops, since node_at refuses an index equal to the count and the
    // arrays would leak.
    free_ai_node_connections(tilemap, last);
    m->ai_node_count = last;
    // The empty array is freed by hand because realloc to size 0 behaves differently between C
    // libraries.
    if (last == 0) {
        free(m->ai_nodes);
        m->ai_nodes = nullptr;
        return;
    }
    AiNode *shrunk = (AiNode *)realloc(m->ai_nodes, sizeof(AiNode) * (size_t)last);
    // When shrinking fails the old block is still valid, merely one node larger than needed.
    if (shrunk) m->ai_nodes = shrunk;
}

int duplicate_ai_node(int tilemap, int node, int link_mode)
{
    if (!node_at(tilemap, node)) return -1;
    AiNode *source = node_at(tilemap, node);
    int copy = add_ai_node(tilemap, wrap_int32((long long)source->x + 1), source->y);
    if (copy == -1) return -1;
    source = node_at(tilemap, node);  // the array may have moved
    AiNode *c = node_at(tilemap, copy);
    // Only the names are carried over. The copy has a uid of its own, and its type and location
    // stay -1 until link_waypoint_indexes_to_names looks the names up.
    copy_name(c->type_name, source->type_name);
    copy_name(c->location_name, source->location_name);
    if (link_mode == 1) link_ai_nodes(tilemap, node, copy);
    return copy;
}

// One more entry in each of the node's three arrays; false (the node as it
// was) when memory runs out.
static bool grow_ai_node_connections(AiNode *n)
{
    if (n->connection_count < 0) n->connection_count = 0;
    size_t size = sizeof(int) * ((size_t)n->connection_count + 1);
    int *indexes = (int *)realloc(n->connection_indexes, size);
    // Each new pointer is stored at once, because a successful realloc has already released the
    // old block. If a later array fails, the earlier ones just have a spare entry that the
    // unchanged count hides.
    if (indexes) n->connection_indexes = indexes;
    int *uids = (int *)realloc(n->connection_uids, size);
    if (uids) n->connection_uids = uids;
    int *values = (int *)realloc(n->connection_values, size);
    if (values) n->connection_values = values;
    return indexes && uids && values;
}

static bool append_ai_node_connection(AiNode *n, int index, int uid)
{
    if (!grow_ai_node_connections(n)) return false;
    // Counted only after all three arrays have room, so they keep the same length as far as the
    // count tells.
    int k = n->connection_count++;
    n->connection_indexes[k] = index;
    n->connection_uids[k] = uid;
    n->connection_values[k] = AI_NODE_CONNECTION_VALUE;
    return true;
}

void link_ai_nodes(int tilemap, int a, int b)
{
    AiNode *na = node_at(tilemap, a), *nb = node_at(tilemap, b);
    if (!na || !nb) return;
    // The test reads the index list, so the connections must be resolved after nodes were moved or
    // deleted, or an existing link may be missed.
    for (int k = 0; k < na->connection_count; k++)
        if (na->connection_indexes[k] == b) return;
    if (!append_ai_node_connection(na, b, nb->uid)) return;
    // If the way back cannot be stored, the entry just appended to a, its last one, is taken out
    // again so that no one-way link remains.
    if (!append_ai_node_connection(nb, a, na->uid)) remove_ai_node_connection(tilemap, a, na->connection_count - 1);
}

void remove_ai_node_connection(int tilemap, int node, int k)
{
    AiNode *n = node_at(tilemap, node);
    if (!n || k < 0 || k >= n->connection_count) return;
    // Later entries close the gap in all three arrays together, so position k keeps describing one
    // connection. The blocks are not shrunk here; the next append sizes them from the count.
    for (int i = k; i < n->connection_count - 1; i++) {
        n->connection_indexes[i] = n->connection_indexes[i + 1];
        n->connection_uids[i] = n->connection_uids[i + 1];
        n->connection_values[i] = n->connection_values[i + 1];
    }
    // Removing the last entry frees the arrays, so callers that loop must test the count again
    // before they read another entry.
    if (--n->connection_count == 0) free_ai_node_connections(tilemap, node);
}

void unlink_ai_node_from(int tilemap, int node, int other)
{
    AiNode *n = node_at(tilemap, node), *o = node_at(tilemap, other);
    if (!n || !o) return;
    // Matching by uid works even when the indexes are out of date.
    int uid = o->uid;
    for (int k = 0; k < n->connection_count;) {
        // A removal brings the next entry to position k, so k advances only past an entry that
        // stays.
        if (n->connection_uids[k] == uid) remove_ai_node_connection(tilemap, node, k);
        else k++;
    }
}

void remove_duplicate_ai_node_connections(int tilemap, int node)
{
    AiNode *n = node_at(tilemap, node);
    if (!n) return;
    for (int k = 0; k < n->connection_count; k++) {
        int uid = n->connection_uids[k];
        // The first entry of each uid stays and later ones go: 5, 7, 5, 5 becomes 5, 7.
        for (int later = k + 1; later < n->connection_count;) {
            if (n->connection_uids[later] == uid) remove_ai_node_connection(tilemap, node, later);
            else later++;
        }
    }
}

// Gives each entry the index of the first node, other than this one, that
// carries its uid; entries whose uid names no other node go (-1 stays, with
// index -1). find_other(uid) gives that index.
template <typename Find> static void resolve_node_entries(int tilemap, int node, Find find_other)
{
    AiNode *n = node_at(tilemap, node);
    if (!n) return;
    for (int k = 0; k < n->connection_count; k++) n->connection_indexes[k] = -1;
    for (int k = 0; k < n->connection_count;) {
        int uid = n->connection_uids[k];
        int found = find_other(uid);
        if (found == -1 && uid != -1) {
            // The following entry has moved into k, so the loop goes round without advancing.
            remove_ai_node_connection(tilemap, node, k);
            continue;
        }
        n->connection_indexes[k] = found;
        k++;
    }
}

void resolve_ai_node_connection_uids(int tilemap, int node)
{
    Tilemap *m = map_at(tilemap);
    if (!node_at(tilemap, node)) return;
    // A plain scan serves a single node, where sorting the whole map for a few lookups would cost
    // more.
    resolve_node_entries(tilemap, node, [m, node](int uid) {
        for (int other = 0; other < m->ai_node_count; other++)
            if (other != node && m->ai_nodes[other].uid == uid) return other;
        return -1;
    });
}

void resolve_ai_node_connections(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes || m->ai_node_count <= 0) return;
    // Every node looks its uids up in one sorted table of (uid, index)
    // instead of scanning the map for each: a map of many nodes resolves in
    // n log n. Equal uids (a damaged file) keep index order, so the first
    // other node still wins.
    std::vector<std::pair<int, int>> by_uid;
    by_uid.reserve((size_t)m->ai_node_count);
    for (int i = 0; i < m->ai_node_count; i++) by_uid.push_back({m->ai_nodes[i].uid, i});
    std::sort(by_uid.begin(), by_uid.end());
    for (int node = 0; node < m->ai_node_count; node++) {
        resolve_node_entries(tilemap, node, [&by_uid, node](int uid) {
            // INT_MIN is not above any index, so the search lands on the first pair with this uid.
            // With (3,0), (5,1), (5,4), node 1 asking for uid 5 starts at (5,1), passes over
            // itself and gets 4.
            auto at = std::lower_bound(by_uid.begin(), by_uid.end(), std::make_pair(uid, INT_MIN));
            for (; at != by_uid.end() && at->first == uid; ++at)
                if (at->second != node) return at->second;
            return -1;
        });
    }
}

static int resolve_list_name(const char *list, const char *name)
{
    if (strcmp(name, UNSET_NAME) == 0) return -1;
    return get_parameter_value(list, name);
}

void link_waypoint_indexes_to_names()
{
    for (int t = 0; t < tilemap_count; t++) {
        Tilemap *m = &tilemaps[t];
        for (int i = 0; i < m->ai_node_count && m->ai_nodes; i++) {
            AiNode *n = &m->ai_nodes[i];
            // The names come from files: keep them terminated.
            n->type_name[WORLD_NAME_SIZE - 1] = '\0';
            n->location_name[WORLD_NAME_SIZE - 1] = '\0';
            n->type = resolve_list_name("AI_NODE_TYPES", n->type_name);
            n->location = resolve_list_name("LOCATION_TYPES", n->location_name);
        }
    }
}

void free_ai_node_families(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m) return;
    for (int f = 0; f < m->ai_node_family_count && m->ai_node_families; f++) {
        // The tables belong to their family and must go before the array that holds their
        // pointers.
        free(m->ai_node_families[f].next_hop);
        free(m->ai_node_families[f].distance);
    }
    free(m->ai_node_families);
    m->ai_node_families = nullptr;
    m->ai_node_family_count = 0;
}

// ---- Selection

void select_ai_nodes_in_rect(int tilemap, int x1, int y1, int x2, int y2, float zoom, int mode, int band_age)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes) return;
    // The band may be dragged in any direction, while the overlap test below needs x1 <= x2 and y1
    // <= y2.
    if (x1 > x2) {
        int held = x1;
        x1 = x2;
        x2 = held;
    }
    if (y1 > y2) {
        int held = y1;
        y1 = y2;
        y2 = held;
    }
    // Pending marks from the previous call are undone first, so the call can be repeated while the
    // band changes: a node that has left the band returns to its earlier state. Mode 0 drops the
    // committed selection as well.
    for (int i = 0; i < m->ai_node_count; i++) {
        AiNode *n = &m->ai_nodes[i];
        if (mode == 0) n->selection = 0;
        else if (n->selection == 2) n->selection = 1;
        else if (n->selection == 3) n->selection = 0;
    }
    // Half the node's box in world pixels, which shrinks as the zoom grows: 8 at zoom 2, 32 at
    // zoom 0.5.
    long long half = truncate_to_int(16.0 / zoom);
    for (int i = 0; i < m->ai_node_count; i++) {
        AiNode *n = &m->ai_nodes[i];
        // Sums kept wide: a zoom near 0 makes the box as large as an int.
        bool meets = n->x + half >= x1 && n->y + half >= y1 && x2 >= n->x - half && y2 >= n->y - half;
        if (!meets) continue;
        bool changed = false;
        // Nodes already in the wanted state are passed over, so they do not use up the single
        // change a young band is allowed.
        if ((mode == 0 || mode == 1) && n->selection == 0) {
            n->selection = 3;
            changed = true;
        } else if (mode == 2 && n->selection == 1) {
            n->selection = 2;
            changed = true;
        }
        if (changed && band_age < 5) return;
    }
}

int commit_ai_node_selection(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes) return -1;
    int selected = -1;
    for (int i = 0; i < m->ai_node_count; i++) {
        AiNode *n = &m->ai_nodes[i];
        // Turns the pending marks into final ones before counting, so the result describes the
        // selection after the commit.
        if (n->selection == 2) n->selection = 0;
        else if (n->selection == 3) n->selection = 1;
        // The first selected node stores its index, the second turns it into -2, and -2 then stays
        // for any further ones.
        if (n->selection == 1) selected = selected == -1 ? i : -2;
    }
    return selected;
}

void clear_ai_node_selection(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes) return;
    for (int i = 0; i < m->ai_node_count; i++) m->ai_nodes[i].selection = 0;
}

void store_ai_node_drag_origins(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes) return;
    for (int i = 0; i < m->ai_node_count; i++) {
        AiNode *n = &m->ai_nodes[i];
        // Pending nodes get no origin, so the selection has to be committed before a drag starts.
        if (n->selection != 1) continue;
        n->drag_x = n->x;
        n->drag_y = n->y;
    }
}

void move_selected_ai_nodes(int tilemap, int dx, int dy, int reference_node, int grid, bool snap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes) return;
    AiNode *reference = node_at(tilemap, reference_node);
    if (snap && !reference) return;
    // A grid below one snaps nothing (there is no remainder by 0).
    int off_x = 0, off_y = 0;
    if (snap && grid > 0) {
        // The remainder comes from the reference node alone and is taken off every node. With grid
        // 16, dx 7 and a reference from 30, 37 % 16 is 5: the reference lands on 32 and a node
        // from 50 lands on 52, still 20 apart. Negative positions have a negative remainder, so
        // they snap towards zero.
        off_x = (int)(((long long)dx + reference->drag_x) % grid);
        off_y = (int)(((long long)dy + reference->drag_y) % grid);
    }
    for (int i = 0; i < m->ai_node_count; i++) {
        AiNode *n = &m->ai_nodes[i];
        if (n->selection != 1) continue;
        // Counted from the drag origin, not the current position, so dx is the whole movement
        // since store_ai_node_drag_origins and repeated calls do not add up.
        n->x = wrap_int32((long long)n->drag_x + dx - off_x);
        n->y = wrap_int32((long long)n->drag_y + dy - off_y);
    }
}
