// Families, their next-hop tables, the file they are written to and the
// lookups into them.
#include "world/ai_nodes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/log.h"
#include "world/tilemaps.h"

static Tilemap *map_at(int tilemap) { return (tilemap >= 0 && tilemap < tilemap_count) ? &tilemaps[tilemap] : nullptr; }

static AiNode *node_at(int tilemap, int node)
{
    Tilemap *m = map_at(tilemap);
    return (m && m->ai_nodes && node >= 0 && node < m->ai_node_count) ? &m->ai_nodes[node] : nullptr;
}

// A connection index the spread may follow: one that names a node of the
// map (a kept uid of -1 resolves to -1).
static bool is_node_index(const Tilemap *m, int index) { return index >= 0 && index < m->ai_node_count; }

// ---- Families

// Passes the family on depth first, each node's connections in list order.
// The walk keeps its own stack (a node and the next connection to try) so
// that a long chain cannot exhaust the program's; every node enters it at
// most once, when it takes the family.
static void spread_ai_node_family(Tilemap *m, int start, int family, int *stack_nodes, int *stack_next)
{
    int depth = 0;
    stack_nodes[0] = start;
    stack_next[0] = 0;
    depth = 1;
    while (depth > 0) {
        AiNode *n = &m->ai_nodes[stack_nodes[depth - 1]];
        int k = stack_next[depth - 1];
        if (k >= n->connection_count) {
            depth--;
            continue;
        }
        stack_next[depth - 1] = k + 1;
        int next = n->connection_indexes[k];
        if (!is_node_index(m, next) || m->ai_nodes[next].family != -1) continue;
        m->ai_nodes[next].family = family;
        stack_nodes[depth] = next;
        stack_next[depth] = 0;
        depth++;
    }
}

int number_ai_node_families(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes || m->ai_node_count <= 0) return 0;
    for (int i = 0; i < m->ai_node_count; i++) m->ai_nodes[i].family = -1;
    int *stack_nodes = (int *)malloc(sizeof(int) * (size_t)m->ai_node_count);
    int *stack_next = (int *)malloc(sizeof(int) * (size_t)m->ai_node_count);
    int families = 0;
    if (stack_nodes && stack_next) {
        for (int i = 0; i < m->ai_node_count; i++) {
            if (m->ai_nodes[i].family != -1) continue;
            m->ai_nodes[i].family = families;
            spread_ai_node_family(m, i, families, stack_nodes, stack_next);
            families++;
        }
    } else {
        // Without room for the walk every node stands alone.
        for (int i = 0; i < m->ai_node_count; i++) m->ai_nodes[i].family = families++;
    }
    free(stack_nodes);
    free(stack_next);
    return families;
}

void sort_ai_nodes_by_family(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes || m->ai_node_count <= 1) return;
    bool sorted_already = true;
    for (int i = 0; i + 1 < m->ai_node_count && sorted_already; i++)
        sorted_already = m->ai_nodes[i].family <= m->ai_nodes[i + 1].family;
    if (sorted_already) return;
    // The order a bubble sort of adjacent pairs gives (ascending family,
    // each family's nodes in their old order), reached by placing the nodes
    // family by family: a swap at a time is quadratic on a large map.
    // Numbered families run from 0 to count - 1; anything else sorts by
    // value the same way.
    std::vector<int> order((size_t)m->ai_node_count);
    for (int i = 0; i < m->ai_node_count; i++) order[(size_t)i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [m](int a, int b) { return m->ai_nodes[a].family < m->ai_nodes[b].family; });
    AiNode *sorted = (AiNode *)malloc(sizeof(AiNode) * (size_t)m->ai_node_count);
    if (!sorted) return;
    for (int i = 0; i < m->ai_node_count; i++) sorted[i] = m->ai_nodes[order[(size_t)i]];
    free(m->ai_nodes);
    m->ai_nodes = sorted;
}

