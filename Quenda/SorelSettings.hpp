#pragma once

// Settings forms as frame calculations: a form of fixed width holding rows
// and dividers; each row a right-aligned label in a column of the form's
// label width and, beside it, the row's controls, each on its own line at
// the leading edge of a column that takes the rest of the form's width.
//
//   Quenda::SorelSettings form(120, 400, {
//       Quenda::SorelSettingsSection("Units:", {{60, 15}, 12}, {{{80, 22}, 15}}),
//       Quenda::SorelSettingsDivider(),
//   });
//   Quenda::SorelSettings::Layout l = form.layout();
//   l.rows[0].labelFrame;                 // x 16, width 112
//   l.rows[0].columnFrame;                // x 136, width 248
//   form.config()->setLabelWidth(150);    // notifies; the next layout follows
//
// Sizes are the children's measured sizes; baselines are their first text
// baselines from their top edge. Coordinates are the form's, y down. The
// form hands its `SorelSettingsConfig` to its rows through the environment;
// a row laid out without one stops through fatalError. Runs on the main
// thread.

#include "Quenda/Geometry.hpp"
#include "Quenda/ObservationRegistrar.hpp"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Quenda {

// The label-column width of a form; observed field "labelWidth", notified
// only when a write changes it.
class SorelSettingsConfig {
public:
    explicit SorelSettingsConfig(double labelWidth) : labelWidth_(labelWidth) {}

    [[nodiscard]] double labelWidth() const;
    void setLabelWidth(double width);
    [[nodiscard]] ObservationRegistrar& registrar() noexcept { return registrar_; }

private:
    double labelWidth_;
    ObservationRegistrar registrar_;
};

// A child view as layout sees it.
struct ChildView {
    Size size;
    double firstBaseline = 0;
};

// What a view finds in its environment.
struct SettingsEnvironment {
    std::shared_ptr<SorelSettingsConfig> config;
};

// Each child on its own row as wide as the column (the child, then a
// spacer), so at the row's leading edge; the rows stacked `spacing` apart
// from `origin`. Gives the children's frames.
struct FillEachChildLeading {
    [[nodiscard]] static std::vector<Rect> frames(std::vector<ChildView> const& children, Point origin,
                                                  double spacing);
};

class SorelSettingsSection {
public:
    static constexpr double spacing = 8;       // between the label and the controls
    static constexpr double controlSpacing = 4; // between the controls

    SorelSettingsSection(std::string label, ChildView labelView, std::vector<ChildView> content)
        : label_(std::move(label)), labelView_(labelView), content_(std::move(content)) {}

    struct Layout {
        Rect labelFrame;             // labelWidth − 8 wide
        Rect labelTextFrame;         // the label's text, at the frame's trailing edge
        Rect columnFrame;            // the controls' column
        std::vector<Rect> children;  // one line each, 4 apart
        double height = 0;
    };

    // The row at `origin`, `width` wide, with the configuration of the
    // environment.
    [[nodiscard]] Layout layout(SettingsEnvironment const& environment, Point origin, double width) const;
    [[nodiscard]] std::string const& label() const noexcept { return label_; }

private:
    std::string label_;
    ChildView labelView_;
    std::vector<ChildView> content_;
};

// A line with 8 points above it and 5 below.
struct SorelSettingsDivider {
    static constexpr double lineThickness = 1;
    static constexpr double topPadding = 8;
    static constexpr double bottomPadding = 5;
};

class SorelSettings {
public:
    static constexpr double rowSpacing = 8;
    static constexpr double horizontalPadding = 16;

    using Row = std::variant<SorelSettingsSection, SorelSettingsDivider>;

    // A new configuration with the label width goes into the rows' environment.
    SorelSettings(double labelWidth, double settingsWidth, std::vector<Row> content);

    struct RowLayout {
        bool isDivider = false;
        Rect frame;                  // the row's whole frame
        Rect labelFrame;             // sections only
        Rect labelTextFrame;
        Rect columnFrame;
        std::vector<Rect> children;
        Rect line;                   // dividers only
    };
    struct Layout {
        Size size;
        std::vector<RowLayout> rows;
    };

    [[nodiscard]] Layout layout() const;
    [[nodiscard]] std::shared_ptr<SorelSettingsConfig> const& config() const noexcept { return environment_.config; }
    [[nodiscard]] double settingsWidth() const noexcept { return settingsWidth_; }

private:
    std::vector<Row> content_;
    double settingsWidth_;
    SettingsEnvironment environment_;
};

} // namespace Quenda
