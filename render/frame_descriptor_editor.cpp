// A tool for marking the frames of an [ARB] sheet by hand and writing its
// frame descriptor file. Rectangles snap to an 8-pixel grid; the handle
// snaps to the rectangle's start, middle or last pixel on each axis.
#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

#define DESCRIPTOR_EDITOR_FRAME_LIMIT 4096

namespace {

// x and y are sheet pixels, since the sheet is drawn at 0, 0; the handle is relative to the
// rectangle's top left corner.
struct MarkedFrame {
    int x, y, width, height, handle_x, handle_y;
};

// A left press starts the drag, its release moves on to the handle, and the next left press ends
// the round.
enum EditorStage { STAGE_IDLE, STAGE_DRAGGING, STAGE_HANDLE };

// The nearest of three candidates to a value; a tie goes to the later one.
int pick_nearest_of_three(int value, int a, int b, int c)
{
    int best = a;
    // With 12 against 8, 16 and 23, the first two are both 4 away, so <= moves the choice to 16.
    if (std::abs(b - value) <= std::abs(best - value)) best = b;
    if (std::abs(c - value) <= std::abs(best - value)) best = c;
    return best;
}

void write_descriptor(const char *path, const MarkedFrame *frames, int count)
{
    ReplacementFile replacement;
    FILE *file = open_replacement_file(path, &replacement);
    if (file) {
        std::fprintf(file, "%i\n", count);
        for (int i = 0; i < count; i++) {
            const MarkedFrame &f = frames[i];
            std::fprintf(file, "%i,%i,%i,%i,%i,%i \t// %3i = \n", f.x, f.y, f.width, f.height, f.handle_x, f.handle_y,
                         i);
        }
        // A failed open and a failed commit both fall through to the message.
        if (commit_replacement_file(&replacement)) return;
    }
    show_error_message("Cannot save descriptor file!!!");
}

}  // namespace

// Starts with an empty table and loops until Escape, which always writes: the file then holds just
// this session's marks, or a count of 0 if there are none.
void edit_frame_descriptor(int set, const char *path)
{
    MarkedFrame *frames = (MarkedFrame *)std::calloc(DESCRIPTOR_EDITOR_FRAME_LIMIT, sizeof(MarkedFrame));
    int count = 0;
    EditorStage stage = STAGE_IDLE;
    int start_x = 0, start_y = 0, end_x = 0, end_y = 0, handle_x = 0, handle_y = 0;
    for (;;) {
        clear_screen();
        update_input();
        if (is_key_pressed(KEYCODE_ESCAPE)) break;
        // Integer division drops the remainder, so 29 becomes 24.
        int mx = get_mouse_x() / 8 * 8, my = get_mouse_y() / 8 * 8;
        draw_sprite_set_image(set, 0, 0);
        for (int i = 0; i < count; i++)
            fill_rect_sized(frames[i].x, frames[i].y, frames[i].width, frames[i].height, 0, 0, 0);

        if (stage == STAGE_IDLE) {
            if (is_mouse_button_pressed(0)) {
                stage = STAGE_DRAGGING;
                start_x = end_x = mx;
                start_y = end_y = my;
            } else if (is_mouse_button_pressed(1) && count > 0) {
                // The last mark is undone by lowering count; the next frame stored reuses its
                // slot.
                count--;
            }
        } else if (stage == STAGE_DRAGGING) {
            end_x = mx;
            end_y = my;
            if (!is_mouse_button_held(0)) stage = STAGE_HANDLE;
        } else {
            // A drag may run in any direction, so the corners are sorted first. x1 and y1 are
            // exclusive: dragging from 8 to 24 covers pixels 8 to 23, and the handle candidates
            // are 8, 16 and 23, stored as 0, 8 or 15.
            int x0 = start_x < end_x ? start_x : end_x, x1 = start_x < end_x ? end_x : start_x;
            int y0 = start_y < end_y ? start_y : end_y, y1 = start_y < end_y ? end_y : start_y;
            handle_x = pick_nearest_of_three(get_mouse_x(), x0, (x0 + x1) / 2, x1 - 1);
            handle_y = pick_nearest_of_three(get_mouse_y(), y0, (y0 + y1) / 2, y1 - 1);
            draw_vline(handle_x, y0, y1 - 1, 255, 255, 255);
            draw_hline(x0, handle_y, x1 - 1, 255, 255, 255);
            if (is_mouse_button_pressed(0)) {
                // An empty rectangle is no frame; a full table takes no more.
                if (x1 > x0 && y1 > y0 && count < DESCRIPTOR_EDITOR_FRAME_LIMIT)
                    frames[count++] = MarkedFrame{x0, y0, x1 - x0, y1 - y0, handle_x - x0, handle_y - y0};
                // The round ends even when nothing was stored, so a plain click without a drag is
                // dropped here.
                stage = STAGE_IDLE;
            }
        }
        if (stage == STAGE_DRAGGING) draw_rect(start_x, start_y, end_x, end_y, 255, 255, 255);
        else if (stage == STAGE_HANDLE) draw_rect(start_x, start_y, end_x, end_y, 128, 128, 128);

        draw_hline(mx, my, mx + 16, 255, 255, 255);
        draw_vline(mx, my, my + 16, 255, 255, 255);
        draw_line(mx, my, mx + 32, my + 32, 255, 255, 255);
        flip_screen();
    }
    write_descriptor(path, frames, count);
    std::free(frames);
    update_input();
    logic_ticks = 0;
}
