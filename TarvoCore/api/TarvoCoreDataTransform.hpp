#pragma once
// The seven transforms of the model, each a record of expressions with its
// own key, and the variant that holds one of any kind.
//
//   auto rotate = TarvoCoreDataTransformRotate::init();            // axis (0, 0, -1), angle 0
//   rotate->setAngle(TarvoCoreDataExpressionVariant::expressionWithValue(90));
//   auto shear = TarvoCoreDataTransformShear::initWithShearXY(e, e, e, e, e, e);   // one key for all six
//   auto any = TarvoCoreDataTransformVariant::transformWithTranslateX(x, y, z);
//   std::dynamic_pointer_cast<TarvoCoreDataTransformTranslate>(any->object());
//
// Members read live (the same expression object on every read) and are
// written by copy, keys included. Defaults: translate 0, 0, 0; scale and
// centre scale 1, 1, 1; shears 0; rotations the axis (0, 0, -1) and angle 0,
// all plain values with fresh keys. A new variant holds a scale.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): member setters and
// initialisers refuse empty handles with std::invalid_argument naming the
// member; the variant's setObject throws the unwrap failure naming
// TarvoCoreDataUnwrapTransformVariant for any object but a transform.

#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/LayerTransform.hpp"

#include <vector>

// One expression member of a transform record.
#define TARVO_CORE_TRANSFORM_MEMBER(GETTER, SETTER)                                                                    \
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> GETTER()                                             \
    {                                                                                                                  \
        return this->template member<TarvoCoreDataExpressionVariant>(&Element::GETTER);                                \
    }                                                                                                                  \
    void SETTER(const std::shared_ptr<TarvoCoreDataExpressionVariant>& value)                                          \
    {                                                                                                                  \
        this->setMember(&Element::GETTER, value, #GETTER);                                                             \
    }

// Transforms of the members x, y, z (translations and scales).
template <typename Derived, typename Element>
class TarvoCoreDataTransformAxes : public TarvoCoreDataWrapper<Derived, Element> {
public:
    TARVO_CORE_TRANSFORM_MEMBER(x, setX)
    TARVO_CORE_TRANSFORM_MEMBER(y, setY)
    TARVO_CORE_TRANSFORM_MEMBER(z, setZ)

protected:
    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<Derived> make(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y,
                                                       const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
    {
        TarvoCoreRequired(x, "x");
        TarvoCoreRequired(y, "y");
        TarvoCoreRequired(z, "z");
        auto transform = Derived::init();
        transform->setX(x);
        transform->setY(y);
        transform->setZ(z);
        return transform;
    }
    [[nodiscard]] static std::vector<TarvoCoreProperty> rows()
    {
        using C = TarvoCoreDataTransformAxes;
        return {
            TarvoCoreProperty::make<&C::x, &C::setX>("x"),
            TarvoCoreProperty::make<&C::y, &C::setY>("y"),
            TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
        };
    }
};

// Rotations: the axis x, y, z and the angle.
template <typename Derived, typename Element>
class TarvoCoreDataTransformRotation : public TarvoCoreDataTransformAxes<Derived, Element> {
public:
    TARVO_CORE_TRANSFORM_MEMBER(angle, setAngle)

protected:
    [[nodiscard]] static std::shared_ptr<Derived> make(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y,
                                                       const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
    {
        TarvoCoreRequired(angle, "angle");
        auto transform = TarvoCoreDataTransformAxes<Derived, Element>::make(x, y, z);
        transform->setAngle(angle);
        return transform;
    }
    [[nodiscard]] static std::vector<TarvoCoreProperty> rows()
    {
        using C = TarvoCoreDataTransformRotation;
        auto all = TarvoCoreDataTransformAxes<Derived, Element>::rows();
        all.push_back(TarvoCoreProperty::make<&C::angle, &C::setAngle>("angle"));
        return all;
    }
};

// Shears: xy, yx, xz, zx, yz, zy.
template <typename Derived, typename Element>
class TarvoCoreDataTransformShears : public TarvoCoreDataWrapper<Derived, Element> {
public:
    TARVO_CORE_TRANSFORM_MEMBER(xy, setXy)
    TARVO_CORE_TRANSFORM_MEMBER(yx, setYx)
    TARVO_CORE_TRANSFORM_MEMBER(xz, setXz)
    TARVO_CORE_TRANSFORM_MEMBER(zx, setZx)
    TARVO_CORE_TRANSFORM_MEMBER(yz, setYz)
    TARVO_CORE_TRANSFORM_MEMBER(zy, setZy)

protected:
    [[nodiscard]] static std::shared_ptr<Derived> make(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx,
                                                       const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx,
                                                       const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
    {
        TarvoCoreRequired(xy, "xy");
        TarvoCoreRequired(yx, "yx");
        TarvoCoreRequired(xz, "xz");
        TarvoCoreRequired(zx, "zx");
        TarvoCoreRequired(yz, "yz");
        TarvoCoreRequired(zy, "zy");
        auto transform = Derived::init();
        transform->setXy(xy);
        transform->setYx(yx);
        transform->setXz(xz);
        transform->setZx(zx);
        transform->setYz(yz);
        transform->setZy(zy);
        return transform;
    }
    [[nodiscard]] static std::vector<TarvoCoreProperty> rows()
    {
        using C = TarvoCoreDataTransformShears;
        return {
            TarvoCoreProperty::make<&C::xy, &C::setXy>("xy"), TarvoCoreProperty::make<&C::yx, &C::setYx>("yx"),
            TarvoCoreProperty::make<&C::xz, &C::setXz>("xz"), TarvoCoreProperty::make<&C::zx, &C::setZx>("zx"),
            TarvoCoreProperty::make<&C::yz, &C::setYz>("yz"), TarvoCoreProperty::make<&C::zy, &C::setZy>("zy"),
        };
    }
};

#undef TARVO_CORE_TRANSFORM_MEMBER

// One transform class: its name, its shape and its initialiser's keyword.
#define TARVO_CORE_TRANSFORM_CLASS(KIND, SHAPE)                                                                        \
    class TarvoCoreDataTransform##KIND final                                                                           \
        : public SHAPE<TarvoCoreDataTransform##KIND, TarvoCore::Data::Transform##KIND> {                               \
    public:                                                                                                            \
        static constexpr std::string_view kClassName = "TarvoCoreDataTransform" #KIND;                                 \
        [[nodiscard]] static const TarvoCorePropertyTable& properties()                                                \
        {                                                                                                              \
            static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataTransform##KIND>(rows()); \
            return table;                                                                                              \
        }

TARVO_CORE_TRANSFORM_CLASS(Translate, TarvoCoreDataTransformAxes)
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformTranslate> initWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x,
                                                                                          const std::shared_ptr<TarvoCoreDataExpressionVariant>& y,
                                                                                          const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
    {
        return make(x, y, z);
    }
};

TARVO_CORE_TRANSFORM_CLASS(Scale, TarvoCoreDataTransformAxes)
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformScale> initWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x,
                                                                                  const std::shared_ptr<TarvoCoreDataExpressionVariant>& y,
                                                                                  const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
    {
        return make(x, y, z);
    }
};

TARVO_CORE_TRANSFORM_CLASS(CenterScale, TarvoCoreDataTransformAxes)
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformCenterScale> initWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x,
                                                                                              const std::shared_ptr<TarvoCoreDataExpressionVariant>& y,
                                                                                              const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
    {
        return make(x, y, z);
    }
};

TARVO_CORE_TRANSFORM_CLASS(Shear, TarvoCoreDataTransformShears)
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformShear>
    initWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz,
                    const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
    {
        return make(xy, yx, xz, zx, yz, zy);
    }
};

