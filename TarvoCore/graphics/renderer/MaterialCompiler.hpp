#pragma once

// The material compiler: the layers of one material, as the render node tree
// presents them, become one 352-byte Shader::MaterialLayer record per
// drawable layer, the gradient vertices, the image textures with their
// samplers, the blur jobs and the summary values (margins, flags) that the
// distance-field, blur and compose stages read.
//
//   std::vector<MaterialLayerInput> inputs = ...;          // bottom layer first
//   MaterialCompileOptions<Backend> options;
//   options.size = {256, 256};
//   CompiledMaterial<Backend> compiled = compileMaterial(*context, solvers, inputs, options);
//   auto resources = makeMaterialResources(*context, compiled, "Paint");
//
// Document content never makes it fail: hidden layers, missing images,
// blurs other than Gaussian and the lighting models are left out silently;
// a ninth image layer is left out after a warning in the error log; a
// singular content transform gives the identity. Fails only for exhausted
// memory. Runs on the thread that builds the frame; the solver controller
// and the image source are used from that thread only.

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/shader/MaterialRecords.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    using int2 = Foundation::Math::int2;
    using double4x4 = Foundation::Math::double4x4;

    /// One material layer in drawing order (bottom first), made by the node tree.
    struct MaterialLayerInput
    {
        /// The layer element; none: skipped.
        const Data::MaterialLayer* layer = nullptr;
        std::uint32_t alpha = 3;     ///< Enum::AlphaCompositing (3 AboveOver)
        std::uint32_t colorMode = 0; ///< Enum::ColorCompositing (0 Default)
        std::uint8_t legacy = 0;
        bool visible = true;
        float opacity = 1.0f;
        float sharpness = 0.0f;
    };

    template <typename Backend>
    struct MaterialCompileOptions
    {
        /// The raster size of the drawing in pixels.
        int2 size{1, 1};
        /// The content frame of the node within the raster (used when both
        /// components of the size are positive).
        int2 fieldOffset{};
        int2 fieldSize{};
        /// The frame of layers that transform with their page layer.
        double4x4 layerFrame = double4x4::identity();
        bool hasLayerFrame = false;
        /// The drawing scale and the material's resolution factor; values
        /// not above 1e-9 count as 1.
        std::array<double, 2> scale{1.0, 1.0};
        double4x4 previewMatrix = double4x4::identity();
        bool previewGradientMaps = false;
        /// The texture of an image key, or an empty texture.
        std::function<typename Backend::Texture(Foundation::Hash::Key)> imageSource;
    };

    /// One blur job of the field encoder: the layer's index in `layers`, the
    /// pixel-space covariance and a flag (mask blurs 1; blur filters 1 when
    /// the layer has an edge mode).
    struct MaterialBlur
    {
        std::uint32_t layer = 0;
        float xx = 0.0f;
        float xy = 0.0f;
        float yy = 0.0f;
        std::uint32_t flag = 0;

        [[nodiscard]] friend bool operator==(const MaterialBlur&, const MaterialBlur&) noexcept = default;
    };

    /// The summary values the compiled material and its resources share.
    struct MaterialSummary
    {
        int2 size{1, 1};
        std::uint8_t filterOverUncovered = 0;
        std::uint8_t uncoveredDiscard = 0;
        std::uint8_t hasEdgeLayers = 0;
        std::uint8_t usesDistanceField = 0;
        std::uint8_t usesContour = 0;
        std::uint8_t hasStroke = 0;
        std::uint8_t hasSpread = 0;
        std::uint8_t hasCaps = 0;
        float capExtent = 0.0f;
        std::uint8_t hasJoins = 0;
        int2 edgeMargin{};
        int2 blurMargin{};
        int2 boundsMargin{};
        Shader::Float2x2 inversePixelMatrix{{{1.0f, 0.0f}, {0.0f, 1.0f}}};
        float fieldRadius = 1.0f;

        friend bool operator==(const MaterialSummary&, const MaterialSummary&) noexcept;
    };

    template <typename Backend>
    struct CompiledMaterial : MaterialSummary
    {
        std::vector<Shader::MaterialLayer> layers;
        std::vector<Shader::GradientVertex> gradientVertices;
        std::vector<typename Backend::Texture> images;
        /// One per image, same index.
        std::vector<typename Backend::Sampler> samplers;
        std::vector<MaterialBlur> maskBlurs;
        std::vector<MaterialBlur> filterBlurs;

        /// Records byte for byte, the same texture and sampler objects, and
        /// equal remaining values.
        [[nodiscard]] friend bool operator==(const CompiledMaterial& a, const CompiledMaterial& b) noexcept
        {
            return static_cast<const MaterialSummary&>(a) == static_cast<const MaterialSummary&>(b) &&
                   sameBytes(a.layers, b.layers) && sameBytes(a.gradientVertices, b.gradientVertices) &&
                   a.images == b.images && a.samplers == b.samplers && a.maskBlurs == b.maskBlurs &&
                   a.filterBlurs == b.filterBlurs;
        }

    private:
        template <typename T>
        [[nodiscard]] static bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) noexcept
        {
            return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
        }
    };

    /// The index among the 108 image samplers of an image layer's filters
    /// and tilings (Enum values): 18 m + 9 g + 3 u + v.
    [[nodiscard]] std::size_t imageSamplerChoice(Enum::ImageMinFilter minFilter, Enum::ImageMagFilter magFilter,
                                                 Enum::ImageTiling x, Enum::ImageTiling y) noexcept;

    /// The whole compilation, with the image samplers given (108 of them,
    /// by imageSamplerChoice; a shorter list gives empty samplers).
    template <typename Backend>
    [[nodiscard]] CompiledMaterial<Backend> compileMaterial(std::span<const typename Backend::Sampler> imageSamplers,
                                                            Solver::SolverController& solvers,
                                                            std::span<const MaterialLayerInput> inputs,
                                                            const MaterialCompileOptions<Backend>& options);

    /// The whole compilation with the context's image samplers.
    template <typename Backend>
    [[nodiscard]] CompiledMaterial<Backend> compileMaterial(const Context<Backend>& context,
                                                            Solver::SolverController& solvers,
                                                            std::span<const MaterialLayerInput> inputs,
                                                            const MaterialCompileOptions<Backend>& options)
    {
        return compileMaterial<Backend>(std::span<const typename Backend::Sampler>(context.assets.imageSamplers),
                                        solvers, inputs, options);
    }

    namespace Detail
    {
        /// The layer-limiting rule: |v| x resolution becomes
        /// min(max(cap, |v|), |v| x resolution), divided back, sign kept;
        /// NaN gives 0.
        [[nodiscard]] double limitToResolution(double value, double resolution, double cap) noexcept;

        /// A row-vector matrix as the shader's column-major floats: its
        /// elements in stored order, narrowed.
        [[nodiscard]] Shader::Float4x4 toShaderMatrix(const double4x4& m) noexcept;

        /// xorshift64* of a seed's bit pattern; 0 for a seed of 0.
        [[nodiscard]] std::uint64_t noiseSeedOf(double seed) noexcept;

        /// A layer record while it is compiled, with compile-only values.
        struct LayerResult
        {
            Shader::MaterialLayer record;
            bool opaque = false;
            bool skip = false;
            bool hasBlurFilter = false;
            std::array<double, 2> blurRadius{};
            std::array<double, 2> blurOffset{};
        };

        template <typename Backend>
        class Compiler
        {
        public:
            Compiler(std::span<const typename Backend::Sampler> imageSamplers, Solver::SolverController& solvers,
                     const MaterialCompileOptions<Backend>& options);

            /// Compiles one layer and appends its results.
            void compile(const MaterialLayerInput& input);
            /// The result, with the margins and flags that need every layer.
            [[nodiscard]] CompiledMaterial<Backend> finish();

            void compileContent(const Data::MaterialColorGenerator& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialGradientGenerator& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialImageGenerator& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialColorAdjustFilter& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialColorMixerFilter& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialBlurFilter& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialGradientMapFilter& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialLambertModel& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);
            void compileContent(const Data::MaterialPhongModel& content, LayerResult& result,
                                const double4x4& layerMatrix, const double4x4& frameMatrix);

        private:
            std::span<const typename Backend::Sampler> imageSamplers;
            Solver::SolverController& solvers;
            const MaterialCompileOptions<Backend>& options;
            CompiledMaterial<Backend> out;
            double4x4 defaultFrame = double4x4::identity();
            double pixelScale = 1.0;  ///< the diagonal of P
            double resolution = 1.0;
            std::array<double, 2> maskBlurMargin{};
            std::array<double, 2> filterBlurMargin{};
            bool opaqueBounded = false;
            bool opaqueCover = false;
            bool filterSeen = false;
            bool discardsOutside = false;
        };
    } // namespace Detail

    using DefaultBackend = Foundation::GPU::DefaultBackend;
    extern template struct CompiledMaterial<DefaultBackend>;
    extern template class Detail::Compiler<DefaultBackend>;
    extern template CompiledMaterial<DefaultBackend>
    compileMaterial<DefaultBackend>(std::span<const DefaultBackend::Sampler>, Solver::SolverController&,
                                    std::span<const MaterialLayerInput>, const MaterialCompileOptions<DefaultBackend>&);
} // namespace TarvoCore::Graphics::Renderer
