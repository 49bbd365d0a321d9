/*
 * Layers the constant wrappers so that shared behaviour is written once. Each kind derives from
 * TarvoCoreDataConstantKind, which supplies name, visibility and source over the kind's Data
 * element and passes the concrete class on to TarvoCoreDataWrapper; the kind adds its own values
 * and a property table built with rows(). An element holds its source as an optional value, not a
 * shared object, so sources cross by copy through two conversion functions. The variant stands
 * outside this hierarchy: it holds one of the kinds, and its factories build that kind first.
 */
#pragma once
// Constants: the six kinds (unit, bool, value, vector, colour, string), the
// variant that holds one of them, and their sources.
//
//   auto brand = TarvoCoreDataConstantVariant::constantWithColorName("Brand", color);
//   auto bold = TarvoCoreDataConstantVariant::constantWithBoolName("Bold", true);
//   auto flag = std::dynamic_pointer_cast<TarvoCoreDataConstantBool>(bold->object());
//   flag->setVisibility(TarvoCoreEnumConstantVisibilityPrivate);
//   flag->setSource(TarvoCoreDataConstantSource::initWithDefinition("include:Bold"));
//   flag->source();           // a detached copy on every read; nil when absent
//
// Names and texts are stored as given: nothing checks their characters or
// their uniqueness. Enumerations keep their low 32 bits unchecked; a value
// constant's value is not limited by its range; `steps` keeps its low 32
// bits.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): setObject and the
// constant lists throw the unwrap failure for any object but a constant of
// the six kinds (a variant, for lists).

#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/Constant.hpp"

#include <initializer_list>
#include <optional>
#include <vector>

// Who may see a constant.
enum TarvoCoreEnumConstantVisibility : NSUInteger {
    // These numbers are what visibility() returns and setVisibility takes as a plain NSUInteger,
    // so renumbering them changes the meaning of values that callers already hold.
    TarvoCoreEnumConstantVisibilityPublic = 0,
    TarvoCoreEnumConstantVisibilityPrivate = 1,
};

// The source of a constant as an object of its own. Setting it on a constant copies it, so one
// source object can be given to several constants and then edited without changing any of them.
class TarvoCoreDataConstantSource final
    : public TarvoCoreDataWrapper<TarvoCoreDataConstantSource, TarvoCore::Data::ConstantSource> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantSource";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantSource> initWithDefinition(const TarvoCoreString& definition);

    [[nodiscard]] TarvoCoreString definition() const;
    void setDefinition(const TarvoCoreString& definition);
};

// A new source object over a copy of the source; nil when absent.
[[nodiscard]] std::shared_ptr<TarvoCoreDataConstantSource>
TarvoCoreToNullableConstantSource(const std::optional<TarvoCore::Data::ConstantSource>& source);
// A copy of the object's source; absent for nil.
[[nodiscard]] std::optional<TarvoCore::Data::ConstantSource>
TarvoCoreToOptionalConstantSource(const std::shared_ptr<TarvoCoreDataConstantSource>& source);

