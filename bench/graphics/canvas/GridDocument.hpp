#pragma once
// The page of the canvas frame benchmarks: a 1920 x 1080 document of 100
// vector groups of 100 rectangles of 16 x 8 on a grid of 19.2 x 10.8 units
// (10,000 page layers), in four materials.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <span>
#include <sstream>
#include <stdexcept>
#include <string>

namespace TarvoBench {

[[nodiscard]] inline TarvoCore::Data::Document gridDocument() {
    std::ostringstream text;
    text << R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><version>1.0.0</version><size>1920 1080</size><materialList>)";
    const char* colors[] = {"1 0 0 1", "0 1 0 1", "0 0 1 1", "1 1 0 0.5"};
    for (int m = 0; m < 4; ++m) {
        text << "<material id=\"A" << m + 1 << "\"><name>M</name><layerList><layer id=\"B" << m + 1
             << "\"><content xsi:type=\"Data.MaterialColorGenerator\"><color xsi:type=\"Data.Color\"><components>"
             << colors[m] << "</components></color><noiseType>Uniform</noiseType></content></layer></layerList></material>";
    }
    text << "</materialList><pageList><page id=\"C1\"><name>Page</name><layerList>";
    for (int g = 0; g < 100; ++g) {
        text << "<layer><name>G</name><content xsi:type=\"Data.PageVectorGroup\"><materialKey>A" << g % 4 + 1
             << "</materialKey></content><layerList>";
        for (int i = 0; i < 100; ++i) {
            const int n = g * 100 + i;
            text << "<layer><name>R</name><transform><scale><x>16</x><y>8</y><z>1</z></scale><translate><x>"
                 << 19.2 * (n % 100) << "</x><y>" << 10.8 * (n / 100)
                 << "</y></translate></transform><content xsi:type=\"Data.PageRectangleShape\"/></layer>";
        }
        text << "</layerList></layer>";
    }
    text << "</layerList></page></pageList></document></tarvo>";
    const std::string bytes = text.str();
    auto document = TarvoCore::Action::File::Tarvo::Unserialiser::Load<TarvoCore::Data::Document>(
        std::as_bytes(std::span(bytes.data(), bytes.size())));
    if (!document) {
        throw std::runtime_error(document.error());
    }
    return std::move(*document);
}

} // namespace TarvoBench