TARVO_CORE_TRANSFORM_CLASS(CenterShear, TarvoCoreDataTransformShears)
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformCenterShear>
    initWithCenterShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz,
                          const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
    {
        return make(xy, yx, xz, zx, yz, zy);
    }
};

TARVO_CORE_TRANSFORM_CLASS(Rotate, TarvoCoreDataTransformRotation)
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformRotate>
    initWithRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z,
                    const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
    {
        return make(x, y, z, angle);
    }
};

TARVO_CORE_TRANSFORM_CLASS(CenterRotate, TarvoCoreDataTransformRotation)
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformCenterRotate>
    initWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z,
                          const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
    {
        return make(x, y, z, angle);
    }
};

#undef TARVO_CORE_TRANSFORM_CLASS

class TarvoCoreDataTransformVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataTransformVariant, TarvoCore::Data::TransformVariant,
                                         TarvoCoreDataTransformScale, TarvoCoreDataTransformCenterScale, TarvoCoreDataTransformShear, TarvoCoreDataTransformCenterShear, TarvoCoreDataTransformRotate, TarvoCoreDataTransformCenterRotate, TarvoCoreDataTransformTranslate> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::TransformVariant "
                                                   "TarvoCoreDataUnwrapTransformVariant(id<TarvoCoreDataObjectProtocol>"
                                                   "  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> transformWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> transformWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> transformWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> transformWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> transformWithCenterShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithCenterShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> transformWithRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> transformWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
};

// The variant value of a transform object (a copy, keys kept); the unwrap
// failure for any other object.
[[nodiscard]] TarvoCore::Data::TransformVariant TarvoCoreDataUnwrapTransformVariant(const TarvoCoreObject* object);
