/*
 * Moves a colour between two alternatives held in one variant: a literal Data::Color or a
 * Data::Name. The getters ask std::get_if for their own alternative and give nil when the other is
 * held. setColor and setName replace the whole value and so can switch alternatives, while
 * setFormat edits a literal colour in place and never switches.
 */
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataColorVariant> TarvoCoreDataColorVariant::colorWithColor(const TarvoCoreColor& color)
{
    return initWithColor(color);
}

std::shared_ptr<TarvoCoreDataColorVariant> TarvoCoreDataColorVariant::colorWithName(const TarvoCoreString& name)
{
    return initWithName(name);
}

std::shared_ptr<TarvoCoreDataColorVariant> TarvoCoreDataColorVariant::initWithColor(const TarvoCoreColor& color)
{
    auto variant = init();
    // An empty colour leaves the value made by init() untouched, so the result is the default
    // colour.
    if (color) {
        *variant->impl() = TarvoCoreToColor(color);
    }
    return variant;
}

std::shared_ptr<TarvoCoreDataColorVariant> TarvoCoreDataColorVariant::initWithName(const TarvoCoreString& name)
{
    auto variant = init();
    *variant->impl() = Data::Name{TarvoCoreToString(name)};
    return variant;
}

TarvoCoreColor TarvoCoreDataColorVariant::color() const
{
    const auto* color = std::get_if<Data::Color>(impl().get());
    return color != nullptr ? TarvoCoreToCGColor(*color) : nullptr;
}

void TarvoCoreDataColorVariant::setColor(const TarvoCoreColor& color)
{
    const auto variant = impl();
    if (!color) {
        *variant = Data::Name{};
        return;
    }
    Data::Color converted = TarvoCoreToColor(color);
    // Must run before the assignment below, which replaces the old value: with "#FF0000" stored, a
    // change to blue still reads back "#FF0000" from format(). If a name was held there is no text
    // to carry over.
    if (auto* current = std::get_if<Data::Color>(variant.get())) {
        converted.format = std::move(current->format);
    }
    *variant = std::move(converted);
}

TarvoCoreString TarvoCoreDataColorVariant::format() const
{
    const auto* color = std::get_if<Data::Color>(impl().get());
    if (color == nullptr || color->format.empty()) {
        return std::nullopt;
    }
    return TarvoCoreToNSString(color->format);
}

void TarvoCoreDataColorVariant::setFormat(const TarvoCoreString& format)
{
    if (auto* color = std::get_if<Data::Color>(impl().get())) {
        color->format = TarvoCoreToString(format);
    }
}

TarvoCoreString TarvoCoreDataColorVariant::name() const
{
    const auto* name = std::get_if<Data::Name>(impl().get());
    return name != nullptr ? TarvoCoreToNSString(*name) : std::nullopt;
}

void TarvoCoreDataColorVariant::setName(const TarvoCoreString& name)
{
    const auto variant = impl();
    // Clearing the name drops the Name alternative altogether: afterwards name() is nil and
    // color() gives the default colour.
    if (!name) {
        *variant = Data::Color{};
        return;
    }
    *variant = Data::Name{*name};
}

const TarvoCorePropertyTable& TarvoCoreDataColorVariant::properties()
{
    using C = TarvoCoreDataColorVariant;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::color, &C::setColor>("color"),
        TarvoCoreProperty::make<&C::format, &C::setFormat>("format"),
        TarvoCoreProperty::make<&C::name, &C::setName>("name"),
    });
    return table;
}
