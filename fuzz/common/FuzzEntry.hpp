#pragma once
// The entry every fuzz target defines, in the form libFuzzer made common.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
