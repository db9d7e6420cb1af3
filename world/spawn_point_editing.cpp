// What the spawn point editor does with the points: selecting them with
// the rubber band and by family, dragging them, finding them under the
// pointer and pasting copies.
#include <cstdlib>

#include "core/maths.h"
#include "world/spawn_points.h"
#include "world/tilemaps.h"

// Marks, moves, hit-tests and copies the spawn points of one map, passing over maps and indexes
// that do not exist. The selection field ties the steps together: the rubber band only leaves
// pending marks, a commit settles them, and family selection, dragging, handle picking and pasting
// start from settled points alone. A drag needs its origins stored before the first move, since
// each move is computed from them. Family selection follows the derived indexes, so the family
// must have been linked beforehand, while pasting rewrites uids and links again at its end.
static SpawnPoint *point_at(int map, int point)
{
    Tilemap *m = get_tilemap(map);
    return (m && point >= 0 && point < m->spawn_point_count) ? &m->spawn_points[point] : nullptr;
}

// A length in screen pixels turned into map pixels at the zoom, truncated.
static int map_pixels(float screen_pixels, float zoom)
{
    // Written as a negated test so that a NaN zoom is caught along with zero and negative ones;
    // the length then passes through unscaled.
    if (!(zoom > 0.0f)) return (int)screen_pixels;
    float v = screen_pixels / zoom;
    // At zoom 2 a 16 pixel length becomes 8 map pixels, at 0.5 it becomes 32. A tiny zoom could
    // give a quotient no int can hold, and converting that is undefined, hence the cap.
    return v > 1e9f ? 1000000000 : (int)v;
}

void select_spawn_point(int map, int point)
{
    SpawnPoint *p = point_at(map, point);
    if (p) p->selection = SPAWN_POINT_SELECTED;
}

void clear_spawn_point_selection(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    for (int p = 0; p < m->spawn_point_count; p++) m->spawn_points[p].selection = SPAWN_POINT_NOT_SELECTED;
}

// Mode 0 replaces the selection, 1 adds to it and 2 takes from it. Points touched get only a
// pending mark, which commit_spawn_point_selection must settle before the other operations count
// it.
void select_spawn_points_in_rect(int map, int x1, int y1, int x2, int y2, float zoom, int mode, int band_age)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    for (int p = 0; p < m->spawn_point_count; p++) {
        int &state = m->spawn_points[p].selection;
        // Marks left by the previous call are undone first, so a point the band no longer covers
        // returns to its settled state. Without this a band that shrinks would keep all it ever
        // touched.
        if (mode == 0) state = SPAWN_POINT_NOT_SELECTED;
        else if (state == SPAWN_POINT_PENDING_DESELECTION) state = SPAWN_POINT_SELECTED;
        else if (state == SPAWN_POINT_PENDING_SELECTION) state = SPAWN_POINT_NOT_SELECTED;
    }
    int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    int r = map_pixels(16.0f, zoom);
    for (int p = 0; p < m->spawn_point_count; p++) {
        SpawnPoint &point = m->spawn_points[p];
        if (!boxes_overlap(point.x - r, point.y - r, point.x + r, point.y + r, left, top, right, bottom)) continue;
        bool changed = false;
        if ((mode == 0 || mode == 1) && point.selection == SPAWN_POINT_NOT_SELECTED) {
            point.selection = SPAWN_POINT_PENDING_SELECTION;
            changed = true;
        } else if (mode == 2 && point.selection == SPAWN_POINT_SELECTED) {
            point.selection = SPAWN_POINT_PENDING_DESELECTION;
            changed = true;
        }
        // A click (a band younger than five frames) takes one point only.
        if (changed && band_age < 5) break;
    }
}

