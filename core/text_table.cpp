#include "core/text_table.h"

// The text table comes with its own work; until then it stays empty.
void load_text_files() {}
void read_compiled_texts_packed() {}
void write_compiled_texts() {}
void free_text_table() {}