int find_first_ai_node_of_family(int tilemap, int family)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes) return -1;
    for (int i = 0; i < m->ai_node_count; i++)
        if (m->ai_nodes[i].family == family) return i;
    return -1;
}

int count_ai_nodes_in_family(int tilemap, int family)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_nodes) return 0;
    int count = 0;
    for (int i = 0; i < m->ai_node_count; i++)
        if (m->ai_nodes[i].family == family) count++;
    return count;
}

int prepare_ai_node_families(int tilemap)
{
    resolve_ai_node_connections(tilemap);
    int families = number_ai_node_families(tilemap);
    sort_ai_nodes_by_family(tilemap);
    resolve_ai_node_connections(tilemap);
    return families;
}

// ---- Tables

void set_ai_node_scratch_distance(int tilemap, int first, int n, int target)
{
    Tilemap *m = map_at(tilemap);
    if (!node_at(tilemap, first) || n < 1 || n > m->ai_node_count - first || !node_at(tilemap, target)) return;
    for (int k = first; k < first + n; k++) m->ai_nodes[k].scratch_distance = AI_NODE_FAR_DISTANCE;
    m->ai_nodes[target].scratch_distance = 0;
}

// Whether the index is one of the family's nodes. Only they have a scratch
// distance for the family's targets: a one-way link out of the family (a
// file can hold one) is passed over like a link to nothing.
static bool is_in_family(const AiNodeFamily *f, int index) { return index >= f->first && index < f->first + f->n; }

void fill_ai_node_table_entry(int tilemap, int family, int target, int node)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_node_families || family < 0 || family >= m->ai_node_family_count) return;
    AiNodeFamily *f = &m->ai_node_families[family];
    if (!f->next_hop || !f->distance || !is_in_family(f, target) || !is_in_family(f, node)) return;
    size_t entry = (size_t)(target - f->first) * (size_t)f->n + (size_t)(node - f->first);
    if (node == target) {
        f->next_hop[entry] = -1;
        f->distance[entry] = 0;
        return;
    }
    const AiNode *k = &m->ai_nodes[node];
    int hop = -1, distance = -1;
    for (int c = 0; c < k->connection_count; c++) {
        int next = k->connection_indexes[c];
        if (!is_in_family(f, next)) continue;
        int d = m->ai_nodes[next].scratch_distance;
        if (hop == -1 || d < distance) {
            hop = next;
            distance = d;
        }
    }
    f->next_hop[entry] = hop;
    f->distance[entry] = distance;
}

// Table cells held by the families of every map but this one.
static long long table_cells_of_other_maps(int tilemap)
{
    long long cells = 0;
    for (int t = 0; t < tilemap_count; t++) {
        const Tilemap *m = &tilemaps[t];
        if (t == tilemap || !m->ai_node_families) continue;
        for (int f = 0; f < m->ai_node_family_count; f++)
            if (m->ai_node_families[f].next_hop)
                cells += (long long)m->ai_node_families[f].n * m->ai_node_families[f].n;
    }
    return cells;
}

