// The tokenised script file "scriptfile.tsl": the whole program as signed
// 32-bit little-endian integers (header N, S, L, A; script starts; argument
// counts; triples).
#pragma once

// Writes the assembled program to "scriptfile.tsl" in the project folder and
// then frees it.
void write_script_file();
