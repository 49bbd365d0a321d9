// The eleven create modes through their begin events: what each makes from
// the settings, the names of line guides by angle, the steps of the line
// guide and the shapes, and the HTML include that makes nothing.

#include "CreateEventsSupport.hpp"

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
using TarvoCore::Graphics::Interaction::InteractionMode;
using TarvoCore::Graphics::Interaction::Support::SelectionStatus;

// Reaches the layer being made through its key and looks up the path each time, so the helpers
// work wherever the layer was inserted.
class CreateModes : public CreateEventsTest {
protected:
    // The content of the layer being made.
    template <typename Content>
    [[nodiscard]] const Content& made() {
        const Data::PageLayer* layer = nullptr;
        // Outside a create mode, or once the creation has ended, the layer stays null and the
        // checks below fail the test instead of crashing it.
        if (Create* create = mode(); create != nullptr && create->create) {
            const IndexPath path = controller->keyIndex.pagePathOf(controller->document, create->create->layerKey);
            layer = layerAt(path);
        }
        // Static, so that the reference returned after a failed check stays valid once the call is
        // over.
        static const Content none{};
        EXPECT_NE(layer, nullptr);
        // Gives null when the layer holds another kind of content, which fails the test just as a
        // missing layer does.
        const Content* content = layer != nullptr ? std::get_if<Content>(&layer->content) : nullptr;
        EXPECT_NE(content, nullptr);
        return content != nullptr ? *content : none;
    }
    // Replaces the layer being made's content parameter through the document.
    template <typename Content, typename Change>
    void edit(Change&& change) {
        // Nothing is checked for null here, so call this only between a begin and its end or
        // cancel.
        const IndexPath path = controller->keyIndex.pagePathOf(controller->document, mode()->create->layerKey);
        controller->modifyPageLayerAt(path, std::function<bool(Data::PageLayer&)>([&](Data::PageLayer& layer) {
                                          // std::get throws when the layer holds another kind, so
                                          // Content has to match what the layer holds at that
                                          // moment.
                                          change(std::get<Content>(layer.content));
                                          return true;
                                      }));
    }
    // Reads the angle from the live layer and, like edit(), needs a creation that is still open.
    [[nodiscard]] double guideAngle() {
        const IndexPath path = controller->keyIndex.pagePathOf(controller->document, mode()->create->layerKey);
        return value(layerAt(path)->transform.centerRotate.angle);
    }
};

TEST_F(CreateModes, LineGuidesAreNamedByTheirAngle) {
    setMode(InteractionMode::CreateGuideLine);
    // The rows pair angles that lie along the same line: 0, 180 and -180 share a name, as do 90,
    // 270 and -90. 45 lies along neither axis and gets the general name.
    const struct {
        double angle;
        const char* name;
    } cases[] = {{0, "Horizontal Guide"}, {180, "Horizontal Guide"}, {-180, "Horizontal Guide"},
                 {90, "Vertical Guide"},  {270, "Vertical Guide"},   {-90, "Vertical Guide"},
                 {45, "Line Guide"}};
    for (const auto& c : cases) {
        apply(CreateGuideLineInteractionBeginEvent{.location = {50, 60, 0}, .angle = c.angle});
        const Data::PageLayer* guide = layerAt({0, 0});
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->name, c.name) << c.angle;
        // The angle is stored as it was given: 270 stays 270 and is not brought down to 90 or -90,
        // even though the name treats them alike.
        EXPECT_DOUBLE_EQ(value(guide->transform.centerRotate.angle), c.angle);
        // Cancelling in each round puts the next guide at {0, 0} again and leaves the page with
        // its 3 layers at the end.
        EXPECT_TRUE(cancel().empty());
    }
    EXPECT_EQ(page().layerList.size(), 3u);
}

