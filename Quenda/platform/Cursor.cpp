/*
 * Builds the arrow cursor on the first call and returns that object afterwards.
 */
#include "Quenda/platform/Cursor.hpp"

namespace Quenda::Platform {

const std::shared_ptr<Cursor>& Cursor::arrow() {
    static const std::shared_ptr<Cursor> cursor = std::make_shared<Cursor>(Image::make({16, 16}), Point{3, 2});
    return cursor;
}

} // namespace Quenda::Platform
