/*
 * Builds transform variants from loose expressions and turns a transform object back into the
 * variant value the model stores. Each shorthand takes the same path: the transformWith form
 * forwards to its initWith twin, which has the matching record class check and copy the
 * expressions, then hands the new record to initWithObject. The record's class alone settles the
 * kind, so the centre forms differ from the plain ones only in the class and initialiser they
 * name.
 */
#include "TarvoCore/api/TarvoCoreDataTransform.hpp"

namespace Data = TarvoCore::Data;

Data::TransformVariant TarvoCoreDataUnwrapTransformVariant(const TarvoCoreObject* object)
{
    // The class list repeats, in the same order, the one in the base of
    // TarvoCoreDataTransformVariant. A new kind of transform has to be added to both, or the
    // wrapper would list a class that this function does not.
    return TarvoCoreUnwrapVariant<Data::TransformVariant, TarvoCoreDataTransformScale, TarvoCoreDataTransformCenterScale, TarvoCoreDataTransformShear, TarvoCoreDataTransformCenterShear, TarvoCoreDataTransformRotate, TarvoCoreDataTransformCenterRotate, TarvoCoreDataTransformTranslate>(TarvoCoreDataTransformVariant::kUnwrapFunction,
                                                                     object);
}

const TarvoCorePropertyTable& TarvoCoreDataTransformVariant::properties()
{
    // The row list is empty because x, y, z, the angle and the shears are properties of the
    // records, not of the variant. The static is initialised once, even when several threads make
    // the first call together, so the returned reference can be kept while the program runs.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataTransformVariant>({});
    return table;
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithTranslateX(x, y, z);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithTranslateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    // The record refuses empty handles before it creates anything, in the order x, y, z: with y
    // and z both empty the std::invalid_argument names y, and no variant is made.
    return initWithObject(TarvoCoreDataTransformTranslate::initWithTranslateX(x, y, z));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithScaleX(x, y, z);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    // All three factors replace the default 1, 1, 1. For a uniform scale the same expression may
    // be passed three times; each member then gets its own copy under the same key.
    return initWithObject(TarvoCoreDataTransformScale::initWithScaleX(x, y, z));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    return initWithCenterScaleX(x, y, z);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithCenterScaleX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z)
{
    // Same x, y, z shape as the plain scale but an unrelated class, so code that casts the
    // variant's object to TarvoCoreDataTransformScale gets null for this one.
    return initWithObject(TarvoCoreDataTransformCenterScale::initWithCenterScaleX(x, y, z));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    return initWithShearXY(xy, yx, xz, zx, yz, zy);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithShearXY(const std::shared_ptr<TarvoCoreDataExpressionVariant>& xy, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& xz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zx, const std::shared_ptr<TarvoCoreDataExpressionVariant>& yz, const std::shared_ptr<TarvoCoreDataExpressionVariant>& zy)
{
    // All six parameters have one type, so a swapped pair would still compile and put the shears
    // in the wrong members. The order xy, yx, xz, zx, yz, zy has to match the record's
    // initialiser.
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
    // x, y, z give the axis and replace the default (0, 0, -1). The angle is checked before the
    // axis: with x and angle both empty the failure names angle.
    return initWithObject(TarvoCoreDataTransformRotate::initWithRotateX(x, y, z, angle));
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::transformWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    return initWithCenterRotateX(x, y, z, angle);
}

std::shared_ptr<TarvoCoreDataTransformVariant> TarvoCoreDataTransformVariant::initWithCenterRotateX(const std::shared_ptr<TarvoCoreDataExpressionVariant>& x, const std::shared_ptr<TarvoCoreDataExpressionVariant>& y, const std::shared_ptr<TarvoCoreDataExpressionVariant>& z, const std::shared_ptr<TarvoCoreDataExpressionVariant>& angle)
{
    // The record holds copies, so editing the caller's axis or angle expressions afterwards leaves
    // this variant as it was.
    return initWithObject(TarvoCoreDataTransformCenterRotate::initWithCenterRotateX(x, y, z, angle));
}
