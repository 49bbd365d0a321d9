#pragma once
// The view controller over the test stand-in for the document controller,
// instantiated once in FakeViewController.cpp, beside the interaction
// controllers of FakeControllers.hpp (which this test program compiles too).

#include "TarvoCore/graphics/view/ViewController.hpp"

#include "graphics/interaction/FakeControllers.hpp"

namespace TarvoCore::Graphics {

extern template class View::ViewController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;

} // namespace TarvoCore::Graphics
