// The modal word-list picker with which the editors choose a word-list entry
// or a number.
#pragma once

#define PICKER_ROWS 45

extern int picker_list_scroll;
extern int picker_entry_scroll;
extern unsigned char picker_number_mode;

// list and entry are buffers of PARAMETER_NAME_SIZE (64) characters. Returns
// 1 while the picker is open and 0 in the step it closes; the buffers then
// hold the choice. A step in which the caller does not call it ends the
// session: the next call starts afresh.
unsigned char run_parameter_picker(int x, int y, char *list, char *entry, unsigned char locked);
// Ends an open session at once (its scrollbars go), as when its caller is
// left with Escape: the next call starts afresh.
void close_parameter_picker();
