// The client canvas's include queries beyond one include: the URLs of all
// included resources, the evaluated expression overrides, and the reload of
// one resource.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <utility>

namespace Events = TarvoCore::Graphics::Canvas::Events;
using URI = TarvoCore::Foundation::Locator::URI;

void TarvoCoreActionCanvas::includedURLsWithCompletion(URLsCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->includedURIs(
        [completion = std::move(completion)](const std::vector<URI>& uris) { completion(TarvoCoreToNSURLArray(uris)); });
}

void TarvoCoreActionCanvas::expressionOverridesWithCompletion(ExpressionOverridesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The event answers the evaluated overrides without their issues.
    canvas->expressionOverrides([completion = std::move(completion)](const Events::ExpressionOverrides& overrides) {
        completion(TarvoCoreToExpressionOverrides(overrides, {}));
    });
}

void TarvoCoreActionCanvas::reloadIncludedResource(const TarvoCoreURL& url)
{
    const auto canvas = impl();
    canvas->reloadIncludedResource(TarvoCoreToURI(url));
}
