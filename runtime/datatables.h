// Datatables at run time, read from "DATATABLE.DAT".
#pragma once

void read_datatables();
void free_datatables();