// Gives -1 when nothing is selected, the index when exactly one point is, and -2 for several: with
// points 3 and 5 selected, selected goes from -1 to 3 to -2 and stays there.
int commit_spawn_point_selection(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return -1;
    int selected = -1;
    for (int p = 0; p < m->spawn_point_count; p++) {
        int &state = m->spawn_points[p].selection;
        if (state == SPAWN_POINT_PENDING_DESELECTION) state = SPAWN_POINT_NOT_SELECTED;
        if (state == SPAWN_POINT_PENDING_SELECTION) state = SPAWN_POINT_SELECTED;
        if (state == SPAWN_POINT_SELECTED) selected = selected == -1 ? p : -2;
    }
    return selected;
}

// Pending marks count as not selected, and the range test lets callers pass a relation of -1
// directly.
static bool is_selected(const Tilemap *m, int point)
{
    return point >= 0 && point < m->spawn_point_count && m->spawn_points[point].selection == SPAWN_POINT_SELECTED;
}

// True only when the call changed something, which is what tells select_spawn_point_families to
// make another pass.
static bool select_if_exists(Tilemap *m, int point)
{
    if (point < 0 || point >= m->spawn_point_count || is_selected(m, point)) return false;
    m->spawn_points[point].selection = SPAWN_POINT_SELECTED;
    return true;
}

void select_spawn_point_families(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    bool changed = true;
    // Passes repeat until one changes nothing, because a point reached late may have relatives
    // earlier in the array. Points are only ever added here, so the loop must end.
    while (changed) {
        changed = false;
        for (int p = 0; p < m->spawn_point_count; p++) {
            SpawnPoint &point = m->spawn_points[p];
            int relatives[4] = {point.parent, point.child, point.next_sibling, point.prev_sibling};
            if (is_selected(m, p)) {
                for (int r : relatives) changed |= select_if_exists(m, r);
            } else {
                // The link is also tried from the unselected side, as a parent's child index holds
                // just one of its children; the others are reached through their own parent index.
                for (int r : relatives)
                    if (is_selected(m, r)) {
                        point.selection = SPAWN_POINT_SELECTED;
                        changed = true;
                        break;
                    }
            }
        }
    }
}

void store_spawn_point_drag_origins(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    for (int p = 0; p < m->spawn_point_count; p++)
        if (is_selected(m, p)) {
            m->spawn_points[p].drag_x = m->spawn_points[p].x;
            m->spawn_points[p].drag_y = m->spawn_points[p].y;
        }
}

// dx and dy are the whole distance since the drag began, not since the last call, so snapping
// errors do not add up.
void move_selected_spawn_points(int map, int dx, int dy, int reference, int grid, bool snap)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    int back_x = 0, back_y = 0;
    // A grid of no pixels does not snap.
    SpawnPoint *ref = point_at(map, reference);
    // The remainder is taken from the reference alone and subtracted from every point, which keeps
    // their spacing. With grid 16, origin 20 and dx 5, 25 % 16 is 9, so the reference lands on 16.
    // A negative position snaps towards zero, as the remainder takes its sign.
    if (snap && grid > 0 && ref) {
        back_x = (int)(((int64_t)dx + ref->drag_x) % grid);
        back_y = (int)(((int64_t)dy + ref->drag_y) % grid);
    }
    for (int p = 0; p < m->spawn_point_count; p++) {
        if (!is_selected(m, p)) continue;
        SpawnPoint &point = m->spawn_points[p];
        point.x = point.drag_x + dx - back_x;
        point.y = point.drag_y + dy - back_y;
    }
}

// Kind 2 is the arm below the point, 1 the arm to its right and 0 its body. The lowest index hit
// wins, and the outputs are left untouched when nothing is hit.
bool find_spawn_point_handle_at(int map, int x, int y, float zoom, int *kind, int *point)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return false;
    int f = map_pixels(16.0f, zoom), h = map_pixels(8.0f, zoom), l = map_pixels(48.0f, zoom);
    for (int p = 0; p < m->spawn_point_count; p++) {
        if (!is_selected(m, p)) continue;
        int px = m->spawn_points[p].x, py = m->spawn_points[p].y;
        int found = -1;
        if (point_in_box(px - h, py + f, px + h, py + l, x, y)) found = 2;
        else if (point_in_box(px + f, py - h, px + l, py + h, x, y)) found = 1;
        else if (point_in_box(px - f, py - f, px + f, py + f, x, y)) found = 0;
        if (found >= 0) {
            *kind = found;
            *point = p;
            return true;
        }
    }
    return false;
}

