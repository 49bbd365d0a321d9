#include "TarvoCore/api/TarvoCoreActionExpressionSolver.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <cmath>

namespace Data = TarvoCore::Data;

namespace {

// Infinities and NaN (a literal's too) count as 0.
[[nodiscard]] double finiteOrZero(double value) noexcept { return std::isfinite(value) ? value : 0.0; }

} // namespace

std::shared_ptr<TarvoCoreActionExpressionSolver>
TarvoCoreActionExpressionSolver::initWithConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    auto solver = init();
    solver->replaceConstantsFromDocument(document);
    return solver;
}

void TarvoCoreActionExpressionSolver::replaceConstantsFromDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    const auto element = TarvoCoreRequired(document, "document")->impl();
    impl()->setConstants(element->constantList, element->size);
}

double TarvoCoreActionExpressionSolver::computeExpressionVariant(const std::shared_ptr<TarvoCoreDataExpressionVariant>& variant)
{
    const auto element = TarvoCoreRequired(variant, "variant")->impl();
    return finiteOrZero((*impl())(*element));
}

TarvoCoreDataVector
TarvoCoreActionExpressionSolver::computeExpressionVector(const std::shared_ptr<TarvoCoreDataExpressionVector>& vector)
{
    const auto element = TarvoCoreRequired(vector, "vector")->impl();
    const auto solver = impl();
    const double x = finiteOrZero((*solver)(element->x));
    const double y = finiteOrZero((*solver)(element->y));
    const double z = finiteOrZero((*solver)(element->z));
    return {x, y, z};
}

std::shared_ptr<TarvoCoreDataExpressionVariant>
TarvoCoreActionExpressionSolver::validateExpressionVariant(const std::shared_ptr<TarvoCoreDataExpressionVariant>& variant,
                                                           TarvoCoreError* error)
{
    const auto element = TarvoCoreRequired(variant, "variant")->impl();
    auto checked = impl()->validate(*element);
    if (!checked) {
        TarvoCoreStoreError(error, checked.error());
        return nullptr;
    }
    return TarvoCoreWrapValue<TarvoCoreDataExpressionVariant>(std::move(*checked));
}

std::shared_ptr<TarvoCoreDataExpressionVector>
TarvoCoreActionExpressionSolver::validateExpressionVector(const std::shared_ptr<TarvoCoreDataExpressionVector>& vector,
                                                          TarvoCoreError* error)
{
    const auto element = TarvoCoreRequired(vector, "vector")->impl();
    auto checked = impl()->validate(*element);
    if (!checked) {
        TarvoCoreStoreError(error, checked.error());
        return nullptr;
    }
    return TarvoCoreWrapValue<TarvoCoreDataExpressionVector>(std::move(*checked));
}

std::vector<TarvoCoreString> TarvoCoreActionExpressionSolver::keywordNames()
{
    return TarvoCoreToNSStrings(impl()->keywordNames());
}

std::vector<TarvoCoreString> TarvoCoreActionExpressionSolver::functionNames()
{
    return TarvoCoreToNSStrings(impl()->functionNames());
}

std::vector<TarvoCoreString> TarvoCoreActionExpressionSolver::builtInConstantNames()
{
    return TarvoCoreToNSStrings(impl()->builtInConstantNames());
}

std::vector<TarvoCoreString> TarvoCoreActionExpressionSolver::constantNames()
{
    return TarvoCoreToNSStrings(impl()->constantNames());
}

void TarvoCoreActionExpressionSolver::clearCache()
{
    impl()->clearCache();
}

std::shared_ptr<TarvoCoreActionExpressionSolver> TarvoCoreActionExpressionSolver::copy() const
{
    TarvoCore::Action::ExpressionSolver::Impl& source = impl()->impl();
    auto made = std::make_shared<TarvoCore::Action::ExpressionSolver>();
    made->setConstants(source.constants(), source.size());
    return initWithImpl(made);
}
