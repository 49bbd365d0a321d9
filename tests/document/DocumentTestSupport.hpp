/*
 * Builds random documents and reads back where their layers end up on the page. A document is
 * filled in dependency order, with constants, images and materials first, so that the layers of
 * its pages can refer to them. The matrix walk then evaluates the layer transforms with the
 * document's own constants and size and chains them from parent to child. Matrices and leaves are
 * matched through layer keys, which lets a test compare a document with its changed copy.
 */
#pragma once
// Shared by the tests of the document operations: random documents with a
// fixed seed, and the page-space matrices of their layers.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/LayerMatrix.hpp"
#include "TarvoCore/document/LayerTransformWrite.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

namespace TarvoTest::Document {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
using Matrix4 = TarvoCore::Action::Detail::Matrix4;

// The only state is the random engine, so a second `make` on the same object continues the
// sequence and gives another document. Adding, removing or reordering a draw changes everything
// drawn after it for every seed. The standard fixes the numbers of the engine but not those of the
// distributions, so documents may differ between standard libraries.
class RandomDocument {
public:
    explicit RandomDocument(std::uint32_t seed) : random_(seed) {}

    Data::Document make() {
        Data::Document document;
        document.size = {1000.0, 500.0};
        // Expressions below refer to this as gap, Gap and GAP, so the documents cover
        // case-insensitive lookup.
        document.constantList.append(Data::ConstantValue{.name = "Gap", .value = 4.0});
        document.constantList.append(Data::ConstantValue{.name = "unused", .value = 1.0});
        document.constantList.append(Data::ConstantColor{.name = "Accent"});
        for (int i = 0; i < 3; ++i) {
            document.imageList.append(Data::ImageTexture{});
        }
        for (int i = 0; i < 3; ++i) {
            Data::Material& material = document.materialList.append();
            // One material in four is shared on average.
            material.shared = pick(4) == 0;
            Data::MaterialLayer& layer = material.layerList.append();
            if (pick(2) == 0) {
                // The argument of `pick` must not exceed the number of images appended above, here
                // 3.
                layer.content = Data::MaterialImageGenerator{.imageKey = Data::keyOf(*document.imageList[pick(3)])};
            }
            // Both choices give an opacity of 0.5, since Gap / 8 is 4 / 8; they differ only in
            // being an equation or a value.
            layer.compositing.opacity = pick(2) == 0 ? Data::makeEquation("Gap / 8") : Data::makeExpression(0.5);
        }
        for (int p = 0; p < 2; ++p) {
            Data::Page& page = document.pageList.append();
            fill(page.layerList, document, 0);
        }
        return document;
    }

private:
    // Both ends of the distribution are included, hence n - 1. `n` must be at least 1, as 0 would
    // wrap around to the largest size.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

    // Adds one to three layers and may go down into each of them. Recursion stops at depth 2, so a
    // page has at most three levels and 3 + 9 + 27 = 39 layers.
    void fill(Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& list, const Data::Document& document, int depth) {
        const std::size_t count = 1 + pick(3);
        for (std::size_t i = 0; i < count; ++i) {
            Data::PageLayer& layer = list.append();
            Data::LayerTransform& t = layer.transform;
            t.scale.x = Data::makeExpression(between(0.5, 40.0));
            t.scale.y = Data::makeExpression(between(0.5, 40.0));
            // The equation gives 4 * 2 = 8, which lies within the range of the plain values.
            t.translate.x = pick(3) == 0 ? Data::makeEquation("gap * 2") : Data::makeExpression(between(-50, 50));
            t.translate.y = Data::makeExpression(between(-50, 50));
            if (pick(2) == 0) {
                t.centerRotate.angle = Data::makeExpression(between(-180, 180));
            }
            if (pick(3) == 0) {
                t.centerShear.yx = Data::makeExpression(between(-20, 20));
            }
            // For the size of 1000 by 500 the equation gives 4 / 10 + 1000 / 500 = 2.4. It uses a
            // constant together with the page size, so evaluation needs both.
            layer.compositing.opacity = pick(3) == 0 ? Data::makeEquation("GAP / 10 + w / h") : Data::makeExpression(1.0);
            // In the default case the layer keeps the content it was created with.
            switch (pick(4)) {
            case 0:
                // Referring to a material by key gives the clean something to keep; materials that
                // no layer picks stay unreferenced.
                layer.content = Data::PageVectorGroup{.materialKey = document.materialList[pick(3)]->key};
                break;
            case 1:
                layer.content = Data::PageRectangleShape{.topLeftRadius = Data::makeEquation("Gap + 1")};
                break;
            case 2:
                layer.content = Data::PageLineGuide{.color = Data::Name("accent")};
                break;
            default:
                break;
            }
            // The depth is tested first, so no number is drawn at the deepest level.
            if (depth < 2 && pick(2) == 0) {
                fill(layer.layerList, document, depth + 1);
            }
        }
    }

    std::mt19937 random_;
};

// The page-space matrix of every layer of the document, by layer key.
inline std::unordered_map<Hash::Key, Matrix4> worldMatrices(const Data::Document& document) {
    TarvoCore::Action::ExpressionSolver solver;
    // Must come before any evaluation: transforms may hold equations that need the constants, the
    // width or the height.
    solver.setConstants(document.constantList, document.size);
    std::unordered_map<Hash::Key, Matrix4> result;
    auto walk = [&](auto& self, const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& list,
                    const Matrix4& parent) -> void {
        for (const auto& layer : list) {
            // The layer's own matrix is applied first and the accumulated matrix of its parents
            // after it. Swapping the two would give wrong places as soon as a parent rotates or
            // scales.
            const Matrix4 m = TarvoCore::Foundation::Math::Matrix::then(
                Data::layerMatrix(TarvoCore::Action::Detail::evaluateTransform(solver, layer->transform)), parent);
            // Groups are recorded as well as leaves, so a lookup works for any layer of the
            // document.
            result[layer->key] = m;
            self(self, layer->layerList, m);
        }
    };
    for (const auto& page : document.pageList) {
        walk(walk, page->layerList, Matrix4::identity());
    }
    return result;
}

// Leaves an expression without a value, as an exception during an
// assignment would.
inline void makeValueless(Data::ExpressionVariant& expression) {
    // The conversion runs while `emplace` constructs the new alternative, when the old one is
    // already destroyed. Throwing at that point leaves the variant holding nothing, and a later
    // `std::get` or `std::visit` throws `std::bad_variant_access`.
    struct Throwing {
        operator Data::ExpressionEquation() const { throw 1; }
    };
    try {
        expression.emplace<Data::ExpressionEquation>(Throwing{});
    } catch (int) {
    }
}

// The leaf layers (no children) of a document.
inline std::vector<const Data::PageLayer*> leavesOf(const Data::Document& document) {
    // Being a leaf depends only on having no children, not on the content. The pointers come in
    // document order, parents' lists from first to last, and need the document to outlive them.
    std::vector<const Data::PageLayer*> leaves;
    auto walk = [&](auto& self, const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>& list) -> void {
        for (const auto& layer : list) {
            if (layer->layerList.empty()) {
                leaves.push_back(layer.get());
            }
            self(self, layer->layerList);
        }
    };
    for (const auto& page : document.pageList) {
        walk(walk, page->layerList);
    }
    return leaves;
}

} // namespace TarvoTest::Document
