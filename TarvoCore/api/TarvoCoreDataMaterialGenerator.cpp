/*
 * Gives material-layer colour, gradient and image generators their accessors, each working
 * directly on the shared element that impl() returns. Nested objects go through member() and
 * setMember(): reads hand out a cached view of the field, and writes copy into that same field, so
 * views handed out earlier show the new value. Enumerations, flags and the image key are converted
 * and stored in place. Each properties() function pairs these accessors with names in a table
 * built on the first call.
 */
#include "TarvoCore/api/TarvoCoreDataMaterialGenerator.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// The returned pointer shares the vertex object's element instead of copying it, so a later edit
// through that object also shows in a list that took the element.
std::shared_ptr<Data::GeometryVertex> TarvoCoreDataUnwrapGeometryVertexListItem(const TarvoCoreObject* object)
{
    // The text is what the unwrap failure reports as the function name. It is a plain literal, so
    // renaming the C++ function does not change it.
    return TarvoCoreUnwrapListItem<TarvoCoreDataGeometryVertex>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapGeometryVertexListItem(id  _Nonnull __strong)", object);
}

// Colour generators.

std::shared_ptr<TarvoCoreDataColorVariant> TarvoCoreDataMaterialColorGenerator::color()
{
    // Not const, because member() looks the view up in this object's cache and so returns the same
    // object on repeated reads.
    return member<TarvoCoreDataColorVariant>(&Data::MaterialColorGenerator::color);
}

void TarvoCoreDataMaterialColorGenerator::setColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color)
{
    // An empty pointer is refused before the field is touched. Passing back the object that
    // color() returned is harmless: its element is the field itself, and setMember() skips the
    // assignment.
    setMember(&Data::MaterialColorGenerator::color, color, "color");
}

NSUInteger TarvoCoreDataMaterialColorGenerator::noiseType() const
{
    return TarvoCoreFromEnum(impl()->noiseType);
}

void TarvoCoreDataMaterialColorGenerator::setNoiseType(NSUInteger noiseType)
{
    // No range check takes place: 4294967297 keeps only its low 32 bits and is stored as 1, the
    // value of Uniform.
    impl()->noiseType = TarvoCoreToEnum<Enum::MaterialNoise>(noiseType);
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataMaterialColorGenerator::noiseSeed()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::MaterialColorGenerator::noiseSeed);
}

void TarvoCoreDataMaterialColorGenerator::setNoiseSeed(const std::shared_ptr<TarvoCoreDataExpressionVariant>& noiseSeed)
{
    // The expression is copied with its keys, so later edits to the argument do not reach the
    // generator.
    setMember(&Data::MaterialColorGenerator::noiseSeed, noiseSeed, "noiseSeed");
}

std::shared_ptr<TarvoCoreDataExpressionVariant> TarvoCoreDataMaterialColorGenerator::noiseAmplitude()
{
    return member<TarvoCoreDataExpressionVariant>(&Data::MaterialColorGenerator::noiseAmplitude);
}

void TarvoCoreDataMaterialColorGenerator::setNoiseAmplitude(
    const std::shared_ptr<TarvoCoreDataExpressionVariant>& noiseAmplitude)
{
    setMember(&Data::MaterialColorGenerator::noiseAmplitude, noiseAmplitude, "noiseAmplitude");
}

bool TarvoCoreDataMaterialColorGenerator::isMonochromeNoise() const
{
    return impl()->monochromeNoise;
}

void TarvoCoreDataMaterialColorGenerator::setMonochromeNoise(bool monochromeNoise)
{
    impl()->monochromeNoise = monochromeNoise;
}

const TarvoCorePropertyTable& TarvoCoreDataMaterialColorGenerator::properties()
{
    using C = TarvoCoreDataMaterialColorGenerator;
    // A function-local static is initialised once, even with concurrent first calls, and lives on,
    // so the returned reference and the pointer from propertyTable() stay valid.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::color, &C::setColor>("color"),
        TarvoCoreProperty::make<&C::noiseType, &C::setNoiseType>("noiseType"),
        TarvoCoreProperty::make<&C::noiseSeed, &C::setNoiseSeed>("noiseSeed"),
        TarvoCoreProperty::make<&C::noiseAmplitude, &C::setNoiseAmplitude>("noiseAmplitude"),
        TarvoCoreProperty::make<&C::isMonochromeNoise, &C::setMonochromeNoise>("monochromeNoise"),
    });
    return table;
}

// Gradient generators.

NSUInteger TarvoCoreDataMaterialGradientGenerator::topology() const
{
    return TarvoCoreFromEnum(impl()->topology);
}

