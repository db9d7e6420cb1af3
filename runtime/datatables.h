// Datatables at run time, read from "DATATABLE.DAT". Read-only for scripts:
// a table, row or column outside the tables answers -1.
#pragma once

void read_datatables();
void free_datatables();

// Rows of the table, or -1.
int get_datatable_rows(int table);
// Values per row, or -1.
int get_datatable_width(int table);
int get_datatable_value(int table, int row, int column);
// The row of the table's label, or -1.
int get_datatable_label_row(int table, int label);
