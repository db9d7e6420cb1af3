// The map editor's vertex colour mode: colour, opacity and size sliders,
// two rows of choices and the room guide and layer spinners. It changes no
// data of the map.
#pragma once

extern float vertex_red, vertex_green, vertex_blue, vertex_opacity;  // 0 to 1
extern int vertex_size;                                              // 0 to 160
extern int vertex_slider;                                            // chosen by the last press in the slider area
extern int vertex_choice_a;                                          // in the row of frames 105 and 106
extern int vertex_choice_b;                                          // in the row of frames 107 to 109

enum VertexSlider {
    VERTEX_SLIDER_RED = 0,
    VERTEX_SLIDER_GREEN = 1,
    VERTEX_SLIDER_BLUE = 2,
    VERTEX_SLIDER_OPACITY = 3,
    VERTEX_SLIDER_SIZE = 4
};
#define VERTEX_SIZE_LIMIT 160
