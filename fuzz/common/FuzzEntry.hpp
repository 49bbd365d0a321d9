#pragma once
// The entries a fuzz target defines, in the form libFuzzer made common:
// LLVMFuzzerTestOneInput always; LLVMFuzzerInitialize when the target has
// start-up work (loading fonts, building colour profiles) that the drivers
// should do once, before the first input, rather than in every execution.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
