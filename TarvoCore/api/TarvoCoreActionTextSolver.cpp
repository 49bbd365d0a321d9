/*
 * Connects client objects to the core text solver: constants are handed over from a document's
 * list, and texts go in as CDATA and come out as bytes or as a verdict with an error. The
 * constants have to be set again after the document changes for the solver to be given the new
 * list.
 */
#include "TarvoCore/api/TarvoCoreActionTextSolver.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <cstring>

namespace Enum = TarvoCore::Enum;

std::shared_ptr<TarvoCoreActionTextSolver>
TarvoCoreActionTextSolver::initWithConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = TarvoCoreRequired(document, "document")->impl();
    auto solver = init();
    solver->impl()->setConstants(element->constantList);
    return solver;
}

void TarvoCoreActionTextSolver::replaceConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = TarvoCoreRequired(document, "document")->impl();
    impl()->setConstants(element->constantList);
}

TarvoCoreData TarvoCoreActionTextSolver::transformTextData(const TarvoCoreData& data, NSUInteger mediaType)
{
    const std::string& solved = (*impl())(TarvoCoreToCDATA(&data), TarvoCoreToEnum<Enum::MediaType>(mediaType));
    TarvoCoreData bytes(solved.size());
    if (!solved.empty()) {
        // Skipped for an empty result, since data() may then be null and memcpy must not be given
        // a null pointer even for zero bytes.
        std::memcpy(bytes.data(), solved.data(), solved.size());
    }
    return bytes;
}

bool TarvoCoreActionTextSolver::validateTextData(const TarvoCoreData& data, NSUInteger mediaType, TarvoCoreError* error)
{
    const TarvoCore::Data::CDATA text = TarvoCoreToCDATA(&data);
    const auto checked = impl()->validate(text, TarvoCoreToEnum<Enum::MediaType>(mediaType));
    if (!checked) {
        // The error is written only on failure; after a success it keeps whatever it held.
        TarvoCoreStoreError(error, checked.error());
        return false;
    }
    return true;
}

void TarvoCoreActionTextSolver::clearCache()
{
    impl()->clearCache();
}

std::shared_ptr<TarvoCoreActionTextSolver> TarvoCoreActionTextSolver::copy() const
{
    // The core solver itself is copied. Wrapping the same impl() again would make both objects
    // share one solver.
    return initWithImpl(std::make_shared<TarvoCore::Action::TextSolver>(impl()->copy()));
}
