/*
 * Translates client colours, names and variants into core values, runs the core solver on them and
 * wraps the resulting colour for the client. Constants are loaded from a document's list when a
 * solver is made or told to replace them, and the compute calls then work from that table without
 * looking at the document again. The output profile is the other shared state: it decides whether
 * computeColor converts at all.
 */
#include "TarvoCore/api/TarvoCoreActionColorSolver.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;

namespace {

// The model colour as a client colour of its profile's space.
[[nodiscard]] TarvoCoreColor clientColor(const Data::Color& color) { return TarvoCoreToCGColor(color); }

} // namespace

std::shared_ptr<TarvoCoreActionColorSolver>
TarvoCoreActionColorSolver::initWithConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    // The document is required before init(), so a null one throws before a solver is made.
    const auto element = TarvoCoreRequired(document, "document")->impl();
    auto solver = init();
    solver->impl()->updateConstants(element->constantList);
    return solver;
}

void TarvoCoreActionColorSolver::replaceConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = TarvoCoreRequired(document, "document")->impl();
    impl()->replaceConstants(element->constantList);
}

TarvoCoreColorSpace TarvoCoreActionColorSolver::outputColorSpace()
{
    return TarvoCoreToCGColorSpace(impl()->outputProfile());
}

void TarvoCoreActionColorSolver::setOutputColorSpace(const TarvoCoreColorSpace& space)
{
    impl()->setOutputProfile(TarvoCoreToColorProfile(space));
}

TarvoCoreColor TarvoCoreActionColorSolver::computeColor(const TarvoCoreColor& color)
{
    if (!color) {
        Detail::throwArgumentRequired("color");
    }
    const auto solver = impl();
    // Returning early keeps the caller's own object; a trip through the core colour would hand
    // back a new one.
    if (!solver->outputProfile()) {
        return color;
    }
    return clientColor((*solver)(TarvoCoreToColor(color)));
}

TarvoCoreColor TarvoCoreActionColorSolver::computeColorName(const TarvoCoreString& name)
{
    // Wrapping the text in Data::Name selects the solver's lookup by name.
    return clientColor((*impl())(Data::Name(TarvoCoreToString(name))));
}

TarvoCoreColor TarvoCoreActionColorSolver::computeColorVariant(const std::shared_ptr<TarvoCoreDataColorVariant>& variant)
{
    const auto element = TarvoCoreRequired(variant, "variant")->impl();
    return clientColor((*impl())(*element));
}

std::shared_ptr<TarvoCoreDataColorVariant>
TarvoCoreActionColorSolver::validateColorVariant(const std::shared_ptr<TarvoCoreDataColorVariant>& variant,
                                                 TarvoCoreError* error)
{
    const auto element = TarvoCoreRequired(variant, "variant")->impl();
    const auto checked = impl()->validate(*element);
    if (!checked) {
        TarvoCoreStoreError(error, checked.error());
        return nullptr;
    }
    // Success returns the caller's own object, so validation never yields a changed variant.
    return variant;
}

void TarvoCoreActionColorSolver::clearCache()
{
    impl()->clearCache();
}

std::shared_ptr<TarvoCoreActionColorSolver> TarvoCoreActionColorSolver::copy() const
{
    // The core solver is copied into a new object, so the two wrappers do not share one
    // implementation.
    return initWithImpl(std::make_shared<TarvoCore::Action::ColorSolver>(impl()->copy()));
}
