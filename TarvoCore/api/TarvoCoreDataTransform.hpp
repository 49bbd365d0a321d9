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

class TarvoCoreDataTransformTranslate final : public TarvoCoreDataWrapper<TarvoCoreDataTransformTranslate, TarvoCore::Data::TransformTranslate> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformTranslate";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformTranslate> initWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> x();
    void setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> y();
    void setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> z();
    void setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
};

class TarvoCoreDataTransformScale final : public TarvoCoreDataWrapper<TarvoCoreDataTransformScale, TarvoCore::Data::TransformScale> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformScale";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformScale> initWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> x();
    void setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> y();
    void setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> z();
    void setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
};

class TarvoCoreDataTransformCenterScale final : public TarvoCoreDataWrapper<TarvoCoreDataTransformCenterScale, TarvoCore::Data::TransformCenterScale> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformCenterScale";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformCenterScale> initWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> x();
    void setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> y();
    void setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> z();
    void setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
};

class TarvoCoreDataTransformShear final : public TarvoCoreDataWrapper<TarvoCoreDataTransformShear, TarvoCore::Data::TransformShear> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformShear";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformShear> initWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> xy();
    void setXy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> yx();
    void setYx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> xz();
    void setXz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> zx();
    void setZx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> yz();
    void setYz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> zy();
    void setZy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
};

class TarvoCoreDataTransformCenterShear final : public TarvoCoreDataWrapper<TarvoCoreDataTransformCenterShear, TarvoCore::Data::TransformCenterShear> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformCenterShear";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformCenterShear> initWithCenterShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> xy();
    void setXy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> yx();
    void setYx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> xz();
    void setXz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> zx();
    void setZx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> yz();
    void setYz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> zy();
    void setZy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy);
};

class TarvoCoreDataTransformRotate final : public TarvoCoreDataWrapper<TarvoCoreDataTransformRotate, TarvoCore::Data::TransformRotate> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformRotate";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformRotate> initWithRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> x();
    void setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> y();
    void setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> z();
    void setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> angle();
    void setAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
};

class TarvoCoreDataTransformCenterRotate final : public TarvoCoreDataWrapper<TarvoCoreDataTransformCenterRotate, TarvoCore::Data::TransformCenterRotate> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformCenterRotate";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new transform whose members are copies of the expressions.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformCenterRotate> initWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> x();
    void setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> y();
    void setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> z();
    void setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> angle();
    void setAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle);
};

class TarvoCoreDataTransformVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataTransformVariant, TarvoCore::Data::TransformVariant,
                                         TarvoCoreDataTransformScale, TarvoCoreDataTransformCenterScale, TarvoCoreDataTransformShear, TarvoCoreDataTransformCenterShear, TarvoCoreDataTransformRotate, TarvoCoreDataTransformCenterRotate, TarvoCoreDataTransformTranslate> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataTransformVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::TransformVariant "
                                                   "TarvoCoreDataUnwrapTransformVariant(id<TarvoCoreDataObjectProtocol>"
                                                   "  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A new variant holding a copy of the transform object's element.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataTransformVariant> initWithObject(const std::shared_ptr<TarvoCoreObject>& object);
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
