// A whole binary file of the project folder read into memory, for the
// loaders that check a file completely before they keep any of it.
#pragma once

enum FileImageResult { FILE_IMAGE_READ, FILE_IMAGE_MISSING, FILE_IMAGE_FAILED };

// On FILE_IMAGE_READ, *bytes holds *size bytes (malloc'd; the caller frees
// it). FILE_IMAGE_FAILED means the file exists but could not be read whole.
FileImageResult read_project_file_image(const char *file_name, unsigned char **bytes, long *size);
