// The sample game's rock told apart in a picture read back from the screen
// (rows top to bottom, 3 bytes a pixel): it is brown, red over green over
// blue, where stars are blue-grey, the ship blue and white, the shots yellow.
#pragma once
#include <vector>

#include "render/screen.h"

inline bool is_rock(const std::vector<unsigned char> &rgb, int x, int y)
{
    const unsigned char *p = &rgb[(y * screen_width + x) * 3];
    return p[0] > p[1] && p[1] > p[2] && p[0] - p[2] > 40;
}
