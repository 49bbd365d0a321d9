// The per-kind operations over a node's content: evaluating the shape kinds'
// state, cleaning it up, rebinding to new elements, key and name.
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"

#include "TarvoCore/graphics/document/nodes/PathGeometryHash.hpp"
#include "TarvoCore/graphics/document/nodes/TextContent.hpp"

#include <algorithm>
#include <cstring>

namespace TarvoCore::Graphics::Document::Nodes {

namespace {

template <typename Backend>
using Content = NodeContentVariant<Backend>;

// A corner or superellipse exponent: at least 0.05, at most 1000.
[[nodiscard]] double clampedExponent(double value) noexcept {
    // Values inside the range pass unchanged: 0.01 becomes 0.05, 2 stays 2 and 5000 becomes 1000.
    return value < 0.05 ? 0.05 : std::min(value, 1000.0);
}

// Visitor that evaluates a content's expressions into its plain fields. It writes into the content
// in place, so the variant keeps its alternative and its pointers, and drawing later reads the
// fields without touching the solver.
template <typename Backend>
struct ContentInitialiser {
    Renderer::Context<Backend>& context;
    Solver::SolverController& controller;

    [[nodiscard]] double solve(Data::ExpressionVariant const& expression) {
        return controller.expressionSolver(expression);
    }

    // Chosen for the kinds without state. For the shape kinds the non-template overloads below
    // match equally well, and overload resolution then prefers them.
    template <typename C>
    void operator()(C&) {}

    void operator()(NodeContent<Backend, Data::PageRectangleShape>& c) {
        // An unbound content keeps the values it already holds, the defaults if it was never
        // initialised.
        if (c.content == nullptr) {
            return;
        }
        // The factor multiplies lengths only: a radius solved as 8 at factor 2 is stored as 16,
        // while the exponent and the angles stay as solved.
        double const s = controller.factor;
        Data::PageRectangleShape const& shape = *c.content;
        c.topLeftRadius = solve(shape.topLeftRadius) * s;
        c.topRightRadius = solve(shape.topRightRadius) * s;
        c.bottomLeftRadius = solve(shape.bottomLeftRadius) * s;
        c.bottomRightRadius = solve(shape.bottomRightRadius) * s;
        c.cornerExponent = clampedExponent(solve(shape.cornerExponent));
        c.startAngle = solve(shape.startAngle);
        c.endAngle = solve(shape.endAngle);
    }

    void operator()(NodeContent<Backend, Data::PageSuperellipseShape>& c) {
        if (c.content == nullptr) {
            return;
        }
        // This shape has no field that is a length, so the controller's factor plays no part.
        Data::PageSuperellipseShape const& shape = *c.content;
        c.exponent = clampedExponent(solve(shape.exponent));
        c.startAngle = solve(shape.startAngle);
        c.endAngle = solve(shape.endAngle);
    }

    void operator()(NodeContent<Backend, Data::PagePolygonShape>& c) {
        if (c.content == nullptr) {
            return;
        }
        double const s = controller.factor;
        Data::PagePolygonShape const& shape = *c.content;
        // The expression yields a double, and the conversion saturates to the range of int32. No
        // lower limit is applied here, so a count below 3 is stored as it is.
        c.points = Detail::saturatingInt32(solve(shape.points));
        c.cornerRadius = solve(shape.cornerRadius) * s;
        c.startAngle = solve(shape.startAngle);
        c.endAngle = solve(shape.endAngle);
    }

    void operator()(NodeContent<Backend, Data::PageStarShape>& c) {
        if (c.content == nullptr) {
            return;
        }
        double const s = controller.factor;
        Data::PageStarShape const& shape = *c.content;
        c.points = Detail::saturatingInt32(solve(shape.points));
        // Left unscaled because it is relative to the outer radius: 0.5 means half of it at any
        // factor, unlike the two radii that follow.
        c.incircleRadius = solve(shape.incircleRadius);
        c.cornerRadius = solve(shape.cornerRadius) * s;
        c.wedgeRadius = solve(shape.wedgeRadius) * s;
        c.startAngle = solve(shape.startAngle);
        c.endAngle = solve(shape.endAngle);
    }

    void operator()(NodeContent<Backend, Data::PageTextShape>& c) {
        if (c.content == nullptr) {
            return;
        }
        Data::PageTextShape const& shape = *c.content;
        // Solving comes first, so expressions in the text are already replaced when the result is
        // parsed according to its media type.
        std::string const& solved = controller.textSolver(shape.text, shape.mediaType);
        c.attributedString = Detail::makeAttributedString(solved, shape.mediaType);
        // The factor is stored beside the text rather than multiplied in, which is why the padding
        // below stays in document units.
        c.textScale = controller.factor;
        c.padding[0] = solve(shape.padding.left);
        c.padding[1] = solve(shape.padding.top);
        c.padding[2] = solve(shape.padding.right);
        c.padding[3] = solve(shape.padding.bottom);
        c.verticalAlignment = static_cast<std::uint32_t>(shape.verticalAlignment);
    }

