/*
 * Holds the one explicit instantiation that the header's extern declaration relies on.
 */
#include "graphics/view/FakeViewController.hpp"

namespace TarvoCore::Graphics {

template class View::ViewController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;

} // namespace TarvoCore::Graphics
