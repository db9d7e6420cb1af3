// Test pictures are drawn by ImageMagick's convert. Starting it costs more
// than most tests, and a fixture asks for the same pictures in every test
// (each in a process of its own), so make_image draws a picture once per
// build folder and copies it from there afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>

// The path of ImageMagick's convert (or magick), or "" when neither is
// there; /usr/local/bin may hold something else of that name.
std::string image_magick();

// Runs "convert <arguments> <format>:<path>" the first time these arguments
// and format are asked for, and copies that picture to path every later
// time. A failure, saying why, when convert is missing or failed, or the
// copy could not be written.
::testing::AssertionResult make_image(const std::string &arguments, const std::string &format, const std::string &path);
