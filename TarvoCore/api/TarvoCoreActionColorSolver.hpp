#pragma once
// The client colour solver: resolves colours and colour-constant names into
// an output colour space and checks colour references, against a snapshot of
// a document's constants.
//
//   auto solver = TarvoCoreActionColorSolver::initWithConstantsFromDocument(document);
//   solver->computeColor(color);                  // the very same object while no output space is set
//   solver->setOutputColorSpace(TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::sRGB));
//   TarvoCoreColor brand = solver->computeColorName("brand");   // names ignore case; unknown: (0, 0, 0, 0)
//   TarvoCoreError error;
//   solver->validateColorVariant(variant, &error);   // the same object, or null and the error
//   solver->replaceConstantsFromDocument(document);  // after the document's constants changed
//
// A later constant replaces an earlier one whose name differs only in case.
// Without an output space colours are used as they are and an unknown name
// gives transparent black in extended linear sRGB. A copy has its own name
// table and shares the cached transforms and the output profile.
//
// Failure contract: validation fails through the client error convention
// with "Reference to an unknown color constant name "<name>"."; the compute
// methods never fail. Constant arrays holding an object of another class
// throw the unwrap failure (level "critical"); a null document, variant or
// colour throws std::invalid_argument; an object without a core solver throws
// "Implementation pointer was null.". Not thread-safe: one thread at a time.

#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/data/ColorSolver.hpp"

#include <memory>

class TarvoCoreActionColorSolver final
    : public TarvoCoreActionObject<TarvoCoreActionColorSolver, TarvoCore::Action::ColorSolver> {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionColorSolver"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreActionColorSolver>
    initWithConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionColorSolver> initWithConstants(const TarvoCoreArray<Object>& constants)
    {
        // The list lives for this call only: the solver copies what it keeps.
        const auto list = TarvoCoreShallowCopyAndUnwrapElements<TarvoCore::Data::ConstantVariant>(
            constants, &TarvoCoreDataUnwrapConstantListItem);
        auto solver = init();
        solver->impl()->updateConstants(list);
        return solver;
    }

    // Empties the name table and loads the document's constants; the output
    // space and the cached transforms stay.
    void replaceConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);

    // Empty when no output space is set.
    [[nodiscard]] TarvoCoreColorSpace outputColorSpace();
    // An empty space switches conversion off; the cached transforms go.
    void setOutputColorSpace(const TarvoCoreColorSpace& space);

    [[nodiscard]] TarvoCoreColor computeColor(const TarvoCoreColor& color);
    [[nodiscard]] TarvoCoreColor computeColorName(const TarvoCoreString& name);
    [[nodiscard]] TarvoCoreColor computeColorVariant(const std::shared_ptr<TarvoCoreDataColorVariant>& variant);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant>
    validateColorVariant(const std::shared_ptr<TarvoCoreDataColorVariant>& variant, TarvoCoreError* error);

    // Empties the cached transforms.
    void clearCache();

    [[nodiscard]] std::shared_ptr<TarvoCoreActionColorSolver> copy() const;
};