// What set_ai_node_scratch_distance and fill_ai_node_table_entry give for
// every target and node of the family, without reading n * n node records.
// For a target j every scratch distance is 99999999 but j's own 0, so the
// smallest (first on ties) among a node's links is j when j is among them,
// else its first link: each entry is the node's default (first link and
// 99999999, or -1 and -1 without links), overridden to (j, 0) for the nodes
// that link to j and to (-1, 0) for j itself. The nodes are left with the
// scratch distances of the last target, as the entry by entry fill leaves
// them.
static void fill_family_tables(int tilemap, int family)
{
    Tilemap *m = map_at(tilemap);
    AiNodeFamily *f = &m->ai_node_families[family];
    int n = f->n;
    std::vector<int> default_hop((size_t)n, -1), default_distance((size_t)n, -1);
    std::vector<int> linking_start((size_t)n + 1, 0), linking;
    for (int k = 0; k < n; k++) {
        const AiNode *node = &m->ai_nodes[f->first + k];
        for (int c = 0; c < node->connection_count; c++) {
            int next = node->connection_indexes[c];
            if (!is_in_family(f, next)) continue;
            if (default_hop[(size_t)k] == -1) {
                default_hop[(size_t)k] = next;
                default_distance[(size_t)k] = AI_NODE_FAR_DISTANCE;
            }
            linking_start[(size_t)(next - f->first) + 1]++;
        }
    }
    // Who links to each node, in node order (a node linking twice counts
    // once per entry; both give the same override).
    for (int k = 0; k < n; k++) linking_start[(size_t)k + 1] += linking_start[(size_t)k];
    linking.resize((size_t)linking_start[(size_t)n]);
    std::vector<int> filled(linking_start.begin(), linking_start.end() - 1);
    for (int k = 0; k < n; k++) {
        const AiNode *node = &m->ai_nodes[f->first + k];
        for (int c = 0; c < node->connection_count; c++) {
            int next = node->connection_indexes[c];
            if (is_in_family(f, next)) linking[(size_t)filled[(size_t)(next - f->first)]++] = k;
        }
    }
    for (int j = 0; j < n; j++) {
        int *hops = f->next_hop + (size_t)j * n, *distances = f->distance + (size_t)j * n;
        memcpy(hops, default_hop.data(), sizeof(int) * (size_t)n);
        memcpy(distances, default_distance.data(), sizeof(int) * (size_t)n);
        for (int c = linking_start[(size_t)j]; c < linking_start[(size_t)j + 1]; c++) {
            hops[linking[(size_t)c]] = f->first + j;
            distances[linking[(size_t)c]] = 0;
        }
        hops[j] = -1;
        distances[j] = 0;
    }
    set_ai_node_scratch_distance(tilemap, f->first, n, f->first + n - 1);
}

void build_ai_node_family_tables(int tilemap, int family_count)
{
    Tilemap *m = map_at(tilemap);
    if (!m) return;
    free_ai_node_families(tilemap);
    if (family_count <= 0) return;
    m->ai_node_families = (AiNodeFamily *)calloc((size_t)family_count, sizeof(AiNodeFamily));
    if (!m->ai_node_families) return;
    m->ai_node_family_count = family_count;
    for (int fi = 0; fi < family_count; fi++) m->ai_node_families[fi].first = -1;
    // The nodes are sorted, so each family is one run: one pass finds every
    // first node and count (what find_first_ai_node_of_family and
    // count_ai_nodes_in_family give one family at a time).
    for (int i = 0; i < m->ai_node_count && m->ai_nodes; i++) {
        int fi = m->ai_nodes[i].family;
        if (fi < 0 || fi >= family_count) continue;
        AiNodeFamily *f = &m->ai_node_families[fi];
        if (f->first == -1) f->first = i;
        f->n++;
    }
    long long budget = AI_NODE_TABLE_CELL_LIMIT - table_cells_of_other_maps(tilemap);
    for (int fi = 0; fi < family_count; fi++) {
        AiNodeFamily *f = &m->ai_node_families[fi];
        if (f->first == -1 || f->n <= 0) continue;
        long long cells = (long long)f->n * f->n;
        if (cells > budget) {
            char line[200];
            snprintf(line, sizeof line,
                     "Tilemap %i, family %i: %i AI nodes are too many for lookup tables; the family has none.", tilemap,
                     fi, f->n);
            write_log_line(line);
            continue;
        }
        f->next_hop = (int *)malloc(sizeof(int) * (size_t)cells);
        f->distance = (int *)malloc(sizeof(int) * (size_t)cells);
        if (!f->next_hop || !f->distance) {
            free(f->next_hop);
            free(f->distance);
            f->next_hop = nullptr;
            f->distance = nullptr;
            continue;
        }
        budget -= cells;
        fill_family_tables(tilemap, fi);
    }
}

void generate_ai_node_lookup_tables()
{
    for (int t = 0; t < tilemap_count; t++) {
        int families = prepare_ai_node_families(t);
        build_ai_node_family_tables(t, families);
    }
}

