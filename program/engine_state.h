// The state of the whole engine, layer by layer.
#pragma once

// Every folder's reset, from the top layer down (each layer lets go of what
// it holds before the stores below it are freed), then the program's own
// globals: the engine as the program starts it. The screen, the installed
// devices and the sound output stay as they are.
void reset_engine_state();