int find_nearest_spawn_point(int map, int x, int y, int except)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return -1;
    int best = -1, best_distance = 0;
    for (int p = 0; p < m->spawn_point_count; p++) {
        if (p == except) continue;
        int d = distance_int(x, y, m->spawn_points[p].x, m->spawn_points[p].y);
        // The strict comparison gives a tie to the lower index.
        if (best == -1 || d < best_distance) {
            best = p;
            best_distance = d;
        }
    }
    return best;
}

int paste_spawn_points(int map, int x, int y, int tile_size)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return -1;
    struct Noted {
        int uid, index, next_sibling_uid, parent_uid, copy;
    };
    int count = 0;
    for (int p = 0; p < m->spawn_point_count; p++) count += is_selected(m, p);
    if (count == 0) return commit_spawn_point_selection(map);
    // The originals are noted before any copy is made, since duplicating appends to the array and
    // may move it; indexes and uids stay valid where pointers would not.
    Noted *noted = (Noted *)malloc((size_t)count * sizeof(Noted));
    if (!noted) return commit_spawn_point_selection(map);
    int n = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int p = 0; p < m->spawn_point_count; p++) {
        if (!is_selected(m, p)) continue;
        const SpawnPoint &point = m->spawn_points[p];
        noted[n] = {point.uid, p, point.next_sibling_uid, point.parent_uid, -1};
        if (n == 0 || point.x < x0) x0 = point.x;
        if (n == 0 || point.x > x1) x1 = point.x;
        if (n == 0 || point.y < y0) y0 = point.y;
        if (n == 0 || point.y > y1) y1 = point.y;
        n++;
    }
    // Centres the box around the originals on the target: for points from 10 to 30 and x 100 the
    // shift is 100 - 10 - 10 = 80, putting the copies at 90 to 110.
    int shift_x = x - x0 - (x1 - x0) / 2, shift_y = y - y0 - (y1 - y0) / 2;
    for (int k = 0; k < n; k++) {
        noted[k].copy = duplicate_spawn_point(map, noted[k].index, 0, tile_size);
        SpawnPoint *copy = point_at(map, noted[k].copy);
        if (!copy) continue;
        copy->x += shift_x;
        copy->y += shift_y;
    }
    // Relations among the copied points are carried over to the copies;
    // those to points left behind are not.
    for (int k = 0; k < n; k++) {
        SpawnPoint *copy = point_at(map, noted[k].copy);
        if (!copy) continue;
        for (int o = 0; o < n; o++) {
            SpawnPoint *other = point_at(map, noted[o].copy);
            if (o == k || !other) continue;
            // If originals 4 and 7 became copies 20 and 21 and 7 had parent 4, then 21 gets parent
            // 20.
            if (noted[k].parent_uid != -1 && noted[k].parent_uid == noted[o].uid) copy->parent_uid = other->uid;
            if (noted[k].next_sibling_uid != -1 && noted[k].next_sibling_uid == noted[o].uid)
                copy->next_sibling_uid = other->uid;
        }
    }
    // The selection passes from the originals to the copies, so a following drag moves what was
    // pasted.
    clear_spawn_point_selection(map);
    for (int k = 0; k < n; k++) {
        if (noted[k].copy < 0) continue;
        select_spawn_point(map, noted[k].copy);
        repair_spawn_point_links(map, noted[k].copy);
        resolve_spawn_point_names(map, noted[k].copy);
    }
    free(noted);
    int result = commit_spawn_point_selection(map);
    link_spawn_point_family(map);
    return result;
}
