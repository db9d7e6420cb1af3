// The prepare's reading of the project's source text files that no other
// step of it reads: each is read by the reader the game uses, so that a
// damaged one gives the game's message, and a message fails the prepare.
#pragma once

// Reads "project_settings.txt" and every file of the PATHS list (the word
// lists loaded), and leaves nothing of them loaded.
void read_prepared_text_files();
