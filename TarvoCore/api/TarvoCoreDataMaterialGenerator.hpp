#pragma once
// The material-layer kinds that make colour: a flat colour with optional
// noise, a gradient through coloured vertices, and an image of the document
// laid onto the layer, viewed live.
//
//   auto flat = TarvoCoreDataMaterialColorGenerator::init();     // opaque black, Uniform noise
//   flat->setNoiseAmplitude(TarvoCoreDataExpressionVariant::expressionWithValue(0.1));
//   auto gradient = TarvoCoreDataMaterialGradientGenerator::init();
//   gradient->setVertices({first, second});     // shares the vertices' elements, new list key
//   auto picture = TarvoCoreDataMaterialImageGenerator::init();
//   picture->setImageKey(image->key());         // a key that names no image is kept as given
//
// Members read live (the same object on every read) and are written by copy,
// keys included. Enumerations are stored unchecked (the low 32 bits); key
// references read null for the stored key 0 and store 0 for null.
// Defaults: colour opaque black in extended sRGB, noise 1 (Uniform), seed
// and amplitude the literal 0, no monochrome noise; gradient interpolation 0
// (Nearest), topology 0 (Axial), not legacy, no vertices; image key none, fit
// 0 (Fill), filters 5 (LinearMipmapLinear) and 1 (Linear); tilings Repeat
// and transforms the image transform's default. Every key is new.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): member setters
// refuse an empty handle with std::invalid_argument naming the member;
// setVertices throws the unwrap failure naming
// TarvoCoreDataUnwrapGeometryVertexListItem for an object of another class,
// leaving the list and its key as they were.

#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryVertex.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/MaterialLayerContent.hpp"

// The noise a colour generator adds.
enum TarvoCoreEnumMaterialNoise : NSUInteger {
    TarvoCoreEnumMaterialNoiseNone = 0,
    TarvoCoreEnumMaterialNoiseUniform = 1,
    TarvoCoreEnumMaterialNoiseGaussian = 2,
    TarvoCoreEnumMaterialNoiseLaplace = 3,
    TarvoCoreEnumMaterialNoiseGumbel = 4,
    TarvoCoreEnumMaterialNoiseNasik = 5,
    TarvoCoreEnumMaterialNoiseBayer = 6,
    TarvoCoreEnumMaterialNoiseBlueNoise = 7,
    TarvoCoreEnumMaterialNoisePemberwick = 8,
};

// How colours are spread between the vertices of a gradient.
enum TarvoCoreEnumColorInterpolation : NSUInteger {
    TarvoCoreEnumColorInterpolationNearest = 0,
    TarvoCoreEnumColorInterpolationLinear = 1,
    TarvoCoreEnumColorInterpolationCosine = 2,
    TarvoCoreEnumColorInterpolationHermite3 = 3,
    TarvoCoreEnumColorInterpolationHermite5 = 4,
    TarvoCoreEnumColorInterpolationCatmullRom = 5,
    TarvoCoreEnumColorInterpolationVoronoi = 6,
    TarvoCoreEnumColorInterpolationSibson = 7,
    TarvoCoreEnumColorInterpolationShepard = 8,
    TarvoCoreEnumColorInterpolationGaussian = 9,
    TarvoCoreEnumColorInterpolationBlobs = 10,
};

// The shape of a gradient's field.
enum TarvoCoreEnumGeometryTopology : NSUInteger {
    TarvoCoreEnumGeometryTopologyAxial = 0,
    TarvoCoreEnumGeometryTopologyAngular = 1,
    TarvoCoreEnumGeometryTopologyRadial = 2,
    TarvoCoreEnumGeometryTopologyContour = 3,
    TarvoCoreEnumGeometryTopologyCellular = 4,
};

// The element of a vertex object given to a list setter; the unwrap failure
// for an object of any other class and for nil.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::GeometryVertex>
TarvoCoreDataUnwrapGeometryVertexListItem(const TarvoCoreObject* object);

