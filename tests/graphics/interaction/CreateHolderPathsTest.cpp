// The holder paths a creation places its layer by: the short way for a
// selection of one path answers what the general holder paths answer, over
// every node of a page of nested holders and groups, paths that do not
// resolve, and selections of several paths.

#include "TarvoCore/graphics/interaction/CreateInteraction.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using namespace HitTest;
namespace Create = TarvoCore::Graphics::Interaction::Base::Detail;
namespace Support = TarvoCore::Graphics::Interaction::Support::Detail;

// Page 0: a vector group holding a rectangle and a plain group with a
// rectangle; a plain group holding a rectangle, a text and a mask group with
// a path; a mask group holding a path and a vector group with a superellipse; a
// line guide, a light and a rectangle on the page.
class CreateHolderPaths : public HitFixture {
protected:
    void SetUp() override {
        setPage({layer(Data::PageVectorGroup{},
                       {layer(Data::PageRectangleShape{}), layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})})}),
                 layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{}), layer(Data::PageTextShape{}),
                                           layer(Data::PageMaskGroup{}, {layer(Data::PagePathShape{})})}),
                 layer(Data::PageMaskGroup{},
                       {layer(Data::PagePathShape{}), layer(Data::PageVectorGroup{}, {layer(Data::PageSuperellipseShape{})})}),
                 layer(Data::PageLineGuide{}), layer(Data::PagePointLight{}), layer(Data::PageRectangleShape{})});
    }

    // The paths of every node below the page, parents before children.
    [[nodiscard]] IndexPathList allNodePaths() {
        IndexPathList found;
        std::vector<IndexPath> pending{{0}};
        while (!pending.empty()) {
            const IndexPath at = pending.back();
            pending.pop_back();
            for (std::size_t i = 0;; ++i) {
                IndexPath child = at;
                child.push_back(i);
                if (controller.pageTree.nodeAt(child) == nullptr) {
                    break;
                }
                found.push_back(child);
                pending.push_back(child);
            }
        }
        return found;
    }
};

TEST_F(CreateHolderPaths, OnePathAnswersAsTheGeneralHolderPaths) {
    IndexPathList singles = allNodePaths();
    ASSERT_GE(singles.size(), std::size_t{14});
    // A page, an empty path and paths that do not resolve at some depth.
    for (const IndexPath& odd : std::vector<IndexPath>{{0}, {}, {0, 9}, {0, 9, 9}, {0, 0, 7}, {0, 2, 1, 5}, {3, 0, 0}}) {
        singles.push_back(odd);
    }
    std::size_t lifted = 0;
    for (const IndexPath& path : singles) {
        const IndexPathList one{path};
        const IndexPathList general = Support::makeHolderPaths(controller, one);
        EXPECT_EQ(Create::makeCreateHolderPaths(controller, one), general) << ::testing::PrintToString(path);
        lifted += general.front() != path ? 1 : 0;
    }
    // The shapes of the three holders are lifted onto them.
    EXPECT_EQ(lifted, std::size_t{4});
}

TEST_F(CreateHolderPaths, SeveralPathsAndNoneAnswerAsTheGeneralHolderPaths) {
    const IndexPathList nodes = allNodePaths();
    std::vector<IndexPathList> selections{{}};
    for (const IndexPath& a : nodes) {
        for (const IndexPath& b : nodes) {
            selections.push_back({a, b});
        }
    }
    selections.push_back({{0, 5}, {0, 0, 0}, {0, 2, 1, 0}, {0, 0}});
    selections.push_back({{0, 9, 9}, {0, 1, 2, 0}, {0, 1}});
    for (const IndexPathList& selection : selections) {
        EXPECT_EQ(Create::makeCreateHolderPaths(controller, selection), Support::makeHolderPaths(controller, selection))
            << ::testing::PrintToString(selection);
    }
}

} // namespace
