// The map editor's block grouping mode: marks, links and groups of the
// editing layer's block group plane.
#pragma once

// 0 fast editing (whole groups), 1 precise edit (single links).
extern unsigned char group_precise_edit;
// A fast-editing drag is marking cells: its release connects them.
extern unsigned char group_fast_drag;
