#include "runtime/datatables.h"

#include <cstdlib>

#include "compiler/datatables.h"
#include "core/log.h"
#include "runtime/file_image.h"

// The tables the compiler wrote, read back into the same records. The file
// is checked whole before any table is kept (load_datatable_image), so a
// damaged one leaves no tables rather than wrong ones.
void read_datatables()
{
    free_datatable_records();
    unsigned char *bytes = nullptr;
    long size = 0;
    FileImageResult result = read_project_file_image("DATATABLE.DAT", &bytes, &size);
    if (result == FILE_IMAGE_MISSING) return;
    if (result == FILE_IMAGE_FAILED) {
        show_error_message("'DATATABLE.DAT' cannot be read. No datatable is loaded.");
        return;
    }
    load_datatable_image(bytes, size);
    free(bytes);
}

void free_datatables() { free_datatable_records(); }

// Every lookup tests the lower bounds too: a negative number from a script
// must not read before the tables.
static const Datatable *find_datatable(int table)
{
    if (datatables == nullptr || table < 0 || table >= datatable_count) return nullptr;
    return &datatables[table];
}

int get_datatable_rows(int table)
{
    const Datatable *t = find_datatable(table);
    return t ? t->rows : -1;
}

int get_datatable_width(int table)
{
    const Datatable *t = find_datatable(table);
    return t ? t->values_per_row : -1;
}

int get_datatable_value(int table, int row, int column)
{
    const Datatable *t = find_datatable(table);
    if (!t || t->values == nullptr || row < 0 || row >= t->rows || column < 0 || column >= t->values_per_row) return -1;
    return t->values[column + (long)row * t->values_per_row];
}

int get_datatable_label_row(int table, int label)
{
    const Datatable *t = find_datatable(table);
    if (!t || t->label_rows == nullptr || label < 0 || label >= t->label_count) return -1;
    return t->label_rows[label];
}