TEST_F(CreateModes, TheLineGuideTurnsInStepsOf15Degrees) {
    setMode(InteractionMode::CreateGuideLine);
    apply(CreateGuideLineInteractionBeginEvent{.location = {50, 60, 0}, .angle = 0.0});
    // Four steps of 15 from 0 make 60.
    for (int i = 0; i < 4; ++i) {
        modify(CreateModify::Increase);
    }
    EXPECT_DOUBLE_EQ(guideAngle(), 60.0);
    modify(CreateModify::Minimum);
    EXPECT_DOUBLE_EQ(guideAngle(), 0.0);
    // Minimum and Maximum set the angle to 0 and 90 but do not bound the steps: a decrease from 0
    // goes on to -15.
    modify(CreateModify::Decrease);
    EXPECT_DOUBLE_EQ(guideAngle(), -15.0);
    modify(CreateModify::Maximum);
    EXPECT_DOUBLE_EQ(guideAngle(), 90.0);
    // A kind given by number that matches no step must leave the angle at 90.
    modify(static_cast<CreateModify>(4));
    EXPECT_DOUBLE_EQ(guideAngle(), 90.0);
    // The name stays; the guide is locked at the end.
    static_cast<void>(end());
    // The name was chosen at the begin, when the angle was 0. The guide now stands at 90 and keeps
    // it.
    EXPECT_EQ(layerAt({0, 0})->name, "Horizontal Guide");
    EXPECT_TRUE(layerAt({0, 0})->locked);
}

TEST_F(CreateModes, GuidesTakeTheViewsColourAndUndraggedRectangleGuidesBecome100By100) {
    // Set before the begin, because the colour of the guide gets its format when the layer is
    // made.
    settings->create.defaultColorFormat = "hex";
    setMode(InteractionMode::CreateGuideRectangle);
    apply(CreateGuideRectangleInteractionBeginEvent{.location = {50, 60, 0}});
    // The reference leads into the layer being made, so it is read before the end. std::get would
    // throw if the guide held its colour in another form.
    const auto& color = std::get<Data::Color>(made<Data::PageRectangleGuide>().color);
    EXPECT_EQ(color.components, view->guideColor.components);
    EXPECT_EQ(color.format, "hex");
    static_cast<void>(end());
    const Data::PageLayer* guide = layerAt({0, 0});
    EXPECT_EQ(guide->name, "Rectangle Guide");
    EXPECT_DOUBLE_EQ(value(guide->transform.scale.x), 100.0);
    EXPECT_DOUBLE_EQ(value(guide->transform.scale.y), 100.0);
    EXPECT_TRUE(guide->locked);

    setMode(InteractionMode::CreateGuideGrid);
    apply(CreateGuideGridInteractionBeginEvent{.location = {50, 60, 0}});
    // A dragged guide keeps its dragged size: from x 50 to x 80 gives 30, not the 100 that an
    // undragged one gets.
    static_cast<void>(scale(80, 100));
    static_cast<void>(end());
    EXPECT_EQ(layerAt({0, 0})->name, "Grid Guide");
    EXPECT_DOUBLE_EQ(value(layerAt({0, 0})->transform.scale.x), 30.0);
    EXPECT_TRUE(layerAt({0, 0})->locked);
}

