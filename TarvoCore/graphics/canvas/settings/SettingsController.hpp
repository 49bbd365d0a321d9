#pragma once
// The per-canvas store of values that the interaction modes, the snapping
// controller and the document controller read while they work: heads-up
// display metrics, transform angle steps, the navigation state, what new
// layers are named and coloured, and the snapping radius.
//
//   auto settings = std::make_shared<Graphics::Settings::SettingsController>();
//   double handle = settings->selectionHandleSize.length * settings->selectionHandleSize.factor;
//   Data::Color fill = settings->create.pickMaterialColor();      // orange first
//   settings->create.createNames.at(Settings::CreateName::Star);  // "Star"
//   settings->setSnappingRadius(1.0);                             // stored as 3
//
// Fields are written directly by the canvas controller's requests and by the
// controllers; the setters below exist for the values whose requests clamp.
// Read and written only on the canvas's task queue; no lock.
//
// Failure contract: nothing here fails except for exhausted memory; a lookup
// of a kind missing from `createNames` (which the setters never remove)
// throws std::out_of_range.

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Settings {

// A length in view points and the factor that turns it into pixels; the
// on-screen length is length × factor.
struct HudMetric {
    double length = 0.0;
    double factor = 1.0;

    [[nodiscard]] constexpr double value() const noexcept { return length * factor; }
    [[nodiscard]] friend constexpr bool operator==(const HudMetric&, const HudMetric&) noexcept = default;
};

// The kinds of layer that the canvas creates, keys of the layer names.
enum class CreateName : std::uint32_t {
    Material = 0,
    Color = 1,
    Rectangle = 2,
    Superellipse = 3,
    Polygon = 4,
    Star = 5,
    Text = 6,
    Path = 7,
    LineGuide = 8,
    HorizontalGuide = 9,
    VerticalGuide = 10,
    RectangleGuide = 11,
    GridGuide = 12,
    Image = 13,
    Component = 14,
};

// What a rectangle, polygon or star creation begins with. Stored as given;
// the creation modes clamp the radius to 0 .. 128 and the counts to 3 .. 12.
struct CreateShapeDefaults {
    double rectangleCornerRadius = 0.0;
    std::int32_t polygonPoints = 5;
    std::int32_t starPoints = 5;

    [[nodiscard]] friend constexpr bool operator==(const CreateShapeDefaults&, const CreateShapeDefaults&) noexcept =
        default;
};

class SettingsController {
public:
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;

    // The fields new layers are made from.
    struct Create {
        using NameMap = std::map<CreateName, std::string>;

        // The default name of every kind, filled when the library loads.
        static const NameMap defaultNames;
        // Tidying when the pen finishes a path: every flag on.
        static constexpr Data::GeometryTidyOptions pathTidyOptions{true, true, true, true};

        HudMetric penRadius{10.0, 1.0};
        std::vector<Data::Color> defaultMaterialColors = defaultColors();
        std::string defaultColorFormat{};
        std::vector<Data::CDATA> defaultAttributedStrings = defaultTexts();
        NameMap createNames = defaultNames;
        CreateShapeDefaults createShapeDefaults{};

        // The colour for a new shape layer: the list rotated by one (the first
        // entry moves to the end when there are two or more), then a copy of
        // its first entry; (0, 0.5, 1, 1) when the list is empty. Successive
        // picks cycle from the second entry on.
        [[nodiscard]] Data::Color pickMaterialColor();
        // The text for a new text layer, picked like the colours; one
        // character (U+1F408) in Verdana at 80 pt when the list is empty.
        [[nodiscard]] Data::CDATA pickAttributedString();

        // The twelve colours of the wheel, from red, in the extended linear
        // sRGB profile, and the four texts "Text 1" to "Text 4".
        [[nodiscard]] static std::vector<Data::Color> defaultColors();
        [[nodiscard]] static std::vector<Data::CDATA> defaultTexts();
    };

    struct EditTool {
        // Tidying after every edit-tool operation: off, off, on, on.
        static constexpr Data::GeometryTidyOptions pathTidyOptions{false, false, true, true};
    };

    SettingsController() = default;
    SettingsController(const SettingsController&) = delete;
    SettingsController& operator=(const SettingsController&) = delete;

    HudMetric selectionHandleSize{20.0, 1.0};
    HudMetric selectionAnchorSize{9.0, 1.0};
    HudMetric selectionStrokeTolerance{3.0, 1.0};
    double transformRotateAngleStep = std::numbers::pi / 12.0;
    double transformShearAngleStep = std::numbers::pi / 36.0;
    Vector3 viewOriginMin{{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::lowest()}};
    Vector3 viewOriginMax{
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}};
    Vector3 viewOrigin{{0.0, 0.0, 0.0}};
    Vector3 viewZoom{{1.0, 1.0, 1.0}};
    // A zoom equal to it is 100 %.
    double displayScale = 1.0;
    HudMetric fitMargin{32.0, 1.0};
    Create create{};
    HudMetric pathPointSearchRadius{10.0, 1.0};
    HudMetric pathSegmentSearchRadius{10.0, 1.0};
    HudMetric pathHoverRadius{9.0, 1.0};
    HudMetric dividerHitTolerance{8.0, 1.0};
    // In view points; the snapping controller turns it into document units.
    double snappingRadius = 4.0;
    double snappingRadiusFactor = 1.0;
    double snappingIndicatorVelocityLimit = 250.0;

    // Stores max(3, radius); NaN stores 3.
    void setSnappingRadius(double radius) noexcept;
    // Stores max(0, limit); NaN stores 0.
    void setSnappingIndicatorVelocityLimit(double limit) noexcept;

    // The heads-up display scale changed: every metric's factor becomes the
    // scale, and the display scale the scale when it is above 0, else 1.
    void applyHudScale(double scale) noexcept;
};

} // namespace TarvoCore::Graphics::Settings
