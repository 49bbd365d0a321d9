#pragma once
// The answers and arguments of the interaction requests that the canvas
// events carry between the client and the modes: the transform, create and
// pen values, and the response records handed to the request callbacks.
//
//   Base::NavigationInfoResponse navigation;          // zero, zoom 1
//   Support::PenFeedbackResponse feedback{.code = 3, .value = {45.0, 0.0}};
//   Final::EyedropperResponse colour;                // opaque black in extended sRGB, key 0
//
// Plain records: default-constructed, each is the default answer of its
// request (every field zero, false or empty unless said otherwise here). The
// enumerations are stored as the client's 32-bit number; values without a
// name are kept as they are and read by the operation that takes them.

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Base {

// A point of the selection frame's unit box that transforms act about.
enum class TransformOrigin : std::uint32_t {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Right = 3,
    BottomRight = 4,
    Bottom = 5,
    BottomLeft = 6,
    Left = 7,
    Center = 8,
};

// The axis of a flip or a distribution: 0 along x, 1 along y.
enum class TransformDirection : std::uint32_t { Horizontal = 0, Vertical = 1 };

// A quarter turn: 0 by minus 90 degrees, 1 by plus 90 degrees.
enum class TransformRotation : std::uint32_t { Clockwise = 0, CounterClockwise = 1 };

// The side or centre selected layers are aligned to.
enum class TransformAlignment : std::uint32_t {
    Top = 0,
    Right = 1,
    Bottom = 2,
    Left = 3,
    HorizontalCenter = 4,
    VerticalCenter = 5,
    Center = 6,
};

// How a created shape joins the document and the selection.
enum class CreateShapeAs : std::uint32_t { NewGroup = 0, Add = 1, Subtract = 2, Exclude = 3 };

// The modification applied to a running creation: one step up or down, or
// the smallest or largest value of the parameter the create mode steps.
// Values above 3 change nothing.
enum class CreateModify : std::uint32_t { Increase = 0, Decrease = 1, Minimum = 2, Maximum = 3 };

// The key, scale and validity of the layer under a hover highlight.
struct HoverHighlightResponse {
    Foundation::Hash::Key key{};
    Foundation::Math::Vector::vec<double, 2> scale{};
    bool valid = false;
};

struct TransformScaleResponse {
    Foundation::Math::Vector::vec<double, 3> scale{};
    Foundation::Math::Vector::vec<double, 3> position{};
};

// The shear angle in degrees.
struct TransformShearResponse {
    double angle = 0.0;
};

// The rotation angle in degrees.
struct TransformRotateResponse {
    double angle = 0.0;
};

struct TransformTranslateResponse {
    std::int32_t hint = 0;
    Foundation::Math::Vector::vec<double, 3> position{};
    Foundation::Math::Vector::vec<double, 3> size{};
};

// The decomposed transform of the selection; the default is the identity:
// unit scale, no shear, angle 0 about (0, 0, -1), no translation or offset.
struct TransformParametersResponse {
    Foundation::Math::Vector::vec<double, 3> scale{1.0, 1.0, 1.0};
    Foundation::Math::Vector::vec<double, 2> shearXY{};
    Foundation::Math::Vector::vec<double, 2> shearXZ{};
    Foundation::Math::Vector::vec<double, 2> shearYZ{};
    Foundation::Math::Vector::vec<double, 3> rotationAxis{0.0, 0.0, -1.0};
    double rotationAngle = 0.0;
    Foundation::Math::Vector::vec<double, 3> translate{};
    Foundation::Math::Vector::vec<double, 3> originOffset{};
};

struct TransformBoundingBoxResponse {
    Foundation::Math::Vector::vec<double, 3> minimum{};
    Foundation::Math::Vector::vec<double, 3> maximum{};
};

// The view's navigation: the view's two corners mapped into the document,
// the view origin on whole view pixels, and the zoom in units of the
// display scale (1 = 100 %, also the default).
struct NavigationInfoResponse {
    Foundation::Math::Vector::vec<double, 3> visibleMin{};
    Foundation::Math::Vector::vec<double, 3> visibleMax{};
    Foundation::Math::Vector::vec<double, 3> origin{};
    double zoom = 1.0;
};

} // namespace TarvoCore::Graphics::Interaction::Base

namespace TarvoCore::Graphics::Interaction::Support {

enum class PenAction : std::uint32_t { Move = 0, Down = 1, Drag = 2, Up = 3 };

enum class PenMode : std::uint32_t { Freehand = 0, Tangent = 1, Extend = 2, Arc = 3 };

struct PenFlags {
    bool constrain = false;
    bool alternate = false;

    [[nodiscard]] friend constexpr bool operator==(const PenFlags&, const PenFlags&) noexcept = default;
};

static_assert(sizeof(PenFlags) == 2);

// The feedback of one pen step: a code and up to two numbers.
struct PenFeedbackResponse {
    std::int32_t code = 0;
    Foundation::Math::Vector::vec<double, 2> value{};
};

struct GradientSelectionResponse {
    std::uint32_t status = 0;
    std::vector<Foundation::Hash::Key> keys{};
};

// The dragged gradient's material layer after the step, when there is one.
struct GradientTranslateResponse {
    std::optional<Data::MaterialLayer> layer{};
};

} // namespace TarvoCore::Graphics::Interaction::Support

namespace TarvoCore::Graphics::Interaction::Final {

// How the pen's path joins the document.
enum class PenCreateShapeAs : std::uint32_t { NewGroup = 0, Add = 1, Subtract = 2, Exclude = 3 };

// The text being edited: its media type and bytes, its box in text space and
// the matrix from text space to view points (the identity by default).
struct EditTextResponse {
    Enum::MediaType mediaType = Enum::MediaType::None;
    Data::CDATA text{};
    Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 3>> frame{};
    Foundation::Math::Matrix::matrix<double, 4, 4> transform = Foundation::Math::Matrix::matrix<double, 4, 4>::identity();
};

// The colour under the eyedropper in its profile, and the material there.
// The default is the answer outside the eyedropper mode: opaque black in
// extended sRGB and no material.
struct EyedropperResponse {
    Foundation::Colorimetry::Profile profile = Foundation::Colorimetry::Profile::ExtendedSRGB();
    Foundation::Math::Vector::vec<double, 4> color{0.0, 0.0, 0.0, 1.0};
    std::string text{};
    Foundation::Hash::Key materialKey{};
};

} // namespace TarvoCore::Graphics::Interaction::Final
