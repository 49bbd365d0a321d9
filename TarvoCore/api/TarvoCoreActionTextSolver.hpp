#pragma once
// The client text solver: fills constant references (a constant's name in
// braces) into plain UTF-8 text and RTF, and checks such texts, against a
// snapshot of a document's constants.
//
//   auto solver = TarvoCoreActionTextSolver::initWithConstantsFromDocument(document);   // city = "Oslo"
//   TarvoCoreData out = solver->transformTextData(bytes("{city} time"), TarvoCoreEnumMediaTypeUTF8);  // "Oslo time"
//   TarvoCoreError error;
//   solver->validateTextData(bytes("{town}"), TarvoCoreEnumMediaTypeUTF8, &error);   // false
//   // error.localizedDescription: "Reference to an unknown constant name \"town\""
//
// Only RTF (5) and UTF8 (6) are solved; unknown references stay as written;
// a text without references comes back byte for byte. A copy has its own
// tables and results.
//
// Failure contract: validation fails through the client error convention
// with the solver's message (an unknown name, a name with bad characters or
// style data, an unsupported media type); transforming never fails.
// Constant arrays holding an object of another class throw the unwrap
// failure; a null document throws std::invalid_argument; an object without a
// core solver throws "Implementation pointer was null.". Not thread-safe.

#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreError.hpp"
#include "TarvoCore/data/TextSolver.hpp"

#include <memory>

class TarvoCoreActionTextSolver final
    : public TarvoCoreActionObject<TarvoCoreActionTextSolver, TarvoCore::Action::TextSolver> {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionTextSolver"; }

    [[nodiscard]] static std::shared_ptr<TarvoCoreActionTextSolver>
    initWithConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    template <typename Object>
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionTextSolver> initWithConstants(const TarvoCoreArray<Object>& constants)
    {
        const auto list = TarvoCoreShallowCopyAndUnwrapElements<TarvoCore::Data::ConstantVariant>(
            constants, &TarvoCoreDataUnwrapConstantListItem);
        auto solver = init();
        solver->impl()->setConstants(list);
        return solver;
    }

    // The tables and results are replaced by the document's constants.
    void replaceConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);

    // mediaType: a TarvoCoreEnumMediaType.
    [[nodiscard]] TarvoCoreData transformTextData(const TarvoCoreData& data, NSUInteger mediaType);
    [[nodiscard]] bool validateTextData(const TarvoCoreData& data, NSUInteger mediaType, TarvoCoreError* error);

    // Empties the results.
    void clearCache();

    [[nodiscard]] std::shared_ptr<TarvoCoreActionTextSolver> copy() const;
};