// What gradient generators and gradient maps share: the interpolation, the
// legacy flag and the `vertices` list.
template <typename Derived, typename Element>
class TarvoCoreDataMaterialGradientBase : public TarvoCoreDataWrapper<Derived, Element> {
public:
    [[nodiscard]] TarvoCoreArray<TarvoCoreDataGeometryVertex> vertices()
    {
        const auto element = this->impl();
        return TarvoCoreShallowCopyAndWrapElementsWithCache<TarvoCoreDataGeometryVertex>(this->cache(),
                                                                                        element->vertexList);
    }
    // Shares the given vertices' elements; the list gets a new key.
    template <typename Object>
    void setVertices(const TarvoCoreArray<Object>& vertices)
    {
        const auto element = this->impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(this->cache(), vertices, element->vertexList,
                                                       &TarvoCoreDataUnwrapGeometryVertexListItem);
    }
    // A TarvoCoreEnumColorInterpolation.
    [[nodiscard]] NSUInteger interpolation() const { return TarvoCoreFromEnum(this->impl()->interpolation); }
    void setInterpolation(NSUInteger interpolation)
    {
        this->impl()->interpolation = TarvoCoreToEnum<TarvoCore::Enum::ColorInterpolation>(interpolation);
    }
    [[nodiscard]] bool isLegacy() const { return this->impl()->legacy; }
    void setLegacy(bool legacy) { this->impl()->legacy = legacy; }
};

class TarvoCoreDataMaterialColorGenerator final
    : public TarvoCoreDataWrapper<TarvoCoreDataMaterialColorGenerator, TarvoCore::Data::MaterialColorGenerator> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialColorGenerator";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataColorVariant> color();
    void setColor(const std::shared_ptr<TarvoCoreDataColorVariant>& color);
    // A TarvoCoreEnumMaterialNoise.
    [[nodiscard]] NSUInteger noiseType() const;
    void setNoiseType(NSUInteger noiseType);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> noiseSeed();
    void setNoiseSeed(const std::shared_ptr<TarvoCoreDataExpressionVariant>& noiseSeed);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataExpressionVariant> noiseAmplitude();
    void setNoiseAmplitude(const std::shared_ptr<TarvoCoreDataExpressionVariant>& noiseAmplitude);
    [[nodiscard]] bool isMonochromeNoise() const;
    void setMonochromeNoise(bool monochromeNoise);
};

class TarvoCoreDataMaterialGradientGenerator final
    : public TarvoCoreDataMaterialGradientBase<TarvoCoreDataMaterialGradientGenerator,
                                           TarvoCore::Data::MaterialGradientGenerator> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialGradientGenerator";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumGeometryTopology.
    [[nodiscard]] NSUInteger topology() const;
    void setTopology(NSUInteger topology);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageTiling> tiling();
    void setTiling(const std::shared_ptr<TarvoCoreDataImageTiling>& tiling);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageTransform> transform();
    void setTransform(const std::shared_ptr<TarvoCoreDataImageTransform>& transform);
};

// The filters and the tiling come from the image sampling frame, in the
// order the record keeps them.
class TarvoCoreDataMaterialImageGenerator final
    : public TarvoCoreDataImageSampling<TarvoCoreDataMaterialImageGenerator, TarvoCore::Data::MaterialImageGenerator> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataMaterialImageGenerator";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // Null for none (the stored key 0); null stores 0.
    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> imageKey() const;
    void setImageKey(const std::shared_ptr<TarvoCoreDataKey>& imageKey);
    // A TarvoCoreEnumImageFit (TarvoCoreDataImage.hpp).
    [[nodiscard]] NSUInteger imageFit() const;
    void setImageFit(NSUInteger imageFit);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageTransform> transform();
    void setTransform(const std::shared_ptr<TarvoCoreDataImageTransform>& transform);
};
