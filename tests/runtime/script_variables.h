// Slots the sample language file names COUNTER, TEMP_A ... and RESULT, for
// programs built line by line.
#pragma once

constexpr int COUNTER = 144, TEMP_A = 154, TEMP_B = 155, TEMP_C = 156, TEMP_D = 157, RESULT = 160;
