#include "runtime/text_entities.h"

// No text block is ever created yet, so there is nothing to free.
void free_text_block(int entity) { (void)entity; }
