#pragma once
// Small picture files whose headers declare a huge size: a few hundred bytes that
// claim more pixels than any picture decoder of the programs accepts.

#include <string>
#include <vector>

namespace testing_support {

struct OversizedPicture {
    std::string name;   // format and declared size, for the test's messages
    std::string bytes;  // the encoded file
};

// A 16 x 16 picture encoded as format ("JPEG", "PNG" or "BMP"), its header then made to
// declare width x height (the pixel data stays that of the small picture).
std::string PictureDeclaring(const char* format, int width, int height);

// JPEG, PNG and BMP files declaring 20000 x 20000 and 65500 x 65500 pixels.
std::vector<OversizedPicture> OversizedPictures();

}  // namespace testing_support
