// Datatables: integer tables written as text sources, compiled into
// "DATATABLE.DAT" and read back by the run time.
#pragma once
#include <cstdint>

struct Datatable {
    int32_t values_per_row;  // -1 until "#SIZE"
    int32_t rows;            // "#DATA" lines counted by #LIST_INDEX_LIST
    int32_t label_count;     // label lines counted by #LIST_INDEX_LIST
    int32_t *label_rows;     // label_count entries
    int32_t *values;         // rows * values_per_row entries, row after row
};

extern Datatable *datatables;
extern int32_t datatable_count;

// Makes count fresh tables (values per row -1, no rows, labels or arrays),
// freeing any earlier ones. #LIST_INDEX_LIST calls it and then fills in each
// table's rows and label_count.
void create_datatables(int count);
// #INTERPRET_DATATABLES LIST: reads table i from word i of LIST.
void read_datatable_sources(int directive_line);
// Writes "DATATABLE.DAT" and frees the tables.
void write_datatable_file();
void free_datatable_records();

// Unpacks an image of "DATATABLE.DAT" into the tables, after checking that
// every count fits the size. On a bad image a message is shown, no table is
// kept and false is returned.
bool load_datatable_image(const unsigned char *bytes, long size);
