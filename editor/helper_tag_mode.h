// The map editor's helper tag mode: tags and their vectors on the editing
// layer.
#pragma once

// The tag, 1 to 14, that a click sets.
extern int current_helper_tag;
// A vector drag is in progress, from the press to the release.
extern unsigned char helper_tag_drag;
