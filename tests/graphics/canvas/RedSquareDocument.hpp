#pragma once
// Shared by the tests that draw a document: 8 x 8, a 4 x 4 opaque red
// rectangle at (2, 2) in a vector group of material A1, on a clear page.

namespace TarvoTest::Graphics {

inline constexpr const char* kRedSquareDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>8 8</size>
    <materialList>
      <material id="A1"><name>Red</name><layerList><layer id="A2">
        <content xsi:type="Data.MaterialColorGenerator">
          <color xsi:type="Data.Color"><components>1 0 0 1</components></color>
          <noiseType>Uniform</noiseType>
        </content>
      </layer></layerList></material>
    </materialList>
    <pageList>
      <page id="C1"><name>Page</name>
        <layerList>
          <layer id="C2"><name>Red</name>
            <content xsi:type="Data.PageVectorGroup"><materialKey>A1</materialKey></content>
            <layerList><layer id="C3"><name>Red Shape</name>
              <transform><scale><x>4</x><y>4</y><z>1</z></scale><translate><x>2</x><y>2</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer></layerList>
          </layer>
        </layerList>
      </page>
    </pageList>
  </document>
</tarvo>
)";

} // namespace TarvoTest::Graphics
