/*
 * Installs a callback on the controller's page tree that gives each vector group node an
 * attachment built from the first material and answers null for other nodes. The material list is
 * read when the callback runs, so a document set after installation counts too.
 */
#pragma once
// An attachment allocator for controller tests: every vector group draws
// with the document's first material, and nothing else gets an attachment.

#include "graphics/document/controller/ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"

#include <memory>

namespace ControllerTest {

inline void drawGroupsWithFirstMaterial(Controller& controller,
                                        const std::shared_ptr<Renderer::Context<Backend>>& context,
                                        const std::shared_ptr<TarvoCore::Graphics::Solver::SolverController>& solvers) {
    namespace Attachments = Document::Attachments;
    using Node = Controller::Node;
    // Captured weakly, so the callback stored in the controller keeps neither the context nor the
    // solvers alive.
    std::weak_ptr<Renderer::Context<Backend>> weakContext = context;
    std::weak_ptr<TarvoCore::Graphics::Solver::SolverController> weakSolvers = solvers;
    controller.pageTree.attachmentAllocator =
        [&controller, weakContext, weakSolvers](const Node& node, const Attachments::AttachmentOptions& options)
        -> std::unique_ptr<Attachments::Attachment<Backend>> {
        const auto* group = node.template contentAs<Data::PageVectorGroup>();
        // The empty check must come before materialList[0] is dereferenced below; a document
        // without materials gets no attachments.
        if (group == nullptr || controller.document.materialList.empty()) {
            return nullptr;
        }
        return std::make_unique<Attachments::AttachmentMaterial<Backend>>(
            weakContext, weakSolvers, *controller.document.materialList[0],
            Attachments::AttachmentMaterial<Backend>::ImageTexture{}, const_cast<Node&>(node), options.shown);
    };
}

} // namespace ControllerTest