TEST_F(CreateModes, IncludesStartEmptyAndTheHtmlIncludeMakesNothing) {
    setMode(InteractionMode::CreateIncludeTarvo);
    apply(CreateIncludeTarvoInteractionBeginEvent{.location = {50, 60, 0}});
    const auto& component = made<Data::PageTarvoInclude>();
    EXPECT_TRUE(component.path.empty());
    EXPECT_TRUE(component.constantList.empty());
    EXPECT_EQ(component.imageFit, Enum::ImageFit::Native);
    EXPECT_EQ(component.guideVisibility, Enum::PageGuideVisibility::None);
    EXPECT_EQ(component.pageKey, Key{});
    static_cast<void>(end());
    EXPECT_EQ(layerAt({0, 0})->name, "Component");
    // Unlike the guides, an include stays unlocked after its end.
    EXPECT_FALSE(layerAt({0, 0})->locked);

    setMode(InteractionMode::CreateIncludeImage);
    apply(CreateIncludeImageInteractionBeginEvent{.location = {50, 60, 0}});
    const auto& image = made<Data::PageImageInclude>();
    EXPECT_TRUE(image.path.empty());
    EXPECT_EQ(image.imageFit, Enum::ImageFit::Fill);
    EXPECT_EQ(image.imageFilter, Enum::ImageFilter::Linear);
    static_cast<void>(end());
    EXPECT_EQ(layerAt({0, 0})->name, "Image");

    setMode(InteractionMode::CreateIncludeHtml);
    // Counted here rather than written as a number, because the two includes above were kept and
    // the page has grown.
    const std::size_t layers = page().layerList.size();
    apply(CreateIncludeHtmlInteractionBeginEvent{.location = {50, 60, 0}});
    // The recording opens even though no layer is made, so this mode also needs an end to close
    // it.
    EXPECT_TRUE(interactions->recordedInteraction.has_value());
    // With no layer to drag, the answer is zeros, and the step that follows finds nothing to
    // change.
    EXPECT_EQ(scale(90, 90).scale, (Vector3{0, 0, 0}));
    modify(CreateModify::Increase);
    const EndAnswer kept = end();
    EXPECT_EQ(page().layerList.size(), layers);
    // Since nothing was made, the end reports neither a new selection nor any change.
    EXPECT_EQ(kept.selection.status, SelectionStatus::Unchanged);
    EXPECT_TRUE(kept.selection.selectedKeys.empty());
    EXPECT_TRUE(kept.changes.empty());
}

TEST_F(CreateModes, TheSettingsRadiusAndPointCountsAreClamped) {
    // Each row holds a radius and a point count, then what they should become. The radius is held
    // within 0 and 128 and the count within 3 and 12: -3 and 2 rise to 0 and 3, 500 and 40 drop to
    // 128 and 12, and 7.5 and 7 pass unchanged.
    const struct {
        double radius;
        std::int32_t points;
        double expectedRadius;
        double expectedPoints;
    } cases[] = {{-3, 2, 0, 3}, {500, 40, 128, 12}, {7.5, 7, 7.5, 7}};
    for (const auto& c : cases) {
        // Replaced ahead of the begins in each round, since a begin takes its defaults from the
        // settings as they are at that time.
        settings->create.createShapeDefaults = {.rectangleCornerRadius = c.radius, .polygonPoints = c.points,
                                                .starPoints = c.points};
        setMode(InteractionMode::CreateShapeRectangle);
        apply(CreateShapeRectangleInteractionBeginEvent{.location = {50, 60, 0}, .createAs = CreateShapeAs::NewGroup});
        const auto& rectangle = made<Data::PageRectangleShape>();
        // One radius from the settings goes to all four corners, so each is checked.
        for (const auto* radius : {&rectangle.topLeftRadius, &rectangle.topRightRadius, &rectangle.bottomLeftRadius,
                                   &rectangle.bottomRightRadius}) {
            EXPECT_EQ(Data::literalValue(*radius), c.expectedRadius) << c.radius;
        }
        EXPECT_EQ(layerAt({0, 0, 0})->name, "Rectangle");
        // Cancelled before the mode changes, so the next shape is again found at {0, 0, 0}.
        static_cast<void>(cancel());

        setMode(InteractionMode::CreateShapePolygon);
        apply(CreateShapePolygonInteractionBeginEvent{.location = {50, 60, 0}, .createAs = CreateShapeAs::NewGroup});
        EXPECT_EQ(Data::literalValue(made<Data::PagePolygonShape>().points), c.expectedPoints) << c.points;
        EXPECT_EQ(layerAt({0, 0, 0})->name, "Polygon");
        static_cast<void>(cancel());

        setMode(InteractionMode::CreateShapeStar);
        apply(CreateShapeStarInteractionBeginEvent{.location = {50, 60, 0}, .createAs = CreateShapeAs::NewGroup});
        const auto& star = made<Data::PageStarShape>();
        EXPECT_EQ(Data::literalValue(star.points), c.expectedPoints) << c.points;
        // This ratio does not follow the settings: it is the same in all three rows.
        EXPECT_EQ(Data::literalValue(star.incircleRadius), 0.618034);
        EXPECT_EQ(layerAt({0, 0, 0})->name, "Star");
        static_cast<void>(cancel());
    }
    EXPECT_EQ(page().layerList.size(), 3u);
}