void TarvoCoreDataMaterialGradientGenerator::setTopology(NSUInteger topology)
{
    impl()->topology = TarvoCoreToEnum<Enum::GeometryTopology>(topology);
}

std::shared_ptr<TarvoCoreDataImageTiling> TarvoCoreDataMaterialGradientGenerator::tiling()
{
    return member<TarvoCoreDataImageTiling>(&Data::MaterialGradientGenerator::tiling);
}

void TarvoCoreDataMaterialGradientGenerator::setTiling(const std::shared_ptr<TarvoCoreDataImageTiling>& tiling)
{
    setMember(&Data::MaterialGradientGenerator::tiling, tiling, "tiling");
}

std::shared_ptr<TarvoCoreDataImageTransform> TarvoCoreDataMaterialGradientGenerator::transform()
{
    return member<TarvoCoreDataImageTransform>(&Data::MaterialGradientGenerator::transform);
}

void TarvoCoreDataMaterialGradientGenerator::setTransform(const std::shared_ptr<TarvoCoreDataImageTransform>& transform)
{
    setMember(&Data::MaterialGradientGenerator::transform, transform, "transform");
}

const TarvoCorePropertyTable& TarvoCoreDataMaterialGradientGenerator::properties()
{
    using C = TarvoCoreDataMaterialGradientGenerator;
    // Interpolation, legacy and vertices come from the shared gradient base. setVertices is a
    // template, so its address needs a chosen argument; TarvoCoreObject accepts a list of objects
    // of unknown class and leaves the class check to the unwrap routine at run time.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::interpolation, &C::setInterpolation>("interpolation"),
        TarvoCoreProperty::make<&C::topology, &C::setTopology>("topology"),
        TarvoCoreProperty::make<&C::isLegacy, &C::setLegacy>("legacy"),
        TarvoCoreProperty::make<&C::tiling, &C::setTiling>("tiling"),
        TarvoCoreProperty::make<&C::transform, &C::setTransform>("transform"),
        TarvoCoreProperty::make<&C::vertices, &C::template setVertices<TarvoCoreObject>>("vertices"),
    });
    return table;
}

// Image generators.

std::shared_ptr<TarvoCoreDataKey> TarvoCoreDataMaterialImageGenerator::imageKey() const
{
    return TarvoCoreReferenceKey(impl()->imageKey);
}

void TarvoCoreDataMaterialImageGenerator::setImageKey(const std::shared_ptr<TarvoCoreDataKey>& imageKey)
{
    // Null becomes key 0, which imageKey() reads back as null. No lookup is made to see whether
    // the key names an image.
    impl()->imageKey = TarvoCoreKeyValue(imageKey);
}

NSUInteger TarvoCoreDataMaterialImageGenerator::imageFit() const
{
    return TarvoCoreFromEnum(impl()->imageFit);
}

void TarvoCoreDataMaterialImageGenerator::setImageFit(NSUInteger imageFit)
{
    impl()->imageFit = TarvoCoreToEnum<Enum::ImageFit>(imageFit);
}

std::shared_ptr<TarvoCoreDataImageTransform> TarvoCoreDataMaterialImageGenerator::transform()
{
    return member<TarvoCoreDataImageTransform>(&Data::MaterialImageGenerator::transform);
}

void TarvoCoreDataMaterialImageGenerator::setTransform(const std::shared_ptr<TarvoCoreDataImageTransform>& transform)
{
    setMember(&Data::MaterialImageGenerator::transform, transform, "transform");
}

const TarvoCorePropertyTable& TarvoCoreDataMaterialImageGenerator::properties()
{
    using C = TarvoCoreDataMaterialImageGenerator;
    // The rows are assembled at run time because some come from the sampling base. The lambda runs
    // once, inside the static's initialisation.
    static const TarvoCorePropertyTable table = [] {
        std::vector<TarvoCoreProperty> all{
            TarvoCoreProperty::make<&C::imageKey, &C::setImageKey>("imageKey"),
            TarvoCoreProperty::make<&C::imageFit, &C::setImageFit>("imageFit"),
        };
        // Held in a local so that begin() and end() below refer to the same container.
        const auto sampling = rows();
        all.insert(all.end(), sampling.begin(), sampling.end());
        // Added after the sampling rows to keep the order image key, fit, filters and tiling, then
        // transform.
        all.push_back(TarvoCoreProperty::make<&C::transform, &C::setTransform>("transform"));
        return TarvoCoreMakePropertyTable<C>(all);
    }();
    return table;
}