    void operator()(NodeContent<Backend, Data::PagePathShape>& c) {
        if (c.content == nullptr) {
            return;
        }
        Data::GeometryPath const& path = c.content->path;
        std::uint64_t const hash = Detail::geometryHash(path);
        // Unchanged geometry keeps its buffers. The test for emptiness is needed because 0 also
        // stands for no subpaths: geometry that happened to hash to 0 would otherwise never be
        // uploaded.
        if (hash == c.geometryHash && !c.subpaths.empty()) {
            return;
        }
        using Subpath = typename NodeContent<Backend, Data::PagePathShape>::Subpath;
        constexpr auto managed = Foundation::GPU::Common::ResourceOptions::ManagedStorage;
        c.subpaths.clear();
        for (Data::GeometrySubpath const& subpath : path.subpaths) {
            // Only complete subpaths get a GPU copy, so positions in this list need not match
            // positions in the path's own list.
            if (!subpath.complete()) {
                continue;
            }
            Subpath gpu;
            gpu.vertices = {context.device, subpath.vertices.size(), managed, "Bezier Vertices"};
            // An empty array has nothing to copy or announce. The test reads the storage's own
            // count, which also sets the length of the copy.
            if (gpu.vertices.count != 0) {
                // A raw byte copy, which holds only while the document's vertices have the same
                // layout as Math::double2.
                std::memcpy(gpu.vertices.contents, subpath.vertices.data(),
                            gpu.vertices.count * sizeof(Math::double2));
                // The CPU writes to managed storage are announced once the copy is done; a later
                // write would need another call.
                gpu.vertices.buffer.modifiedAll();
            }
            gpu.segments = {context.device, subpath.segments.size(), managed, "Bezier Segments"};
            for (std::size_t i = 0; i < gpu.segments.count; ++i) {
                // Copied member by member into begin and end, so the document's segment type may
                // have a layout other than that of uint2.
                gpu.segments.contents[i] = Math::uint2{subpath.segments[i].begin, subpath.segments[i].end};
            }
            if (gpu.segments.count != 0) {
                gpu.segments.buffer.modifiedAll();
            }
            gpu.commands = {context.device, subpath.commands.size(), managed, "Bezier Commands"};
            if (gpu.commands.count != 0) {
                // Commands take one byte each, so the element count is also the byte count.
                std::memcpy(gpu.commands.contents, subpath.commands.data(), gpu.commands.count);
                gpu.commands.buffer.modifiedAll();
            }
            gpu.closed = subpath.closed();
            c.subpaths.push_back(std::move(gpu));
        }
        // The hash names what the subpaths hold: with none made it is 0, so
        // the same geometry is uploaded again when it comes back.
        c.geometryHash = c.subpaths.empty() ? 0 : hash;
    }
};

} // namespace

// Evaluates the state that drawRaster and the raster queries read, so it has to run again after
// the element or the controller's factor changes. For a path it uploads buffers only if the
// geometry hash differs.
template <typename Backend>
void Node<Backend>::initialiseContent(Context& context, Controller& controller) {
    ContentInitialiser<Backend> initialiser{context, controller};
    std::visit(initialiser, content);
}

// Puts a default content of the same kind in place of the old one and carries over just the two
// pointers. This drops the content's hold on text, path buffers and coverage texture, and returns
// the geometry hash to 0, so the next initialiseContent uploads the path again.
template <typename Backend>
void Node<Backend>::cleanupContent() {
    std::visit(
        []<typename C>(C& c) {
            C fresh;
            fresh.layer = c.layer;
            fresh.content = c.content;
            c = std::move(fresh);
        },
        content);
}

namespace {

// Builds a full content for the new element but takes only its pointers, leaving the evaluated
// state as it was until the next initialiseContent. The new element must be of the same kind: with
// a star node and a text layer, std::get throws std::bad_variant_access before either pointer is
// changed.
template <typename Backend, typename Element>
void rebindPointers(NodeContentVariant<Backend>& content, Element& element) {
    NodeContentVariant<Backend> temporary = makeNodeContent<Backend>(element);
    std::visit(
        [&temporary]<typename C>(C& c) {
            C const& other = std::get<C>(temporary);
            c.layer = other.layer;
            c.content = other.content;
        },
        content);
}

} // namespace

template <typename Backend>
void Node<Backend>::rebindContent(Data::PageLayer& element) {
    // The change is noted before the pointers move, so it is recorded even if rebinding throws.
    noteNodeGeometryChange();
    rebindPointers<Backend>(content, element);
}

// Fits only a node whose content is a page, since the temporary made from a page always has kind
// 27.
template <typename Backend>
void Node<Backend>::rebindContent(Data::Page& element) {
    noteNodeGeometryChange();
    rebindPointers<Backend>(content, element);
}

// Reads through the owner pointer at each call, so the key follows the element after a rebind. An
// unbound node gives a default key.
template <typename Backend>
Hash::Key Node<Backend>::key() const {
    return std::visit([]<typename C>(C const& c) { return c.layer != nullptr ? c.layer->key : Hash::Key{}; },
                      content);
}

// Returns a copy, which stays valid after the element is gone; an unbound node gives an empty
// string.
template <typename Backend>
std::string Node<Backend>::name() const {
    return std::visit([]<typename C>(C const& c) { return c.layer != nullptr ? c.layer->name : std::string(); },
                      content);
}

using DefaultNode = Node<Foundation::GPU::DefaultBackend>;
// These members are templates defined in a source file, so each must be instantiated here for
// other translation units to link against it.
template void DefaultNode::initialiseContent(Context&, Controller&);
template void DefaultNode::cleanupContent();
template void DefaultNode::rebindContent(Data::PageLayer&);
template void DefaultNode::rebindContent(Data::Page&);
template Hash::Key DefaultNode::key() const;
template std::string DefaultNode::name() const;

} // namespace TarvoCore::Graphics::Document::Nodes
