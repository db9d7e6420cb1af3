#include "runtime/datatables.h"

#include <cstdlib>

#include "compiler/datatables.h"
#include "core/log.h"
#include "runtime/file_image.h"

// The tables the compiler wrote, read back into the same records. The file
// is checked whole before any table is kept (load_datatable_image), so a
// damaged one leaves no tables rather than wrong ones. The lookups of the
// script commands come with their own work.
void read_datatables() {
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
