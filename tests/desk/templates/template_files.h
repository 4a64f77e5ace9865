#pragma once
// Small template files for the tests: written into a temporary program directory in
// the layout format, with a chosen title, paper, favourite mark and background.

#include <QImage>
#include <string>

// The template file's bytes (GBK, CR LF): title (UTF-8), paper in centimetres, the
// favourite mark ("initialize" with BorderStyles 1), the background picture's encoded
// bytes ("" for none).
std::string TemplateText(const std::string& title, double paperWidth = 20, double paperLength = 10,
                         bool favourite = false, const std::string& backImage = "");

// Writes bytes to programDirectory + relative (UTF-8 path, "/" separators), creating
// its folder.
void WriteFile(const std::string& programDirectory, const std::string& relative, const std::string& bytes);

// A picture of the size, left half red and right half blue, as PNG bytes.
std::string PngPicture(int width, int height);
QImage TwoColourImage(int width, int height);