TEST_F(CreateModes, ShapeStepsStopAtTheirBounds) {
    // One below the upper bound, so the first of the three increases reaches 12 and the other two
    // must leave it there.
    settings->create.createShapeDefaults.polygonPoints = 11;
    setMode(InteractionMode::CreateShapePolygon);
    apply(CreateShapePolygonInteractionBeginEvent{.location = {50, 60, 0}, .createAs = CreateShapeAs::NewGroup});
    for (int i = 0; i < 3; ++i) {
        modify(CreateModify::Increase);
    }
    EXPECT_EQ(Data::literalValue(made<Data::PagePolygonShape>().points), 12.0);
    modify(CreateModify::Minimum);
    EXPECT_EQ(Data::literalValue(made<Data::PagePolygonShape>().points), 3.0);
    // The count already stands at the lower bound of 3, so a decrease changes nothing.
    modify(CreateModify::Decrease);
    EXPECT_EQ(Data::literalValue(made<Data::PagePolygonShape>().points), 3.0);
    static_cast<void>(cancel());

    setMode(InteractionMode::CreateShapeSuperellipse);
    apply(CreateShapeSuperellipseInteractionBeginEvent{.location = {50, 60, 0}, .createAs = CreateShapeAs::NewGroup});
    // An equation instead of a plain number, so the step has to work out its value, 2.05, before
    // it can lower it.
    edit<Data::PageSuperellipseShape>([](auto& s) { s.exponent = Data::makeEquation("2 + 0.05"); });
    modify(CreateModify::Decrease);
    // The decrease stops at the lower bound of 2 instead of passing it, and the result replaces
    // the equation with a plain number.
    EXPECT_EQ(Data::literalValue(made<Data::PageSuperellipseShape>().exponent), 2.0);
    modify(CreateModify::Maximum);
    EXPECT_EQ(Data::literalValue(made<Data::PageSuperellipseShape>().exponent), 4.0);
    static_cast<void>(cancel());

    settings->create.createShapeDefaults.rectangleCornerRadius = 0.0;
    setMode(InteractionMode::CreateShapeRectangle);
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {50, 60, 0}, .createAs = CreateShapeAs::NewGroup});
    // Only one corner is changed, to 10, while the others stay at the 0 from the settings. This
    // shows whether a step moves each corner from its own value.
    edit<Data::PageRectangleShape>([](auto& s) { s.topLeftRadius = Data::makeExpression(10.0); });
    modify(CreateModify::Increase);
    const auto& rectangle = made<Data::PageRectangleShape>();
    // 10 becomes 11 and each 0 becomes 1. A step that copied one corner to the rest would lose the
    // difference.
    EXPECT_EQ(Data::literalValue(rectangle.topLeftRadius), 11.0);
    EXPECT_EQ(Data::literalValue(rectangle.topRightRadius), 1.0);
    EXPECT_EQ(Data::literalValue(rectangle.bottomLeftRadius), 1.0);
    EXPECT_EQ(Data::literalValue(rectangle.bottomRightRadius), 1.0);

    // A client edit made it another kind: the step leaves it alone.
    edit<Data::PageRectangleShape>([](auto&) {});
    const IndexPath path = controller->keyIndex.pagePathOf(controller->document, mode()->create->layerKey);
    controller->modifyPageLayerAt(path, std::function<bool(Data::PageLayer&)>([](Data::PageLayer& layer) {
                                      // The whole content is replaced, so this goes to the
                                      // controller directly: edit() can only change content of the
                                      // kind it is given.
                                      layer.content = Data::PageStarShape{};
                                      return true;
                                  }));
    modify(CreateModify::Maximum);
    // The mode still makes rectangles but the layer is now a star. Its 5 points are those it was
    // created with, so Maximum did not touch them.
    EXPECT_EQ(Data::literalValue(made<Data::PageStarShape>().points), 5.0);
}

