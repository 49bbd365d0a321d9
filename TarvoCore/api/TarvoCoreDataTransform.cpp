#include "TarvoCore/api/TarvoCoreDataTransform.hpp"

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataTransformTranslate> TarvoCoreDataTransformTranslate::initWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    TarvoCoreRequired(x, "x");
    TarvoCoreRequired(y, "y");
    TarvoCoreRequired(z, "z");
    auto transform = init();
    transform->setX(x);
    transform->setY(y);
    transform->setZ(z);
    return transform;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformTranslate::x()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformTranslate::x);
}

void TarvoCoreDataTransformTranslate::setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x)
{
    setMember(&Data::TransformTranslate::x, x, "x");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformTranslate::y()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformTranslate::y);
}

void TarvoCoreDataTransformTranslate::setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y)
{
    setMember(&Data::TransformTranslate::y, y, "y");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformTranslate::z()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformTranslate::z);
}

void TarvoCoreDataTransformTranslate::setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    setMember(&Data::TransformTranslate::z, z, "z");
}

const TarvoCorePropertyTable& TarvoCoreDataTransformTranslate::properties()
{
    using C = TarvoCoreDataTransformTranslate;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::x, &C::setX>("x"),
        TarvoCoreProperty::make<&C::y, &C::setY>("y"),
        TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataTransformScale> TarvoCoreDataTransformScale::initWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    TarvoCoreRequired(x, "x");
    TarvoCoreRequired(y, "y");
    TarvoCoreRequired(z, "z");
    auto transform = init();
    transform->setX(x);
    transform->setY(y);
    transform->setZ(z);
    return transform;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformScale::x()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformScale::x);
}

void TarvoCoreDataTransformScale::setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x)
{
    setMember(&Data::TransformScale::x, x, "x");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformScale::y()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformScale::y);
}

void TarvoCoreDataTransformScale::setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y)
{
    setMember(&Data::TransformScale::y, y, "y");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformScale::z()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformScale::z);
}

void TarvoCoreDataTransformScale::setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    setMember(&Data::TransformScale::z, z, "z");
}

const TarvoCorePropertyTable& TarvoCoreDataTransformScale::properties()
{
    using C = TarvoCoreDataTransformScale;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::x, &C::setX>("x"),
        TarvoCoreProperty::make<&C::y, &C::setY>("y"),
        TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataTransformCenterScale> TarvoCoreDataTransformCenterScale::initWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    TarvoCoreRequired(x, "x");
    TarvoCoreRequired(y, "y");
    TarvoCoreRequired(z, "z");
    auto transform = init();
    transform->setX(x);
    transform->setY(y);
    transform->setZ(z);
    return transform;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterScale::x()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterScale::x);
}

void TarvoCoreDataTransformCenterScale::setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x)
{
    setMember(&Data::TransformCenterScale::x, x, "x");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterScale::y()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterScale::y);
}

void TarvoCoreDataTransformCenterScale::setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y)
{
    setMember(&Data::TransformCenterScale::y, y, "y");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterScale::z()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterScale::z);
}

void TarvoCoreDataTransformCenterScale::setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    setMember(&Data::TransformCenterScale::z, z, "z");
}

const TarvoCorePropertyTable& TarvoCoreDataTransformCenterScale::properties()
{
    using C = TarvoCoreDataTransformCenterScale;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::x, &C::setX>("x"),
        TarvoCoreProperty::make<&C::y, &C::setY>("y"),
        TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataTransformShear> TarvoCoreDataTransformShear::initWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    TarvoCoreRequired(xy, "xy");
    TarvoCoreRequired(yx, "yx");
    TarvoCoreRequired(xz, "xz");
    TarvoCoreRequired(zx, "zx");
    TarvoCoreRequired(yz, "yz");
    TarvoCoreRequired(zy, "zy");
    auto transform = init();
    transform->setXy(xy);
    transform->setYx(yx);
    transform->setXz(xz);
    transform->setZx(zx);
    transform->setYz(yz);
    transform->setZy(zy);
    return transform;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformShear::xy()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformShear::xy);
}

void TarvoCoreDataTransformShear::setXy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy)
{
    setMember(&Data::TransformShear::xy, xy, "xy");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformShear::yx()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformShear::yx);
}

void TarvoCoreDataTransformShear::setYx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx)
{
    setMember(&Data::TransformShear::yx, yx, "yx");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformShear::xz()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformShear::xz);
}

