// The project's text table: tagged text sources compiled into "cptf.txt".
#pragma once

void load_text_files();
void read_compiled_texts_packed();
void write_compiled_texts();
void free_text_table();
