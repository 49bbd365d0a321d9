/*
 * Maps the stored text to a dock-icon choice and back. The constructor registers the default with
 * the store, which is held by reference and must outlive the key.
 */
#include "docktile/support/DockIconKey.hpp"

namespace TarvoSupport {

DockIconKey::DockIconKey(UserDefaults& store) : store_(store)
{
    store_.registerDefaults({{std::string(kName), std::string(defaultValue().rawValue())}});
}

DockIcon DockIconKey::value() const
{
    const auto stored = store_.object(kName);
    if (!stored)
        return defaultValue();
    const auto* text = std::get_if<std::string>(&*stored);
    if (text == nullptr)
        return defaultValue();
    // Raw values match exactly: "dark" gives dark, but "Dark" falls back to the default, dynamic.
    return DockIcon::fromRawValue(*text).value_or(defaultValue());
}

std::expected<void, std::string> DockIconKey::setValue(DockIcon icon) const
{
    return store_.set(kName, std::string(icon.rawValue()));
}

const DockIconKey& dockIcon()
{
    // A function-local static is made once, under the compiler's guard.
    static const DockIconKey key(UserDefaults::standard());
    return key;
}

} // namespace TarvoSupport
