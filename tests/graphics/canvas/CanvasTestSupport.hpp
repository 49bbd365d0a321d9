#pragma once
// Shared by the tests of the canvas controller: a document read from
// document text, and the text of a small page of grey shapes.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace TarvoTest::Graphics {

// Throws the reader's message when the text does not read.
[[nodiscard]] inline TarvoCore::Data::Document documentFromText(const std::string& text)
{
    auto document = TarvoCore::Action::File::Tarvo::Unserialiser::Load<TarvoCore::Data::Document>(
        std::as_bytes(std::span(text.data(), text.size())));
    if (!document) {
        throw std::runtime_error(document.error());
    }
    return std::move(*document);
}

// A page of `side` x `side` holding one vector group "Group" (C2) of a
// grey material (A1) whose layers are `layers`, the group's layer list.
[[nodiscard]] inline std::string greyGroupDocument(std::string_view layers, int side = 64)
{
    std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>)";
    text += std::to_string(side) + " " + std::to_string(side);
    text += R"(</size>
    <materialList>
      <material id="A1"><name>Grey</name><layerList><layer id="A2">
        <content xsi:type="Data.MaterialColorGenerator">
          <color xsi:type="Data.Color"><components>0.5 0.5 0.5 1</components></color>
          <noiseType>Uniform</noiseType>
        </content>
      </layer></layerList></material>
    </materialList>
    <pageList>
      <page id="C1"><name>Page</name><layerList>
        <layer id="C2"><name>Group</name>
          <content xsi:type="Data.PageVectorGroup"><materialKey>A1</materialKey></content>
          <layerList>
)";
    text += layers;
    text += R"(          </layerList>
        </layer>
      </layerList></page>
    </pageList>
  </document>
</tarvo>
)";
    return text;
}

} // namespace TarvoTest::Graphics
