// Settings of the GL driver that the run makes before the platform starts.
#pragma once

// Call before any thread starts and before the first GL screen is made.
void prepare_gl_driver_settings();
