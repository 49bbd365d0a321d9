// Image bytes in JSON: the byte count, the pixel size of a header, the
// bytes in Base64 only when asked for.

#include "TarvoCLI/json/ImageDataJSON.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace TarvoCLI::JSON;

std::string text(const std::vector<unsigned char>& bytes, bool includeBytes) {
    return imageDataJSON(std::as_bytes(std::span(bytes)), includeBytes).text(false);
}

TEST(ImageDataJSON, CountsSizesAndSendsTheBytesWhenAsked) {
    // A PNG signature and header of 16 by 8 pixels, nothing more.
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D',
                                            'R', 0, 0, 0, 16, 0, 0, 0, 8, 8, 6, 0, 0, 0};
    EXPECT_EQ(text(png, false), R"({"byteCount":29,"pixelSize":{"width":16,"height":8}})");
    EXPECT_EQ(text({'M', 'a', 'n'}, true), R"({"byteCount":3,"base64":"TWFu"})");
    EXPECT_EQ(text({}, true), R"({"byteCount":0,"base64":""})");
    EXPECT_EQ(text({}, false), R"({"byteCount":0})");
    EXPECT_EQ(text({0x89, 'P', 'N', 'G'}, false), R"({"byteCount":4})");
}

} // namespace
