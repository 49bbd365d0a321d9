/*
 * Computes the frames of a settings form from top to bottom. The form owns a config holding the
 * label width and passes it to each section through the environment, so the columns of all
 * sections start at the same x. A section aligns its label with its first control and reports its
 * height, which the form uses to place the next row.
 */
#include "Quenda/SorelSettings.hpp"

#include "Quenda/FatalError.hpp"

#include <algorithm>

namespace Quenda {

double SorelSettingsConfig::labelWidth() const {
    registrar_.access("labelWidth");
    return labelWidth_;
}

void SorelSettingsConfig::setLabelWidth(double width) {
    // Setting the same width again returns early, so observers are not notified.
    if (width == labelWidth_) {
        return;
    }
    registrar_.withMutation("labelWidth", [&] { labelWidth_ = width; });
}

std::vector<Rect> FillEachChildLeading::frames(std::vector<ChildView> const& children, Point origin, double spacing) {
    std::vector<Rect> result;
    double y = origin.y;
    for (auto const& child : children) {
        result.push_back({{origin.x, y}, child.size});
        // Spacing follows each child: heights 20 and 30 with spacing 5 from y 0 place the children
        // at 0 and 25.
        y += child.size.height + spacing;
    }
    return result;
}

SorelSettingsSection::Layout SorelSettingsSection::layout(SettingsEnvironment const& environment, Point origin,
                                                          double width) const {
    if (!environment.config) {
        fatalError("No SorelSettingsConfig found in the environment: a SorelSettingsSection must stand inside a "
                   "SorelSettings form");
    }
    double const labelWidth = environment.config->labelWidth();
    // The gap is taken out of the label's share, so the column starts exactly labelWidth from the
    // origin. With width 500, labelWidth 150 and spacing 10, the label gets 140 and the column
    // 350, starting at 150.
    double const labelFrameWidth = labelWidth - spacing;
    double const columnWidth = width - labelFrameWidth - spacing;

    double columnHeight = 0;
    for (std::size_t i = 0; i < content_.size(); ++i) {
        // A gap is added only before the second and later controls, matching the positions that
        // FillEachChildLeading gives them.
        columnHeight += content_[i].size.height + (i > 0 ? controlSpacing : 0);
    }
    // First-baseline alignment of the label and the column's first control.
    double const labelBaseline = labelView_.firstBaseline;
    // An empty column has height 0, so its baseline is 0 and the label stays at the top.
    double const columnBaseline = content_.empty() ? columnHeight : content_.front().firstBaseline;
    // At most one of the two offsets is above zero: whichever side has the smaller baseline moves
    // down. Baselines of 12 for the label and 16 for the control give labelTop 4 and columnTop 0.
    double const labelTop = std::max(0.0, columnBaseline - labelBaseline);
    double const columnTop = std::max(0.0, labelBaseline - columnBaseline);

    Layout l;
    l.labelFrame = {{origin.x, origin.y + labelTop}, {labelFrameWidth, labelView_.size.height}};
    // The text is placed against the trailing edge of the label frame, and its width is capped so
    // that it cannot start left of the origin.
    double const textWidth = std::min(labelView_.size.width, labelFrameWidth);
    l.labelTextFrame = {{origin.x + labelFrameWidth - textWidth, origin.y + labelTop},
                        {textWidth, labelView_.size.height}};
    l.columnFrame = {{origin.x + labelFrameWidth + spacing, origin.y + columnTop}, {columnWidth, columnHeight}};
    l.children = FillEachChildLeading::frames(content_, l.columnFrame.origin, controlSpacing);
    // Either side may reach lower once shifted, so the offsets count towards the height.
    l.height = std::max(labelTop + labelView_.size.height, columnTop + columnHeight);
    return l;
}

SorelSettings::SorelSettings(double labelWidth, double settingsWidth, std::vector<Row> content)
    : content_(std::move(content)), settingsWidth_(settingsWidth),
      environment_{std::make_shared<SorelSettingsConfig>(labelWidth)} {}

SorelSettings::Layout SorelSettings::layout() const {
    double const x = horizontalPadding;
    // Rows are inset on both sides, while the reported size below keeps the full settings width.
    double const width = settingsWidth_ - 2 * horizontalPadding;
    Layout result;
    double y = 0;
    for (std::size_t i = 0; i < content_.size(); ++i) {
        if (i > 0) {
            y += rowSpacing;
        }
        RowLayout row;
        if (auto const* section = std::get_if<SorelSettingsSection>(&content_[i])) {
            auto s = section->layout(environment_, {x, y}, width);
            row.frame = {{x, y}, {width, s.height}};
            row.labelFrame = s.labelFrame;
            row.labelTextFrame = s.labelTextFrame;
            row.columnFrame = s.columnFrame;
            row.children = std::move(s.children);
        } else {
            double const height =
                SorelSettingsDivider::topPadding + SorelSettingsDivider::lineThickness + SorelSettingsDivider::bottomPadding;
            row.isDivider = true;
            row.frame = {{x, y}, {width, height}};
            row.line = {{x, y + SorelSettingsDivider::topPadding}, {width, SorelSettingsDivider::lineThickness}};
        }
        // Both branches must have set row.frame by now, as its height moves the next row down. Row
        // spacing goes only between rows, so an empty form has height 0.
        y += row.frame.size.height;
        result.rows.push_back(std::move(row));
    }
    result.size = {settingsWidth_, y};
    return result;
}

} // namespace Quenda
