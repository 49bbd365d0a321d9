#pragma once
// A colour of the document as the client sees it: a literal colour (with
// its format text) or the name of a colour constant.
//
//   auto accent = TarvoCoreDataColorVariant::colorWithName("Accent");
//   auto red = TarvoCoreDataColorVariant::colorWithColor(TarvoCoreToCGColor(Data::makeColor(1, 0, 0, 1)));
//   red->setFormat("#FF0000");  red->color();   // a new colour on every read
//   accent->color();                            // empty: it names a constant
//
// A new variant is opaque black in extended sRGB with no format. Neither
// alternative has a key: `key` is always invalid, `setKey` does nothing and
// every colour variant has the same hash. There is no `object`.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp).

#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/Color.hpp"

class TarvoCoreDataColorVariant final
    : public TarvoCoreDataWrapper<TarvoCoreDataColorVariant, TarvoCore::Data::ColorVariant> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataColorVariant";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataColorVariant> colorWithColor(const TarvoCoreColor& color);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataColorVariant> colorWithName(const TarvoCoreString& name);
    // An empty colour gives the new default colour.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataColorVariant> initWithColor(const TarvoCoreColor& color);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataColorVariant> initWithName(const TarvoCoreString& name);

    // The literal colour; empty when the variant names a constant.
    [[nodiscard]] TarvoCoreColor color() const;
    // A colour keeps the format text of the colour it replaces; an empty
    // colour makes the variant name the empty name.
    void setColor(const TarvoCoreColor& color);
    // Nil when empty or when the variant names a constant.
    [[nodiscard]] TarvoCoreString format() const;
    // Does nothing while the variant names a constant.
    void setFormat(const TarvoCoreString& format);
    // Nil when the variant holds a colour.
    [[nodiscard]] TarvoCoreString name() const;
    // Nil makes the variant the new default colour.
    void setName(const TarvoCoreString& name);
};
