/*
 * Turns a list of material layers into flat shader records plus the shared data they index:
 * gradient vertices, images, samplers and blurs. compileMaterial() builds one Compiler, feeds it
 * the inputs in order and ends with finish(). For each visible input, compile() composes the layer
 * matrix, lets the compileContent() overload for the content fill a LayerResult, then adds
 * masking, blurs, margins and coverage before it appends the record. Flags, margins and coverage
 * build up from layer to layer, so the order of the inputs matters and finish() must come last.
 */
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/renderer/GradientVertices.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

// Sections: helpers, set-up, one layer, the content kinds, the summary.

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        namespace Math = Foundation::Math;
        namespace Matrix = Foundation::Math::Matrix;
        namespace Debug = Foundation::Debug;
        using Detail::LayerResult;

        constexpr double degrees = std::numbers::pi / 180.0;
        // Compared with the images already kept, so an image layer without a texture uses up no
        // place.
        constexpr std::size_t imageLimit = 8;

        [[nodiscard]] float toFloat(double v) noexcept { return static_cast<float>(v); }

        [[nodiscard]] bool allFinite(const double4x4& m) noexcept
        {
            return std::all_of(std::begin(m.elements), std::end(m.elements), [](double v) { return std::isfinite(v); });
        }

        /// The inverse, or the identity for a singular (or non-finite) matrix.
        [[nodiscard]] double4x4 inverseOrIdentity(const double4x4& m) noexcept
        {
            if (!allFinite(m))
                return double4x4::identity();
            // The check on the input misses matrices that are finite but singular, so the result
            // is checked as well.
            const double4x4 inverse = Matrix::inverse(m);
            return allFinite(inverse) ? inverse : double4x4::identity();
        }

        // Solved shears and angles are in degrees, and the composition works in radians. The
        // transform is taken by value, so the caller's copy stays in degrees; passing a result in
        // again would convert it twice.
        [[nodiscard]] Matrix::CenterTransform<double> inRadians(Matrix::CenterTransform<double> t) noexcept
        {
            for (std::size_t i = 0; i < 6; ++i)
                t.shear[i] *= degrees;
            t.rotate.angle *= degrees;
            return t;
        }

        [[nodiscard]] double4x4 layerMatrixOf(Solver::SolverController& solvers, const Data::LayerTransform& transform)
        {
            Matrix::CenterTransform<double> t;
            t.scale = solvers.expressionSolver(transform.scale);
            t.shear = solvers.expressionSolver(transform.centerShear);
            t.rotate = solvers.expressionSolver(transform.centerRotate);
            t.translate = solvers.expressionSolver(transform.translate);
            return Matrix::composeCenterTransform(inRadians(t));
        }

        // An image transform is one expression solved in a single call, whereas layerMatrixOf()
        // solves its four parts separately.
        [[nodiscard]] double4x4 imageMatrixOf(Solver::SolverController& solvers, const Data::ImageTransform& transform)
        {
            return Matrix::composeCenterTransform(inRadians(solvers.expressionSolver(transform)));
        }

        [[nodiscard]] std::uint32_t clampToEdge() noexcept { return static_cast<std::uint32_t>(Enum::ImageTiling::ClampToEdge); }

        // BlueNoise and Pemberwick share kind 7. A value outside the list gets 0, the same as
        // None.
        [[nodiscard]] std::uint32_t noiseKindOf(Enum::MaterialNoise noise) noexcept
        {
            switch (noise)
            {
            case Enum::MaterialNoise::Uniform: return 1;
            case Enum::MaterialNoise::Gaussian: return 2;
            case Enum::MaterialNoise::Laplace: return 3;
            case Enum::MaterialNoise::Gumbel: return 4;
            case Enum::MaterialNoise::Nasik: return 5;
            case Enum::MaterialNoise::Bayer: return 6;
            case Enum::MaterialNoise::BlueNoise:
            case Enum::MaterialNoise::Pemberwick: return 7;
            case Enum::MaterialNoise::None:
            default: return 0;
            }
        }

        // The argument is the number stored in the record, not an enumerator, so this list has to
        // change along with the order of the enumeration.
        [[nodiscard]] bool isDiscarding(std::uint32_t alpha) noexcept
        {
            // Clear, AboveOnly, AboveInside, BelowInside, AboveOutside, BelowAtop.
            return alpha == 0 || alpha == 1 || alpha == 5 || alpha == 6 || alpha == 7 || alpha == 10;
        }

        // The negated test sends NaN to 0 together with zero and negative values. The cap comes
        // before the cast because converting a double outside the range of int is undefined. So
        // 2.1 gives 3, and 5e12 gives 1000000000.
        [[nodiscard]] int ceilToInt(double v) noexcept
        {
            if (!(v > 0.0))
                return 0;
            return v >= 1.0e9 ? 1'000'000'000 : static_cast<int>(std::ceil(v));
        }

        // Folds all tilings into 0, 1 or 2, with ClampToEdge and the remaining ones sharing 2.
        // imageSamplerChoice() relies on the result staying below 3.
        [[nodiscard]] std::uint32_t tilingAddress(Enum::ImageTiling tiling) noexcept
        {
            return tiling == Enum::ImageTiling::Repeat ? 0 : tiling == Enum::ImageTiling::MirrorRepeat ? 1 : 2;
        }
    } // namespace

    // The two floats and the matrix are compared by their bits, so a summary holding a NaN still
    // equals its own copy, while 0.0 and -0.0 count as different. A field added to the summary
    // needs a term here, or a change in it goes unnoticed.
    bool operator==(const MaterialSummary& a, const MaterialSummary& b) noexcept
    {
        const auto sameInt2 = [](const int2& p, const int2& q) { return p[0] == q[0] && p[1] == q[1]; };
        return sameInt2(a.size, b.size) && a.filterOverUncovered == b.filterOverUncovered &&
               a.uncoveredDiscard == b.uncoveredDiscard && a.hasEdgeLayers == b.hasEdgeLayers &&
               a.usesDistanceField == b.usesDistanceField && a.usesContour == b.usesContour &&
               a.hasStroke == b.hasStroke && a.hasSpread == b.hasSpread && a.hasCaps == b.hasCaps &&
               std::bit_cast<std::uint32_t>(a.capExtent) == std::bit_cast<std::uint32_t>(b.capExtent) &&
               a.hasJoins == b.hasJoins && sameInt2(a.edgeMargin, b.edgeMargin) &&
               sameInt2(a.blurMargin, b.blurMargin) && sameInt2(a.boundsMargin, b.boundsMargin) &&
               std::memcmp(&a.inversePixelMatrix, &b.inversePixelMatrix, sizeof a.inversePixelMatrix) == 0 &&
               std::bit_cast<std::uint32_t>(a.fieldRadius) == std::bit_cast<std::uint32_t>(b.fieldRadius);
    }

    // Packs the four choices into one mixed-radix index: 6 min filters, 2 mag filters and 3 by 3
    // tilings give 0 to 107. Min filter 1, a mag filter other than Nearest, Repeat in x and
    // MirrorRepeat in y give 18 + 9 + 0 + 1 = 28. The sampler list handed to the compiler must be
    // laid out in this order.
    std::size_t imageSamplerChoice(const Enum::ImageMinFilter minFilter, const Enum::ImageMagFilter magFilter,
                                   const Enum::ImageTiling x, const Enum::ImageTiling y) noexcept
    {
        const std::size_t m = std::min<std::size_t>(static_cast<std::size_t>(minFilter), 5);
        const std::size_t g = magFilter == Enum::ImageMagFilter::Nearest ? 0 : 1;
        return 18 * m + 9 * g + 3 * tilingAddress(x) + tilingAddress(y);
    }

    // Column c takes the four consecutive elements from 4 * c, so columns[1] holds elements 4 to
    // 7, narrowed to float.
    Shader::Float4x4 Detail::toShaderMatrix(const double4x4& m) noexcept
    {
        Shader::Float4x4 out;
        for (std::size_t c = 0; c < 4; ++c)
            out.columns[c] = {toFloat(m.elements[4 * c]), toFloat(m.elements[4 * c + 1]),
                              toFloat(m.elements[4 * c + 2]), toFloat(m.elements[4 * c + 3])};
        return out;
    }

    // Leaves a value alone while its magnitude times the resolution stays within the cap, and
    // shrinks it beyond that. With resolution 2 and cap 256, 100 stays 100 (200 / 2), 200 becomes
    // 128 (256 / 2), and 300 becomes 150, because the larger of cap and magnitude is the limit. At
    // a resolution of 1 or less nothing shrinks. The sign is kept, and a non-finite value or a
    // resolution that is not positive gives 0.
    double Detail::limitToResolution(const double value, const double resolution, const double cap) noexcept
    {
        if (!std::isfinite(value) || !(resolution > 0.0))
            return 0.0;
        const double magnitude = std::abs(value);
        const double limited = std::min(std::max(cap, magnitude), magnitude * resolution) / resolution;
        return value < 0.0 ? -limited : limited;
    }

    // Scrambles the bits of the double with one xorshift64* step. Each part of the step is
    // reversible, so different non-zero seeds stay different and none of them yields 0. That keeps
    // 0 for the seeds 0.0, -0.0 and NaN.
    std::uint64_t Detail::noiseSeedOf(const double seed) noexcept
    {
        if (seed == 0.0 || std::isnan(seed))
            return 0;
        std::uint64_t x = std::bit_cast<std::uint64_t>(seed);
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        return x * 0x2545F4914F6CDD1Dull;
    }

    // Set-up.

    template <typename Backend>
    Detail::Compiler<Backend>::Compiler(std::span<const typename Backend::Sampler> imageSamplers,
                                        Solver::SolverController& solvers,
                                        const MaterialCompileOptions<Backend>& options)
        : imageSamplers(imageSamplers), solvers(solvers), options(options)
    {
        out.size = {std::max(options.size[0], 1), std::max(options.size[1], 1)};
        // Both sides must be positive, otherwise the whole output at offset 0 serves as the field.
        const bool hasField = options.fieldSize[0] > 0 && options.fieldSize[1] > 0;
        const int2 fieldSize = hasField ? options.fieldSize : out.size;
        const int2 fieldOffset = hasField ? options.fieldOffset : int2{};
        // Maps the unit square onto the field rectangle, scaling before translating so that the
        // offset stays in pixels. A 200 by 100 field at offset (10, 5) sends (1, 1) to (210, 105).
        defaultFrame = Matrix::then(
            Matrix::scaling(Math::double3{static_cast<double>(fieldSize[0]), static_cast<double>(fieldSize[1]), 1.0}),
            Matrix::translation(
                Math::double3{static_cast<double>(fieldOffset[0]), static_cast<double>(fieldOffset[1]), 0.0}));
        // Zero, negative, tiny and NaN scales all fail this comparison and count as 1, which keeps
        // pixelScale above zero.
        const double a = options.scale[0] > 1e-9 ? options.scale[0] : 1.0;
        const double b = options.scale[1] > 1e-9 ? options.scale[1] : 1.0;
        pixelScale = a * b;
        // Only the second factor drives limitToResolution(), while lengths are scaled by the
        // product: scale {2, 3} gives resolution 3 and pixelScale 6.
        resolution = b;
        const double inverse = pixelScale * pixelScale < 1e-12 ? 1.0 : 1.0 / pixelScale;
        out.inversePixelMatrix = {{{toFloat(inverse), 0.0f}, {0.0f, toFloat(inverse)}}};
        // Half the shorter field side, taken back from pixels to document units. A 200 by 100
        // field at pixelScale 2 gives 100 * 0.5 * 0.5 = 25.
        out.fieldRadius = toFloat(std::max(1.0, static_cast<double>(std::min(fieldSize[0], fieldSize[1]))) * 0.5 * inverse);
    }

    // One layer.

    template <typename Backend>
    void Detail::Compiler<Backend>::compile(const MaterialLayerInput& input)
    {
        // A missing or hidden layer leaves no record, so record indices count compiled layers and
        // can differ from input positions.
        if (input.layer == nullptr || !input.visible)
            return;
        const Data::MaterialLayer& layer = *input.layer;
        const double4x4 layerMatrix = layerMatrixOf(solvers, layer.transform);
        LayerResult result;
        // Content kinds without a transform of their own never write this matrix, so it has to
        // start as the identity.
        result.record.contentMatrix = Shader::Float4x4::identity();
        const double4x4& frameMatrix =
            layer.transformWithLayer && options.hasLayerFrame ? options.layerFrame : defaultFrame;
        // Overload resolution picks the compileContent() for the content held. It runs before the
        // masking code because that code needs isFilter, opaque and the blur values from it.
        std::visit([&](const auto& content) { compileContent(content, result, layerMatrix, frameMatrix); },
                   layer.content);
        // Nothing but the content overload has run so far, so a skipped layer adds no flags,
        // margins or blurs.
        if (result.skip)
            return;
        Shader::MaterialLayer& record = result.record;
        const bool isFilter = record.isFilter != 0;
        const double P = pixelScale;

        // Masking, limited to the resolution.
        const Data::LayerMasking& masking = layer.masking;
        // Limiting happens in document units, before the factor P is applied, so the record and
        // the margins below work from the same limited lengths.
        const auto offset = solvers.expressionSolver(masking.offset);
        const double offsetX = limitToResolution(offset[0], resolution, 256.0);
        const double offsetY = limitToResolution(offset[1], resolution, 256.0);
        // With 0.0 as its first argument, std::max turns NaN into 0 as well as negative values, so
        // thickness and blur are finite and at least 0 from here on.
        const double thickness =
            limitToResolution(std::max(0.0, solvers.expressionSolver(masking.thickness)), resolution, 256.0);
        const double blur = limitToResolution(std::max(0.0, solvers.expressionSolver(masking.blur)), resolution, 256.0);
        record.maskOffset = {toFloat(P * offsetX), toFloat(P * offsetY)};
        record.maskThicknessBlur = {toFloat(thickness), toFloat(blur)};

        const Enum::LayerMasking type = masking.type;
        const bool overflow = masking.overflow;
        // Overflow takes precedence over the type: an Outset gives 1, but an overflowing Outset
        // gives 2, the same as Stroke.
        record.edgeMode = overflow ? 2 : type == Enum::LayerMasking::Outset ? 1 : type == Enum::LayerMasking::Stroke ? 2 : 0;
        record.maskType = std::min<std::uint32_t>(static_cast<std::uint32_t>(type), 3);
        const bool zeroOffset = P * offsetX == 0.0 && P * offsetY == 0.0;
        // Set only when the mask changes nothing: a Fill with no thickness, blur or offset. An
        // overflowing Fill loses it unless the layer is a filter.
        record.plainFill = type == Enum::LayerMasking::Fill && (record.edgeMode == 0 || isFilter) && !(thickness > 0.0) &&
                                   !(blur > 0.0) && zeroOffset
                               ? 1
                               : 0;

        record.alpha = input.alpha;
        record.colorMode = input.colorMode;
        record.legacy = input.legacy != 0 ? 1 : 0;
        record.opacity = input.opacity;
        record.sharpness = input.sharpness;
        record.unitValue = 1.0f;
        record.negativeValue = -1;

        const bool stroke = type == Enum::LayerMasking::Stroke;
        const Enum::LayerStrokeCap cap = masking.cap;
        const Enum::LayerStrokeJoin join = masking.join;
        // A Round cap, or a layer that is not a stroke, leaves the field at its initial value.
        if (stroke && cap != Enum::LayerStrokeCap::Round)
            record.strokeCap = static_cast<std::uint32_t>(cap);
        const bool joinFlag = type != Enum::LayerMasking::Fill;
        record.strokeJoin = joinFlag ? static_cast<std::uint32_t>(join) : 0;
        record.pixelMatrix = {{{toFloat(P), 0.0f}, {0.0f, toFloat(P)}}};
        record.inversePixelMatrix = out.inversePixelMatrix;

        // Distance-field needs.
        if (thickness > 0.0)
        {
            out.usesDistanceField = 1;
            if (stroke)
            {
                out.hasStroke = 1;
                if (cap != Enum::LayerStrokeCap::Round)
                {
                    out.hasCaps = 1;
                    // Half the diagonal of a square as wide as the stroke, in pixels, plus 2.
                    // Thickness 10 at P = 2 gives 0.5 * 10 * 1.414 * 2 + 2, about 16.1. The
                    // largest over all layers is kept.
                    out.capExtent = std::max(out.capExtent, toFloat(0.5 * thickness * std::numbers::sqrt2 * P + 2.0));
                }
            }
            else
                out.hasSpread = 1;
            if (joinFlag && join != Enum::LayerStrokeJoin::Round)
                out.hasJoins = 1;
        }

        // The blur entries refer to their layer by this index. It is right only because the record
        // is appended at the very end and nothing returns in between.
        const auto index = static_cast<std::uint32_t>(out.layers.size());
        if (blur > 0.0)
        {
            // The blur length is twice the standard deviation. Blur 8 at P = 2 gives s = 4, a
            // variance of 4 * 4 * 2 * 2 = 64 square pixels and a margin of 3 * 8 = 24 pixels.
            const double s = blur / 2.0;
            const double variance = s * s * P * P;
            out.maskBlurs.push_back({index, toFloat(variance), 0.0f, toFloat(variance), 1});
            // Computed from the variance after narrowing to float, so the margin agrees with the
            // value stored in the blur entry.
            const double margin = std::ceil(3.0 * std::sqrt(static_cast<double>(toFloat(variance))));
            // Mask margins keep the largest layer, whereas the filter margins further down are
            // summed over the layers. finish() adds the two.
            maskBlurMargin[0] = std::max(maskBlurMargin[0], margin);
            maskBlurMargin[1] = std::max(maskBlurMargin[1], margin);
        }
        std::array<double, 2> filterDocumentMargin{};
        if (result.hasBlurFilter)
        {
            // Same rule as for the mask blur, but with a radius for each axis: radius 10 at P = 2
            // gives a variance of 100 and a margin of 30 pixels, to which an offset of 4 adds 8.
            const double xx = (P * result.blurRadius[0] / 2.0) * (P * result.blurRadius[0] / 2.0);
            const double yy = (P * result.blurRadius[1] / 2.0) * (P * result.blurRadius[1] / 2.0);
            out.filterBlurs.push_back({index, toFloat(xx), 0.0f, toFloat(yy), record.edgeMode != 0 ? 1u : 0u});
            record.blurOffset = {toFloat(P * result.blurOffset[0]), toFloat(P * result.blurOffset[1])};
            filterBlurMargin[0] += std::ceil(3.0 * std::sqrt(static_cast<double>(toFloat(xx)))) +
                                   std::ceil(std::abs(P * result.blurOffset[0]));
            filterBlurMargin[1] += std::ceil(3.0 * std::sqrt(static_cast<double>(toFloat(yy)))) +
                                   std::ceil(std::abs(P * result.blurOffset[1]));
            // The same reach in document units, since three deviations of half a radius make 1.5
            // radii. It stays 0 for layers without a blur filter, so the sums below need no
            // special case.
            for (std::size_t axis = 0; axis < 2; ++axis)
                filterDocumentMargin[axis] = std::abs(result.blurOffset[axis]) + 1.5 * result.blurRadius[axis];
        }

        // Reach and margins.
        const double joinFactor = joinFlag && join == Enum::LayerStrokeJoin::Miter ? 10.0 : 1.0;
        const double capFactor = cap == Enum::LayerStrokeCap::Square ? std::numbers::sqrt2 : 1.0;
        // A stroke lies half on each side of its edge, hence the 0.5. The larger of the join and
        // cap factors decides, as one reach has to hold both: thickness 10 with Miter joins gives
        // 10 * 10 * 0.5 = 50.
        const double strokeReach = std::max(joinFactor, capFactor) * thickness * 0.5;
        const double reach = stroke ? strokeReach : thickness * joinFactor;
        const double offsetLength = std::hypot(offsetX, offsetY);
        // Blur 4, a reach of 50 and an offset of (3, 4) give 6 + 50 + 5 = 61, or 122 pixels at P =
        // 2. Using the offset's length makes the margin hold in every direction.
        const double documentMargin = 1.5 * blur + reach + offsetLength;
        for (std::size_t axis = 0; axis < 2; ++axis)
            out.boundsMargin[axis] =
                std::max(out.boundsMargin[axis], ceilToInt(documentMargin * P + filterDocumentMargin[axis] * P));
        if (record.edgeMode != 0)
        {
            out.hasEdgeLayers = 1;
            // Layers that are here only through overflow, being neither Outset nor Stroke, add no
            // thickness and get 0.
            const double c = type == Enum::LayerMasking::Outset ? thickness * joinFactor : stroke ? strokeReach : 0.0;
            for (std::size_t axis = 0; axis < 2; ++axis)
                out.edgeMargin[axis] = std::max(
                    out.edgeMargin[axis],
                    ceilToInt(filterDocumentMargin[axis] * P + P * (1.5 * blur + offsetLength + c)));
        }

        // Coverage flags.
        const bool bounded = overflow || type != Enum::LayerMasking::Outset;
        // Reads the opaque flags before this layer updates them further down, so a layer counts
        // only what earlier layers have covered and never itself.
        const bool covered = !bounded ? opaqueCover : (record.edgeMode != 0 && opaqueBounded ? opaqueCover : opaqueBounded);
        if (isFilter)
        {
            if (!covered)
                out.filterOverUncovered = 1;
            // Filters in edge mode 0 leave filterSeen alone. The others set it, so that a later
            // discarding layer with an edge mode also sets discardsOutside.
            if (!(bounded && record.edgeMode == 0))
            {
                filterSeen = true;
                if (isDiscarding(record.alpha) || (result.hasBlurFilter && !covered))
                    discardsOutside = true;
            }
        }
        else if (record.edgeMode != 0 && filterSeen && isDiscarding(record.alpha))
            discardsOutside = true;
        // One setting short of full cover is enough to fail: an opacity of 0.99, a mask offset or
        // a transparent gradient vertex leaves the flags as they were. result.opaque comes from
        // the content overload.
        if (record.alpha == 3 && record.colorMode == 0 && record.legacy == 0 && input.opacity >= 1.0f &&
            record.plainFill != 0 && result.opaque)
        {
            if (bounded)
            {
                opaqueBounded = true;
                if (record.edgeMode != 0)
                    opaqueCover = true;
            }
            else
                opaqueCover = true;
        }

        out.layers.push_back(record);
    }

    // The content kinds.

    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialColorGenerator& content, LayerResult& result,
                                                   const double4x4&, const double4x4&)
    {
        // The layer and frame matrices go unused here, as a single colour looks the same under any
        // transform. Noise settings are stored even when the kind is 0.
        Shader::MaterialLayer& record = result.record;
        record.kind = 0;
        const Data::Color color = solvers.colorSolver(content.color);
        record.color = {toFloat(color.components[0]), toFloat(color.components[1]), toFloat(color.components[2]),
                        toFloat(color.components[3])};
        record.noiseKind = noiseKindOf(content.noiseType);
        record.noiseSeed = noiseSeedOf(solvers.expressionSolver(content.noiseSeed));
        record.noiseAmplitude = toFloat(solvers.expressionSolver(content.noiseAmplitude));
        record.monochromeNoise = content.monochromeNoise ? 1 : 0;
        result.opaque = color.components[3] >= 1.0;
    }

    // Appends its vertices to the array shared by all gradients and records where they start. The
    // layer's opacity is then judged from the evaluated records, not from the document.
    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialGradientGenerator& content, LayerResult& result,
                                                   const double4x4& layerMatrix, const double4x4& frameMatrix)
    {
        Shader::MaterialLayer& record = result.record;
        record.kind = 1;
        const std::vector<Shader::GradientVertex> vertices =
            makeGradientVertices(solvers, content.vertexList, content.topology);
        // Has to be read before the insertion. With 6 vertices stored and 4 new ones, the record
        // gets first 6 and count 4; the count includes any wrapped copies.
        record.firstVertex = static_cast<std::uint32_t>(out.gradientVertices.size());
        record.vertexCount = static_cast<std::uint32_t>(vertices.size());
        out.gradientVertices.insert(out.gradientVertices.end(), vertices.begin(), vertices.end());
        record.interpolation = static_cast<std::uint32_t>(content.interpolation);
        record.topology = static_cast<std::uint32_t>(content.topology);
        record.legacyGradient = content.legacy ? 1 : 0;
        const bool contour = content.topology == Enum::GeometryTopology::Contour;
        // Contour ignores the tiling in the document and clamps on both axes.
        record.tiling = contour ? Shader::UInt2{clampToEdge(), clampToEdge()}
                                : Shader::UInt2{static_cast<std::uint32_t>(content.tiling.x),
                                                static_cast<std::uint32_t>(content.tiling.y)};
        // The product leads from gradient space through the layer into the frame. Its inverse
        // leads from a frame position back to gradient space, which is the direction a lookup
        // needs.
        record.contentMatrix = Detail::toShaderMatrix(inverseOrIdentity(
            Matrix::then(Matrix::then(imageMatrixOf(solvers, content.transform), layerMatrix), frameMatrix)));
        if (contour)
        {
            out.usesDistanceField = 1;
            out.usesContour = 1;
            out.hasSpread = 1;
        }
        const auto border = [](std::uint32_t t) { return t == 2 || t == 5; };
        const bool interpolationOpaque = content.interpolation != Enum::ColorInterpolation::Sibson &&
                                         content.interpolation != Enum::ColorInterpolation::Blobs;
        // The test for an empty list is needed because std::all_of is true for no elements. A
        // single vertex with alpha below 1, or a tiling of 2 or 5 on either axis, makes the
        // gradient count as not opaque.
        result.opaque = !vertices.empty() && interpolationOpaque && !border(record.tiling.x) &&
                        !border(record.tiling.y) &&
                        std::all_of(vertices.begin(), vertices.end(),
                                    [](const Shader::GradientVertex& v) { return v.color[3] >= 1.0f; });
    }

    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialImageGenerator& content, LayerResult& result,
                                                   const double4x4& layerMatrix, const double4x4& frameMatrix)
    {
        // Set up front so that each early return drops the layer. It is cleared once a texture is
        // in hand and there is room for it.
        result.skip = true;
        if (!options.imageSource || content.imageKey == Foundation::Hash::Key{})
            return;
        typename Backend::Texture texture = options.imageSource(content.imageKey);
        if (!texture)
            return;
        if (out.images.size() >= imageLimit)
        {
            Debug::Error(TARVO_DEBUG_WARNING, "A material has more than ", imageLimit,
                         " image layers. The rest do not draw.\n");
            return;
        }
        result.skip = false;
        Shader::MaterialLayer& record = result.record;
        record.kind = 2;
        // Images and samplers grow together, one of each per image layer, so this one index serves
        // both arrays. No return may come between the two appends.
        record.imageIndex = static_cast<std::uint32_t>(out.images.size());
        record.tiling = {static_cast<std::uint32_t>(content.tiling.x), static_cast<std::uint32_t>(content.tiling.y)};
        record.minFilter = static_cast<std::uint32_t>(content.minFilter);
        record.magFilter = static_cast<std::uint32_t>(content.magFilter);
        const std::size_t choice = imageSamplerChoice(content.minFilter, content.magFilter, content.tiling.x, content.tiling.y);
        // An index past the end of the list gets a default sampler instead of being skipped, which
        // keeps both arrays the same length.
        out.samplers.push_back(choice < imageSamplers.size() ? imageSamplers[choice] : typename Backend::Sampler{});

        // The fit, applied after the inverse content transform.
        const double4x4 placed = Matrix::then(layerMatrix, frameMatrix);
        // The size of the placed unit square in pixels. The content transform is left out, so it
        // moves and scales the image after fitting rather than changing the fit.
        const Math::double3 scale = Matrix::recoverScale(Matrix::linearPart(placed));
        const std::array<double, 2> S{std::abs(scale[0]), std::abs(scale[1])};
        const auto size = texture.size();
        const std::array<double, 2> T{static_cast<double>(size[0]), static_cast<double>(size[1])};
        double4x4 fit = double4x4::identity();
        // Equal sizes need no fit, and sides below one pixel are left out before they are used as
        // divisors. The identity then stretches the image over the whole square, as it does for
        // the other fit modes.
        const bool trivial = (S[0] == T[0] && S[1] == T[1]) || T[0] < 1.0 || T[1] < 1.0 || S[0] < 1.0 || S[1] < 1.0;
        const Enum::ImageFit mode = content.imageFit;
        if (!trivial && (mode == Enum::ImageFit::Native || mode == Enum::ImageFit::Contain || mode == Enum::ImageFit::Cover))
        {
            // For a 200 by 100 square and a 100 by 100 image the ratios are (2, 1). Native keeps
            // them, Cover divides by the larger to get (1, 0.5), and Contain divides by the
            // smaller, which here gives (2, 1) again.
            std::array<double, 2> r{S[0] / T[0], S[1] / T[1]};
            if (mode == Enum::ImageFit::Cover)
            {
                const double m = std::max(r[0], r[1]);
                r = {r[0] / m, r[1] / m};
            }
            else if (mode == Enum::ImageFit::Contain)
            {
                const double m = std::min(r[0], r[1]);
                r = {r[0] / m, r[1] / m};
            }
            fit(0, 0) = r[0];
            fit(1, 1) = r[1];
            // Scales about the centre, because 0.5 * r + (1 - r) / 2 is 0.5. A ratio of 2 maps
            // 0..1 to -0.5..1.5, so the image fills the middle half; 0.5 maps it to 0.25..0.75,
            // which crops the image.
            fit(3, 0) = (1.0 - r[0]) / 2.0;
            fit(3, 1) = (1.0 - r[1]) / 2.0;
        }
        record.contentMatrix = Detail::toShaderMatrix(Matrix::then(
            inverseOrIdentity(Matrix::then(imageMatrixOf(solvers, content.transform), placed)), fit));
        // The texture is moved into the output, which owns it from here on, so its size has to be
        // read earlier.
        out.images.push_back(std::move(texture));
    }

    // Needs no matrix and adds no shared data. Setting isFilter sends compile() down the filter
    // branch of the coverage code.
    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialColorAdjustFilter& content, LayerResult& result,
                                                   const double4x4&, const double4x4&)
    {
        Shader::MaterialLayer& record = result.record;
        record.kind = 3;
        record.isFilter = 1;
        record.hue = toFloat(solvers.expressionSolver(content.hue));
        record.saturation = toFloat(solvers.expressionSolver(content.saturation));
        record.brightness = toFloat(solvers.expressionSolver(content.brightness));
        record.contrast = toFloat(solvers.expressionSolver(content.contrast));
    }

    // Each mixer row belongs to one output channel and lists its weights for red, green, blue and
    // alpha, in that order. Swapping rows and columns would exchange, say, redFromGreen with
    // greenFromRed.
    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialColorMixerFilter& content, LayerResult& result,
                                                   const double4x4&, const double4x4&)
    {
        Shader::MaterialLayer& record = result.record;
        record.kind = 4;
        record.isFilter = 1;
        const auto value = [&](const Data::ExpressionVariant& e) { return toFloat(solvers.expressionSolver(e)); };
        record.mixer[0] = {value(content.redFromRed), value(content.redFromGreen), value(content.redFromBlue),
                           value(content.redFromAlpha)};
        record.mixer[1] = {value(content.greenFromRed), value(content.greenFromGreen), value(content.greenFromBlue),
                           value(content.greenFromAlpha)};
        record.mixer[2] = {value(content.blueFromRed), value(content.blueFromGreen), value(content.blueFromBlue),
                           value(content.blueFromAlpha)};
        record.mixer[3] = {value(content.alphaFromRed), value(content.alphaFromGreen), value(content.alphaFromBlue),
                           value(content.alphaFromAlpha)};
        record.mixerOffset = {value(content.redOffset), value(content.greenOffset), value(content.blueOffset),
                              value(content.alphaOffset)};
    }

    // Hands radius and offset back through the result instead of writing blur entries itself,
    // because compile() knows the layer index and the edge mode they need.
    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialBlurFilter& content, LayerResult& result,
                                                   const double4x4&, const double4x4&)
    {
        if (content.blur != Enum::MaterialBlur::Gaussian)
        {
            result.skip = true;
            return;
        }
        Shader::MaterialLayer& record = result.record;
        record.kind = 6;
        record.isFilter = 1;
        const auto radius = solvers.expressionSolver(content.radius);
        const auto offset = solvers.expressionSolver(content.offset);
        for (std::size_t axis = 0; axis < 2; ++axis)
        {
            // The radius has a higher cap than the offset. At resolution 2 a radius of 100 becomes
            // 128 / 2 = 64, while an offset of 10 stays 10.
            result.blurRadius[axis] = limitToResolution(std::max(0.0, radius[axis]), resolution, 128.0);
            result.blurOffset[axis] = limitToResolution(offset[axis], resolution, 64.0);
        }
        result.hasBlurFilter = true;
    }

    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialGradientMapFilter& content, LayerResult& result,
                                                   const double4x4& layerMatrix, const double4x4&)
    {
        Shader::MaterialLayer& record = result.record;
        Enum::ColorInterpolation interpolation = content.interpolation;
        // Relies on the order of the enumeration: Voronoi and every value after it fall back to
        // Linear.
        if (static_cast<std::uint32_t>(interpolation) >= static_cast<std::uint32_t>(Enum::ColorInterpolation::Voronoi))
            interpolation = Enum::ColorInterpolation::Linear;
        // Axial gives vertices sorted by x without wrapped copies, whatever the filter is applied
        // to.
        const std::vector<Shader::GradientVertex> vertices =
            makeGradientVertices(solvers, content.vertexList, Enum::GeometryTopology::Axial);
        record.firstVertex = static_cast<std::uint32_t>(out.gradientVertices.size());
        record.vertexCount = static_cast<std::uint32_t>(vertices.size());
        out.gradientVertices.insert(out.gradientVertices.end(), vertices.begin(), vertices.end());
        record.interpolation = static_cast<std::uint32_t>(interpolation);
        record.topology = 0;
        record.legacyGradient = content.legacy ? 1 : 0;
        // In a preview the map is drawn as a clamped gradient of kind 1, placed by the preview
        // matrix instead of the frame. isFilter is not set on this path, so compile() treats the
        // layer as a generator.
        if (options.previewGradientMaps)
        {
            record.kind = 1;
            record.tiling = {clampToEdge(), clampToEdge()};
            record.contentMatrix = Detail::toShaderMatrix(inverseOrIdentity(Matrix::then(layerMatrix, options.previewMatrix)));
            return;
        }
        record.kind = 5;
        record.isFilter = 1;
    }

    // Lighting models leave no record, so they take up no layer index and do not touch the
    // summary.
    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialLambertModel&, LayerResult& result,
                                                   const double4x4&, const double4x4&)
    {
        result.skip = true;
    }

    template <typename Backend>
    void Detail::Compiler<Backend>::compileContent(const Data::MaterialPhongModel&, LayerResult& result,
                                                   const double4x4&, const double4x4&)
    {
        result.skip = true;
    }

    // The summary.

    template <typename Backend>
    CompiledMaterial<Backend> Detail::Compiler<Backend>::finish()
    {
        // Needs both conditions over the whole material, so it can be decided only after the last
        // layer.
        out.uncoveredDiscard = out.filterOverUncovered != 0 && discardsOutside ? 1 : 0;
        // Rounded up after adding, and limited by ceilToInt() if many blur filters add up to a
        // huge sum.
        out.blurMargin = {ceilToInt(filterBlurMargin[0] + maskBlurMargin[0]),
                          ceilToInt(filterBlurMargin[1] + maskBlurMargin[1])};
        // Moves the result out, so the compiler must not be used again after this call.
        return std::move(out);
    }

    // Uses a fresh compiler for each call, so no coverage, margins or flags carry over between
    // materials. With no inputs the result still has its size, inverse pixel matrix and field
    // radius from the constructor.
    template <typename Backend>
    CompiledMaterial<Backend> compileMaterial(std::span<const typename Backend::Sampler> imageSamplers,
                                              Solver::SolverController& solvers,
                                              std::span<const MaterialLayerInput> inputs,
                                              const MaterialCompileOptions<Backend>& options)
    {
        Detail::Compiler<Backend> compiler(imageSamplers, solvers, options);
        for (const MaterialLayerInput& input : inputs)
            compiler.compile(input);
        return compiler.finish();
    }

    // The template bodies live in this source file, so other sources can link only against the
    // instantiations listed here. Another backend needs its own three entries.
    template struct CompiledMaterial<DefaultBackend>;
    template class Detail::Compiler<DefaultBackend>;
    template CompiledMaterial<DefaultBackend>
    compileMaterial<DefaultBackend>(std::span<const DefaultBackend::Sampler>, Solver::SolverController&,
                                    std::span<const MaterialLayerInput>, const MaterialCompileOptions<DefaultBackend>&);
} // namespace TarvoCore::Graphics::Renderer
