#pragma once
// A PNG written straight through libpng with its default filters and
// compression, for the codec tests: files our writer never makes (low bit
// depths, palettes, colour keys, lone gAMA or cHRM) and the reference image
// data of our own writer.

#include "ImageFileTestSupport.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <vector>

namespace ImageFileTest
{
    struct RawPNG
    {
        png_uint_32 width = 4;
        png_uint_32 height = 1;
        int bitDepth = 8;
        int colorType = PNG_COLOR_TYPE_GRAY;
        bool interlace = false;
        Bytes pixels; // packed rows
        std::vector<png_color> palette;
        Bytes alphas;               // palette tRNS
        bool greyKey = false;       // tRNS of grey 0
        double gamma = 0;           // gAMA when above 0
        bool chromaticities = false; // cHRM of BT.2020 primaries with D65
        bool sRGB = false;
        Bytes icc;
        bool nativeWords = false;    // 16-bit samples in the machine's order (libpng swaps them)
    };

    inline void sinkWrite(png_structp png, png_bytep data, std::size_t length)
    {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }

    inline Bytes writeRaw(const RawPNG& raw)
    {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) != 0)
        {
            png_destroy_write_struct(&png, &info);
            ADD_FAILURE() << "libpng refused the test file";
            return {};
        }
        png_set_write_fn(png, &out, sinkWrite, nullptr);
        png_set_IHDR(png, info, raw.width, raw.height, raw.bitDepth, raw.colorType,
                     raw.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        if (!raw.palette.empty())
            png_set_PLTE(png, info, raw.palette.data(), static_cast<int>(raw.palette.size()));
        if (!raw.alphas.empty())
            png_set_tRNS(png, info, raw.alphas.data(), static_cast<int>(raw.alphas.size()), nullptr);
        png_color_16 key{};
        if (raw.greyKey)
            png_set_tRNS(png, info, nullptr, 0, &key);
        if (raw.gamma > 0)
            png_set_gAMA(png, info, raw.gamma);
        if (raw.chromaticities)
            png_set_cHRM(png, info, 0.3127, 0.329, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046);
        if (raw.sRGB)
            png_set_sRGB(png, info, 0);
        if (!raw.icc.empty())
            png_set_iCCP(png, info, "test", 0, raw.icc.data(), static_cast<png_uint_32>(raw.icc.size()));
        png_write_info(png, info);
        if (raw.nativeWords && raw.bitDepth == 16)
            png_set_swap(png);
        const int passes = raw.interlace ? png_set_interlace_handling(png) : 1;
        const std::size_t rowBytes = raw.pixels.size() / raw.height;
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < raw.height; ++y)
                png_write_row(png, raw.pixels.data() + y * rowBytes);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }

} // namespace ImageFileTest
