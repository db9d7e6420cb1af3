// The Simple GUI buttons.
#pragma once

void delete_all_buttons();
