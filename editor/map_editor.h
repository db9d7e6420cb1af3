// The map editor shell and its modes.
#pragma once

unsigned char run_map_editor(unsigned char first_call, int tilemap);
