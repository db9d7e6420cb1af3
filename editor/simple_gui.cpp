#include "editor/simple_gui.h"

// The Simple GUI comes with its own work; until then there are no buttons.
void delete_all_buttons() {}
