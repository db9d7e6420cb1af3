// The tileset editor and its modes.
#pragma once

unsigned char run_tileset_editor(unsigned char first_call, int tileset);