// ---- The file

static void write_family_rows(FILE *file, const AiNodeFamily *f)
{
    // Rows are written a number at a time: a family of any size gets its
    // rows whole.
    fputs("\t\t       ", file);
    for (int k = f->first; k < f->first + f->n; k++) fprintf(file, "%3i ", k);
    fputs("\n", file);
    fputs("\t\t       ", file);
    for (int p = 0; p < f->n; p++) fprintf(file, "--- %d", p);
    fputs("\n", file);
    for (int k = f->first; k < f->first + f->n; k++) {
        fprintf(file, "\t\t %3i | ", k);
        for (int j = f->first; j < f->first + f->n; j++) {
            size_t entry = (size_t)(j - f->first) * (size_t)f->n + (size_t)(k - f->first);
            fprintf(file, "%3i ", f->next_hop ? f->next_hop[entry] : -1);
        }
        fputs("\n", file);
    }
}

void write_waypoint_lookup_tables()
{
    ReplacementFile replacement;
    FILE *file = open_replacement_file(make_project_path("waypoint_lookup_tables.txt"), &replacement);
    if (!file) return;
    fputs("Waypoint Lookup Tables\n\n", file);
    for (int t = 0; t < tilemap_count; t++) {
        const Tilemap *m = &tilemaps[t];
        int count = m->ai_node_families ? m->ai_node_family_count : 0;
        if (count == 1) fprintf(file, "Tilemap %i : %i Family...\n\n", t, count);
        else fprintf(file, "Tilemap %i : %i Families..\n\n", t, count);
        for (int fi = 0; fi < count; fi++) {
            fprintf(file, "\tFamily Number %i\n\n", fi);
            const AiNodeFamily *f = &m->ai_node_families[fi];
            if (f->next_hop) write_family_rows(file, f);
            fputs("\n", file);
        }
    }
    commit_replacement_file(&replacement);
}

// ---- Lookups

// The entry of node towards target in the node's family; -1 when either is
// not a node of the map or they are of different families.
static long long family_entry(int tilemap, int node, int target, const AiNodeFamily **family)
{
    Tilemap *m = map_at(tilemap);
    AiNode *n = node_at(tilemap, node);
    if (!n || !node_at(tilemap, target) || !m->ai_node_families) return -1;
    if (n->family < 0 || n->family >= m->ai_node_family_count) return -1;
    const AiNodeFamily *f = &m->ai_node_families[n->family];
    if (!f->next_hop || node < f->first || node >= f->first + f->n || target < f->first || target >= f->first + f->n)
        return -1;
    *family = f;
    return (long long)(target - f->first) * f->n + (node - f->first);
}

int get_ai_node_next_hop(int tilemap, int node, int target)
{
    const AiNodeFamily *f = nullptr;
    long long entry = family_entry(tilemap, node, target, &f);
    return entry < 0 ? -1 : f->next_hop[entry];
}

int get_ai_node_distance(int tilemap, int node, int target)
{
    const AiNodeFamily *f = nullptr;
    long long entry = family_entry(tilemap, node, target, &f);
    return entry < 0 ? -1 : f->distance[entry];
}

int find_nearest_ai_node_of_location(int tilemap, int node, int location)
{
    Tilemap *m = map_at(tilemap);
    AiNode *n = node_at(tilemap, node);
    if (!n || !m->ai_node_families || n->family < 0 || n->family >= m->ai_node_family_count) return -1;
    const AiNodeFamily *f = &m->ai_node_families[n->family];
    if (!f->next_hop) return -1;
    int nearest = -1, nearest_distance = 0;
    for (int k = f->first; k < f->first + f->n; k++) {
        if (m->ai_nodes[k].location != location) continue;
        int d = get_ai_node_distance(tilemap, node, k);
        if (nearest == -1 || d < nearest_distance) {
            nearest = k;
            nearest_distance = d;
        }
    }
    return nearest;
}