TEST_F(CreateModes, TextShapesTakeTheSettingsTextsInTurn) {
    settings->create.defaultAttributedStrings = {Data::CDATA(std::string("A")), Data::CDATA(std::string("B")),
                                                 Data::CDATA(std::string("C"))};
    setMode(InteractionMode::CreateShapeText);
    std::vector<std::string> texts;
    // Each round makes and keeps one text, so the turn has to carry on from one creation to the
    // next.
    for (int i = 0; i < 3; ++i) {
        apply(CreateShapeTextInteractionBeginEvent{.location = {50, 60, 0}, .createAs = CreateShapeAs::NewGroup});
        const auto& text = made<Data::PageTextShape>();
        EXPECT_EQ(text.mediaType, Enum::MediaType::RTF);
        EXPECT_EQ(text.rendering, Enum::PageTextRendering::System);
        EXPECT_EQ(text.verticalAlignment, Enum::PageTextVerticalAlignment::Top);
        // Copied out as a string, since text is a reference into the layer and the list is
        // compared after the loop.
        texts.emplace_back(text.text.begin(), text.text.end());
        // No step for text.
        modify(CreateModify::Increase);
        EXPECT_EQ(layerAt({0, 0, 0})->name, "Text");
        static_cast<void>(end());
    }
    // The turn starts with the second text and comes round to the first: B, C, then A.
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "C", "A"}));
}

// The text creation mode hovers as the edit-text mode does: the text cursor
// over text that can be edited (a locked text only once it is selected),
// nothing elsewhere; the other shape modes answer nothing over text.
TEST_F(CreateModes, TheTextModeHoversOverTextThatCanBeEdited) {
    // This document takes the place of the one from SetUp, so its page has to be shown again after
    // the load.
    Data::Document document;
    document.size = {512.0, 512.0};
    Data::Page& page = document.pageList.append();
    // rectangleAt serves for the name and the transform only; the next line swaps the rectangle
    // for a text.
    Data::PageLayer text = rectangleAt("Text", 16, 16, 32);
    text.content = Data::PageTextShape{.mediaType = Enum::MediaType::UTF8, .text = Data::CDATA("Text")};
    Data::PageLayer locked = rectangleAt("Locked", 64, 16, 32);
    // The content is copied while text still holds it, which has to come before text is moved into
    // the page below.
    locked.content = text.content;
    locked.locked = true;
    page.layerList.append(std::move(text));
    page.layerList.append(std::move(locked));
    load(std::move(document));
    apply(ShowPagesEvent{IndexPathList{IndexPath{0}}});

    const auto hover = [&](double x, double y) {
        // Starts at -1, a value that none of the checks below expect, so a hover that never
        // answered could not pass for an answer of 0.
        HoverInfoResponse answer{.code = -1, .value = -1.0};
        apply(HoverInfoEvent{.location = {x, y, 0}, .completion = [&](const HoverInfoResponse& r) { answer = r; }});
        return answer;
    };
    setMode(InteractionMode::CreateShapeText);
    // The point (32, 32) lies 16 in from the translate of the unlocked text on both axes.
    EXPECT_EQ(hover(32, 32).code, 32);
    EXPECT_EQ(hover(32, 32).value, 0.0);
    // The point is over the locked text, which is not selected yet, so the answer is the same as
    // over the empty page at (300, 300).
    EXPECT_EQ(hover(80, 32).code, 0);
    EXPECT_EQ(hover(300, 300).code, 0);
    select({{0, 1}});
    setMode(InteractionMode::CreateShapeText);
    // The same point as before now answers as the unlocked text does: selecting the locked text is
    // all that changed.
    EXPECT_EQ(hover(80, 32).code, 32);

    setMode(InteractionMode::CreateShapeRectangle);
    // The unlocked text is still under this point, so the different answer comes from the mode
    // alone.
    EXPECT_EQ(hover(32, 32).code, 0);
}

} // namespace