void TarvoCoreDataTransformShear::setXz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz)
{
    setMember(&Data::TransformShear::xz, xz, "xz");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformShear::zx()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformShear::zx);
}

void TarvoCoreDataTransformShear::setZx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx)
{
    setMember(&Data::TransformShear::zx, zx, "zx");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformShear::yz()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformShear::yz);
}

void TarvoCoreDataTransformShear::setYz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz)
{
    setMember(&Data::TransformShear::yz, yz, "yz");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformShear::zy()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformShear::zy);
}

void TarvoCoreDataTransformShear::setZy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    setMember(&Data::TransformShear::zy, zy, "zy");
}

const TarvoCorePropertyTable& TarvoCoreDataTransformShear::properties()
{
    using C = TarvoCoreDataTransformShear;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::xy, &C::setXy>("xy"),
        TarvoCoreProperty::make<&C::yx, &C::setYx>("yx"),
        TarvoCoreProperty::make<&C::xz, &C::setXz>("xz"),
        TarvoCoreProperty::make<&C::zx, &C::setZx>("zx"),
        TarvoCoreProperty::make<&C::yz, &C::setYz>("yz"),
        TarvoCoreProperty::make<&C::zy, &C::setZy>("zy"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataTransformCenterShear> TarvoCoreDataTransformCenterShear::initWithCenterShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    TarvoCoreRequired(xy, "xy");
    TarvoCoreRequired(yx, "yx");
    TarvoCoreRequired(xz, "xz");
    TarvoCoreRequired(zx, "zx");
    TarvoCoreRequired(yz, "yz");
    TarvoCoreRequired(zy, "zy");
    auto transform = init();
    transform->setXy(xy);
    transform->setYx(yx);
    transform->setXz(xz);
    transform->setZx(zx);
    transform->setYz(yz);
    transform->setZy(zy);
    return transform;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterShear::xy()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterShear::xy);
}

void TarvoCoreDataTransformCenterShear::setXy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy)
{
    setMember(&Data::TransformCenterShear::xy, xy, "xy");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterShear::yx()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterShear::yx);
}

void TarvoCoreDataTransformCenterShear::setYx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx)
{
    setMember(&Data::TransformCenterShear::yx, yx, "yx");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterShear::xz()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterShear::xz);
}

void TarvoCoreDataTransformCenterShear::setXz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz)
{
    setMember(&Data::TransformCenterShear::xz, xz, "xz");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterShear::zx()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterShear::zx);
}

void TarvoCoreDataTransformCenterShear::setZx(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx)
{
    setMember(&Data::TransformCenterShear::zx, zx, "zx");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterShear::yz()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterShear::yz);
}

void TarvoCoreDataTransformCenterShear::setYz(const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz)
{
    setMember(&Data::TransformCenterShear::yz, yz, "yz");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterShear::zy()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterShear::zy);
}

void TarvoCoreDataTransformCenterShear::setZy(const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    setMember(&Data::TransformCenterShear::zy, zy, "zy");
}

const TarvoCorePropertyTable& TarvoCoreDataTransformCenterShear::properties()
{
    using C = TarvoCoreDataTransformCenterShear;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::xy, &C::setXy>("xy"),
        TarvoCoreProperty::make<&C::yx, &C::setYx>("yx"),
        TarvoCoreProperty::make<&C::xz, &C::setXz>("xz"),
        TarvoCoreProperty::make<&C::zx, &C::setZx>("zx"),
        TarvoCoreProperty::make<&C::yz, &C::setYz>("yz"),
        TarvoCoreProperty::make<&C::zy, &C::setZy>("zy"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataTransformRotate> TarvoCoreDataTransformRotate::initWithRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    TarvoCoreRequired(x, "x");
    TarvoCoreRequired(y, "y");
    TarvoCoreRequired(z, "z");
    TarvoCoreRequired(angle, "angle");
    auto transform = init();
    transform->setX(x);
    transform->setY(y);
    transform->setZ(z);
    transform->setAngle(angle);
    return transform;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformRotate::x()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformRotate::x);
}

void TarvoCoreDataTransformRotate::setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x)
{
    setMember(&Data::TransformRotate::x, x, "x");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformRotate::y()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformRotate::y);
}

void TarvoCoreDataTransformRotate::setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y)
{
    setMember(&Data::TransformRotate::y, y, "y");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformRotate::z()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformRotate::z);
}

