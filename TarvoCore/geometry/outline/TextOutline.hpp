// The outline of a text layer: the glyphs and underline bars of its text,
// laid out in its frame and merged into non-overlapping regions.
//
//   using namespace TarvoCore;
//   std::vector<Foundation::Path::Subpath> s =
//       Action::textOutline(content, {200.0, 80.0}, expressionSolver, textSolver);
//   // unit space: the frame (200 × 80 parent units) is the square (0, 0)–(1, 1)
//
// The text is laid out at its real size, the frame's width and height in
// parent units (their absolute values), in a y-down space whose origin is
// the frame's top-left corner:
// - the padding (left, top, right, bottom, evaluated in that order) insets
//   the frame; lines wrap at words within the padded width, and the height
//   is unbounded;
// - constant references in the text are replaced by the text solver before
//   the text is read as RTF or as plain UTF-8 text (other media types give
//   no text);
// - the text's used height h places it vertically: its top lies at
//   top + (height − top − bottom − h) · f, with f = 0 for top alignment,
//   0.5 for middle and 1 for bottom (0 for any other value), so text taller
//   than the box rises above it for middle and bottom alignment;
// - every shown glyph adds its outline; then every underline bar (one, two
//   for a double underline 2·t apart, one of height 2·t for a thick one)
//   adds a closed rectangle; strikethroughs add nothing;
// - all of it is merged under the non-zero fill rule, so overlapping glyphs
//   and bars crossing descenders become one region per connected area;
// - finally x is divided by the width and y by the height.
//
// Failure contract: never throws for any content (memory exhaustion aside).
// An empty list comes back for text that resolves to nothing or cannot be
// read, a media type other than RTF and plain UTF-8 text, a padded width
// that is not positive, a frame whose width or height is 0, and a frame,
// padding or vertical offset that is not finite. Unknown constants and bad
// equations in the padding evaluate to 0. No state is kept between calls;
// the solvers are used (and their caches changed) by one thread at a time.
#pragma once

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"
#include "TarvoCore/data/TextSolver.hpp"
#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <vector>

namespace TarvoCore::Action {

// The text's outline in the layer's unit square. `frameSize` is the layer's
// size in parent units (the scale of its transform; signs are ignored).
[[nodiscard]] std::vector<Foundation::Path::Subpath> textOutline(const Data::PageTextShape& content,
                                                                 Foundation::Math::double2 frameSize,
                                                                 ExpressionSolver& expressionSolver,
                                                                 TextSolver& textSolver);

// The vertical factor of an alignment: 0 top, 0.5 middle, 1 bottom, 0 for
// any value outside the enumeration.
[[nodiscard]] double verticalAlignmentFactor(Enum::PageTextVerticalAlignment alignment) noexcept;

} // namespace TarvoCore::Action