// The members every kind of constant has.
template <typename Derived, typename Element>
class TarvoCoreDataConstantKind : public TarvoCoreDataWrapper<Derived, Element> {
public:
    // `this->` is required in these members: the base class depends on the template parameters, so
    // an unqualified impl() would not be looked up there.
    [[nodiscard]] TarvoCoreString name() const { return TarvoCoreToNSString(this->impl()->name); }
    void setName(const TarvoCoreString& name) { this->impl()->name = TarvoCoreToString(name); }
    // A TarvoCoreEnumConstantVisibility.
    [[nodiscard]] NSUInteger visibility() const { return TarvoCoreFromEnum(this->impl()->visibility); }
    // Takes any number: by the low 32 bits rule 4294967297 is stored as 1, which is Private, and 2
    // is stored although the enumeration above has no name for it.
    void setVisibility(NSUInteger visibility)
    {
        this->impl()->visibility = TarvoCoreToEnum<TarvoCore::Enum::ConstantVisibility>(visibility);
    }
    // Editing the result does not edit the constant: source()->setDefinition("include:Bold")
    // changes only a temporary copy. Read the source, change it, then pass it to setSource.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataConstantSource> source() const
    {
        return TarvoCoreToNullableConstantSource(this->impl()->source);
    }
    // Replaces the whole source; nil removes it. The value is copied at the call, so later edits
    // to the passed object need another setSource.
    void setSource(const std::shared_ptr<TarvoCoreDataConstantSource>& source)
    {
        const auto element = this->impl();
        element->source = TarvoCoreToOptionalConstantSource(source);
    }

protected:
    // The rows of the common members, then the kind's own.
    [[nodiscard]] static std::vector<TarvoCoreProperty> rows(std::initializer_list<TarvoCoreProperty> own)
    {
        using C = TarvoCoreDataConstantKind;
        // This order is the order handed to the table: for a unit constant name, visibility,
        // source, then scale. C is the current template instance, so the three pairs of accessors
        // are written once for all kinds.
        std::vector<TarvoCoreProperty> all{
            TarvoCoreProperty::make<&C::name, &C::setName>("name"),
            TarvoCoreProperty::make<&C::visibility, &C::setVisibility>("visibility"),
            TarvoCoreProperty::make<&C::source, &C::setSource>("source").optional(),
        };
        // Copies the kind's rows, since the elements of an initializer_list are const and cannot
        // be moved out. An empty list leaves just the three common rows.
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }
};

// One plain double beside the common members. The class passes itself as Derived and its Data
// element as Element, the pattern the other kinds follow too.
class TarvoCoreDataConstantUnit final
    : public TarvoCoreDataConstantKind<TarvoCoreDataConstantUnit, TarvoCore::Data::ConstantUnit> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantUnit";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantUnit> initWithName(const TarvoCoreString& name, double scale);

    [[nodiscard]] double scale() const;
    void setScale(double scale);
};

// Same shape as the unit kind with a bool in place of the double; value() and setValue need no
// conversion.
class TarvoCoreDataConstantBool final
    : public TarvoCoreDataConstantKind<TarvoCoreDataConstantBool, TarvoCore::Data::ConstantBool> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantBool";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantBool> initWithName(const TarvoCoreString& name, bool value);

    [[nodiscard]] bool value() const;
    void setValue(bool value);
};

// A number with an optional range. min, max and steps can each be absent on their own. Each setter
// changes one field and leaves the others alone: lowering max from 10 to 5 keeps a value of 8 at
// 8.
class TarvoCoreDataConstantValue final
    : public TarvoCoreDataConstantKind<TarvoCoreDataConstantValue, TarvoCore::Data::ConstantValue> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantValue";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantValue> initWithName(const TarvoCoreString& name, double value);
    // `steps` keeps its low 32 bits.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantValue>
    initWithName(const TarvoCoreString& name, double value, double min, double max, NSUInteger steps);

    [[nodiscard]] double value() const;
    void setValue(double value);
    [[nodiscard]] std::optional<double> min() const;
    void setMin(std::optional<double> min);
    [[nodiscard]] std::optional<double> max() const;
    void setMax(std::optional<double> max);
    // Held in 32 bits, so with a 64-bit NSUInteger a count set to 4294967301 comes back as 5.
    [[nodiscard]] std::optional<NSUInteger> steps() const;
    void setSteps(std::optional<NSUInteger> steps);
};

// Three components exchanged as one value. vector() returns a copy, so changing one component
// takes a read, an edit and a setVector: to give {1, 2, 3} a z of 9, pass {1, 2, 9}.
class TarvoCoreDataConstantVector final
    : public TarvoCoreDataConstantKind<TarvoCoreDataConstantVector, TarvoCore::Data::ConstantVector> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantVector";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVector> initWithName(const TarvoCoreString& name,
                                                                                  const TarvoCoreDataVector& vector);

    [[nodiscard]] TarvoCoreDataVector vector() const;
    void setVector(const TarvoCoreDataVector& vector);
};

