#pragma once
// Reading a whole stream buffer in the stream buffer tests.

#include <istream>
#include <iterator>
#include <streambuf>
#include <string>

namespace TarvoTest {

// Everything from the buffer's position to its end, read through an istream.
inline std::string readAll(std::streambuf& buffer)
{
    std::istream in(&buffer);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace TarvoTest