void TarvoCoreDataTransformRotate::setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    setMember(&Data::TransformRotate::z, z, "z");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformRotate::angle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformRotate::angle);
}

void TarvoCoreDataTransformRotate::setAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    setMember(&Data::TransformRotate::angle, angle, "angle");
}

const TarvoCorePropertyTable& TarvoCoreDataTransformRotate::properties()
{
    using C = TarvoCoreDataTransformRotate;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::x, &C::setX>("x"),
        TarvoCoreProperty::make<&C::y, &C::setY>("y"),
        TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
        TarvoCoreProperty::make<&C::angle, &C::setAngle>("angle"),
    });
    return table;
}

std::shared_ptr<TarvoCoreDataTransformCenterRotate> TarvoCoreDataTransformCenterRotate::initWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    TarvoCoreRequired(x, "x");
    TarvoCoreRequired(y, "y");
    TarvoCoreRequired(z, "z");
    TarvoCoreRequired(angle, "angle");
    auto transform = init();
    transform->setX(x);
    transform->setY(y);
    transform->setZ(z);
    transform->setAngle(angle);
    return transform;
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterRotate::x()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterRotate::x);
}

void TarvoCoreDataTransformCenterRotate::setX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x)
{
    setMember(&Data::TransformCenterRotate::x, x, "x");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterRotate::y()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterRotate::y);
}

void TarvoCoreDataTransformCenterRotate::setY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& y)
{
    setMember(&Data::TransformCenterRotate::y, y, "y");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterRotate::z()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterRotate::z);
}

void TarvoCoreDataTransformCenterRotate::setZ(const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    setMember(&Data::TransformCenterRotate::z, z, "z");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataTransformCenterRotate::angle()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::TransformCenterRotate::angle);
}

void TarvoCoreDataTransformCenterRotate::setAngle(const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    setMember(&Data::TransformCenterRotate::angle, angle, "angle");
}

const TarvoCorePropertyTable& TarvoCoreDataTransformCenterRotate::properties()
{
    using C = TarvoCoreDataTransformCenterRotate;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::x, &C::setX>("x"),
        TarvoCoreProperty::make<&C::y, &C::setY>("y"),
        TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
        TarvoCoreProperty::make<&C::angle, &C::setAngle>("angle"),
    });
    return table;
}

Data::TransformVariant TarvoCoreDataUnwrapTransformVariant(const TarvoCoreObject* object)
{
    return TarvoCoreUnwrapVariant<Data::TransformVariant, TarvoCoreDataTransformScale, TarvoCoreDataTransformCenterScale, TarvoCoreDataTransformShear, TarvoCoreDataTransformCenterShear, TarvoCoreDataTransformRotate, TarvoCoreDataTransformCenterRotate, TarvoCoreDataTransformTranslate>(TarvoCoreDataTransformVariant::kUnwrapFunction,
                                                                     object);
}

std::shared_ptr<TarvoCoreDataTransformVariant>
TarvoCoreDataTransformVariant::initWithObject(const std::shared_ptr<TarvoCoreObject>& object)
{
    auto variant = init();
    variant->setObject(object);
    return variant;
}

const TarvoCorePropertyTable& TarvoCoreDataTransformVariant::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataTransformVariant>({});
    return table;
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithTranslateX(x, y, z);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithObject(TarvoCoreDataTransformTranslate::initWithTranslateX(x, y, z));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithScaleX(x, y, z);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithObject(TarvoCoreDataTransformScale::initWithScaleX(x, y, z));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithCenterScaleX(x, y, z);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithObject(TarvoCoreDataTransformCenterScale::initWithCenterScaleX(x, y, z));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    return initWithShearXY(xy, yx, xz, zx, yz, zy);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    return initWithObject(TarvoCoreDataTransformShear::initWithShearXY(xy, yx, xz, zx, yz, zy));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithCenterShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    return initWithCenterShearXY(xy, yx, xz, zx, yz, zy);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithCenterShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    return initWithObject(TarvoCoreDataTransformCenterShear::initWithCenterShearXY(xy, yx, xz, zx, yz, zy));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    return initWithRotateX(x, y, z, angle);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    return initWithObject(TarvoCoreDataTransformRotate::initWithRotateX(x, y, z, angle));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    return initWithCenterRotateX(x, y, z, angle);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    return initWithObject(TarvoCoreDataTransformCenterRotate::initWithCenterRotateX(x, y, z, angle));
}