// Holds a literal colour and its format text, never the name of another constant as
// TarvoCoreDataColorVariant can. Neither setter rewrites the other's part, so after a colour
// change the old text stays until the caller updates it.
class TarvoCoreDataConstantColor final
    : public TarvoCoreDataConstantKind<TarvoCoreDataConstantColor, TarvoCore::Data::ConstantColor> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantColor";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantColor> initWithName(const TarvoCoreString& name,
                                                                                 const TarvoCoreColor& color);

    // A new colour on every read.
    [[nodiscard]] TarvoCoreColor color() const;
    // Keeps the format text; an empty colour gives opaque black in extended sRGB.
    void setColor(const TarvoCoreColor& color);
    // Nil when empty.
    [[nodiscard]] TarvoCoreString format() const;
    void setFormat(const TarvoCoreString& format);
};

// Carries two separate texts, the constant's name and its string; setName and setString change one
// each.
class TarvoCoreDataConstantString final
    : public TarvoCoreDataConstantKind<TarvoCoreDataConstantString, TarvoCore::Data::ConstantString> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantString";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantString> initWithName(const TarvoCoreString& name,
                                                                                  const TarvoCoreString& string);

    [[nodiscard]] TarvoCoreString string() const;
    void setString(const TarvoCoreString& string);
};

// Holds one constant and has no name or visibility of its own. To edit the constant, take object()
// and cast it to its kind, as in the example at the top.
class TarvoCoreDataConstantVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataConstantVariant, TarvoCore::Data::ConstantVariant,
                                         TarvoCoreDataConstantUnit, TarvoCoreDataConstantBool,
                                         TarvoCoreDataConstantValue, TarvoCoreDataConstantVector,
                                         TarvoCoreDataConstantColor, TarvoCoreDataConstantString> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataConstantVariant";
    // The adjacent literals join into one string, so the spaces at their edges are part of the
    // text. It is run-time data passed to TarvoCoreUnwrapVariant, and renaming the C++ function
    // does not update it.
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::ConstantVariant "
                                                   "TarvoCoreDataUnwrapConstantVariant(id<TarvoCoreDataObjectProtocol>"
                                                   "  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();


    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> constantWithUnitName(const TarvoCoreString& name, double scale);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> initWithUnitName(const TarvoCoreString& name, double scale);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> constantWithBoolName(const TarvoCoreString& name, bool value);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> initWithBoolName(const TarvoCoreString& name, bool value);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> constantWithValueName(const TarvoCoreString& name, double value);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> initWithValueName(const TarvoCoreString& name, double value);
    // Chosen by argument count: five arguments set the whole range at once. To set just a min or a
    // max, use the held TarvoCoreDataConstantValue.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant>
    constantWithValueName(const TarvoCoreString& name, double value, double min, double max, NSUInteger steps);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant>
    initWithValueName(const TarvoCoreString& name, double value, double min, double max, NSUInteger steps);
    // Both parameters have the same type, so the compiler does not notice a swap: the constant's
    // name comes first, then its text.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> constantWithStringName(const TarvoCoreString& name,
                                                                                            const TarvoCoreString& string);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> initWithStringName(const TarvoCoreString& name,
                                                                                        const TarvoCoreString& string);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> constantWithVectorName(const TarvoCoreString& name,
                                                                                            const TarvoCoreDataVector& vector);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> initWithVectorName(const TarvoCoreString& name,
                                                                                        const TarvoCoreDataVector& vector);
    // An empty colour gives opaque black in extended sRGB, through the same conversion as
    // TarvoCoreDataConstantColor::setColor.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> constantWithColorName(const TarvoCoreString& name,
                                                                                           const TarvoCoreColor& color);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataConstantVariant> initWithColorName(const TarvoCoreString& name,
                                                                                       const TarvoCoreColor& color);
};

// The variant value of a constant of any kind (a copy, keys kept); the
// unwrap failure for any other object.
[[nodiscard]] TarvoCore::Data::ConstantVariant TarvoCoreDataUnwrapConstantVariant(const TarvoCoreObject* object);

// The element of a constant variant object given to a constant list.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::ConstantVariant> TarvoCoreDataUnwrapConstantListItem(const TarvoCoreObject* object);
