/*
 * Looks up translations through gettext, binding the catalogue before the first lookup; call_once
 * makes other threads wait until that is done.
 */
#include "docktile/support/Localization.hpp"

#include "docktile/support/BundleInformation.hpp"

#include <libintl.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace TarvoSupport {

namespace {

void bindCatalogueOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::filesystem::path prefix = BundleInformation::main().prefix();
        if (!prefix.empty()) {
            std::error_code error;
            const std::filesystem::path locale = prefix / "share" / "locale";
            // When the folder is missing the domain stays unbound, and gettext searches its
            // default folder.
            if (std::filesystem::is_directory(locale, error))
                ::bindtextdomain(kTextDomain, locale.c_str());
        }
        ::bind_textdomain_codeset(kTextDomain, "UTF-8");
    });
}

} // namespace

std::string localizedString(const char* key)
{
    bindCatalogueOnce();
    return ::dgettext(kTextDomain, key);
}

} // namespace TarvoSupport
