// Making render, mesh and compute pipelines from their descriptors. A
// descriptor the backend cannot run is refused with a log entry naming the
// pipeline's label and the reason; nothing is thrown.

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/gpu/software/Device.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <optional>
#include <string>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        using Reason = std::optional<std::string>;

        /// A reason to refuse the function of one stage, or none.
        [[nodiscard]] Reason checkStage(const Function& function, FunctionStage stage, bool required)
        {
            // An empty handle is a reason only for a required stage; an optional one passes and is
            // later stored as a null function.
            if (!function)
                return required ? Reason(std::string("The ") + std::string(toString(stage)) + " function is missing.")
                                : std::nullopt;
            // This also applies to optional stages: a vertex function given as the fragment
            // function is refused, not ignored.
            if (function.stage() != stage)
                return "Function '" + function.name() + "' is a " + std::string(toString(function.stage())) +
                       " function, not a " + std::string(toString(stage)) + " function.";
            return std::nullopt;
        }

        // Gives the first reason found, attachments before depth, stencil and sample count. Nine
        // colour attachments together with a depth format are therefore reported only as too many
        // attachments.
        [[nodiscard]] Reason checkAttachments(const std::vector<Common::RenderPipelineColorAttachmentDescriptor>& attachments,
                                              const Common::PixelFormat& depth, const Common::PixelFormat& stencil,
                                              std::uint32_t rasterSampleCount)
        {
            if (attachments.size() > maximumColorAttachments)
                return "At most " + std::to_string(maximumColorAttachments) + " colour attachments are supported.";
            for (std::size_t i = 0; i < attachments.size(); ++i)
            {
                const auto& attachment = attachments[i];
                // A default-constructed format passes, so a descriptor may leave a colour slot
                // unset. Any other format must have a code in this backend.
                if (attachment.pixelFormat != Common::PixelFormat{} &&
                    toFormatCode(attachment.pixelFormat) == FormatCode::Invalid)
                    return "Colour attachment " + std::to_string(i) + " has a pixel format that no texture has.";
                // The factors of an attachment that does not blend are not looked at, so
                // unsupported ones do no harm there.
                if (!attachment.blendingEnabled)
                    continue;
                const BlendState state = toBlendState(attachment);
                // The comparison is numeric and relies on the order of the enumeration: BlendColor
                // and every factor numbered after it are refused. One such factor among the four
                // is enough, even if the other three are ordinary.
                for (const BlendFactor factor : {state.sourceRGBFactor, state.sourceAlphaFactor,
                                                 state.destinationRGBFactor, state.destinationAlphaFactor})
                    if (static_cast<std::uint32_t>(factor) >= static_cast<std::uint32_t>(BlendFactor::BlendColor))
                        return "Colour attachment " + std::to_string(i) + " uses blend factor " +
                               std::to_string(static_cast<std::uint32_t>(factor)) +
                               ", which needs a blend colour or a second fragment output.";
            }
            if (depth != Common::PixelFormat{} || stencil != Common::PixelFormat{})
                return std::string("Depth and stencil attachments are not supported.");
            // Zero passes as well as one; both pipeline makers then store a count of 1.
            if (rasterSampleCount > 1)
                return std::string("Only one raster sample is supported.");
            return std::nullopt;
        }

        // Keeps the descriptor's order and length, so state i belongs to colour attachment i,
        // including slots whose format is unset.
        [[nodiscard]] std::vector<BlendState> toBlendStates(
            const std::vector<Common::RenderPipelineColorAttachmentDescriptor>& attachments)
        {
            std::vector<BlendState> states;
            states.reserve(attachments.size());
            for (const auto& attachment : attachments)
                states.push_back(toBlendState(attachment));
            return states;
        }

        // Zero in a descriptor means no limit of its own: 0 becomes 1024, while 64 stays 64.
        // Values above the maximum have to be refused before this call, since they pass through
        // unchanged.
        [[nodiscard]] std::uint32_t orMaximum(std::uint32_t value) noexcept
        {
            return value == 0 ? maximumThreadsPerThreadgroup : value;
        }

        // Called from noexcept functions, also inside their catch blocks, where an exception from
        // building or writing the message would end the process. A failure to log is therefore
        // dropped.
        void logFailure(const char* kind, const std::string& label, const std::string& reason) noexcept
        {
            try
            {
                Debug::Error(TARVO_DEBUG_ERROR, "Failed to create ", kind, " state '", label, "': ", reason);
            }
            catch (...)
            {
            }
        }
    } // namespace

    // Each check runs only while no reason has been found, so the log names the first problem
    // alone. The record is filled in after every check has passed, and the caller gets either a
    // complete pipeline or the empty handle.
    RenderPipeline Device::makeRenderPipeline(const Common::RenderPipelineDescriptor<Backend>& descriptor) const noexcept
    {
        try
        {
            Reason reason = checkStage(descriptor.vertexFunction, FunctionStage::Vertex, true);
            if (!reason)
                reason = checkStage(descriptor.fragmentFunction, FunctionStage::Fragment, false);
            if (!reason)
                reason = checkAttachments(descriptor.colorAttachments, descriptor.depthAttachmentPixelFormat,
                                          descriptor.stencilAttachmentPixelFormat, descriptor.rasterSampleCount);
            // Tested last, so a faulty descriptor is reported as such even on an empty device
            // handle.
            if (!reason && !held)
                reason = "There is no device.";
            if (reason)
            {
                logFailure("render pipeline", descriptor.label, *reason);
                return RenderPipeline();
            }
            auto object = std::make_shared<Detail::RenderPipelineObject>();
            object->label = descriptor.label;
            // The pipeline shares ownership of its functions, so they live at least as long as it
            // does, whatever becomes of the descriptor.
            object->vertexFunction = descriptor.vertexFunction.shared();
            object->fragmentFunction = descriptor.fragmentFunction.shared();
            object->colorAttachments = toBlendStates(descriptor.colorAttachments);
            object->rasterSampleCount = 1;
            object->alphaToCoverageEnabled = descriptor.alphaToCoverageEnabled;
            object->alphaToOneEnabled = descriptor.alphaToOneEnabled;
            object->rasterizationEnabled = descriptor.rasterizationEnabled;
            object->inputPrimitiveTopology = descriptor.inputPrimitiveTopology;
            return RenderPipeline(std::move(object));
        }
        catch (const std::exception& caught)
        {
            // Reached when building a string, a vector or the record throws, for instance for lack
            // of memory. The caller sees the same empty handle as for a refused descriptor.
            logFailure("render pipeline", descriptor.label, caught.what());
            return RenderPipeline();
        }
    }

    // Follows the same scheme as the vertex pipeline, but the mesh function is the required one
    // and the object function may be absent. The vertex function and input topology of the record
    // keep their defaults.
    RenderPipeline Device::makeRenderPipeline(const Common::MeshRenderPipelineDescriptor<Backend>& descriptor) const noexcept
    {
        try
        {
            Reason reason = checkStage(descriptor.objectFunction, FunctionStage::Object, false);
            if (!reason)
                reason = checkStage(descriptor.meshFunction, FunctionStage::Mesh, true);
            if (!reason)
                reason = checkStage(descriptor.fragmentFunction, FunctionStage::Fragment, false);
            if (!reason)
                reason = checkAttachments(descriptor.colorAttachments, descriptor.depthAttachmentPixelFormat,
                                          descriptor.stencilAttachmentPixelFormat, descriptor.rasterSampleCount);
            // Only values above the limit are refused: 1024 passes, 1025 does not, and 0 passes to
            // be replaced by the maximum further down.
            if (!reason && (descriptor.maximumTotalThreadsPerObjectThreadgroup > maximumThreadsPerThreadgroup ||
                            descriptor.maximumTotalThreadsPerMeshThreadgroup > maximumThreadsPerThreadgroup))
                reason = "At most " + std::to_string(maximumThreadsPerThreadgroup) +
                         " threads are supported per threadgroup.";
            // Exactly 32768 bytes are still accepted.
            if (!reason && descriptor.payloadMemoryLength > maximumThreadgroupMemoryLength)
                reason = "At most " + std::to_string(maximumThreadgroupMemoryLength) +
                         " bytes of payload memory are supported.";
            if (!reason && !held)
                reason = "There is no device.";
            if (reason)
            {
                logFailure("mesh render pipeline", descriptor.label, *reason);
                return RenderPipeline();
            }
            auto object = std::make_shared<Detail::RenderPipelineObject>();
            object->label = descriptor.label;
            // The draw calls choose by this flag: drawMeshThreads needs it set and drawPrimitives
            // needs it clear, and a draw of the wrong kind is dropped.
            object->mesh = true;
            object->objectFunction = descriptor.objectFunction.shared();
            object->meshFunction = descriptor.meshFunction.shared();
            object->fragmentFunction = descriptor.fragmentFunction.shared();
            object->maximumTotalThreadsPerObjectThreadgroup = orMaximum(descriptor.maximumTotalThreadsPerObjectThreadgroup);
            object->maximumTotalThreadsPerMeshThreadgroup = orMaximum(descriptor.maximumTotalThreadsPerMeshThreadgroup);
            object->payloadMemoryLength = descriptor.payloadMemoryLength;
            // Stored as given: it is neither limited above nor, unlike the two thread counts,
            // replaced when zero.
            object->maximumTotalThreadgroupsPerMeshGrid = descriptor.maximumTotalThreadgroupsPerMeshGrid;
            object->colorAttachments = toBlendStates(descriptor.colorAttachments);
            object->rasterSampleCount = 1;
            object->alphaToCoverageEnabled = descriptor.alphaToCoverageEnabled;
            object->alphaToOneEnabled = descriptor.alphaToOneEnabled;
            object->rasterizationEnabled = descriptor.rasterizationEnabled;
            return RenderPipeline(std::move(object));
        }
        catch (const std::exception& caught)
        {
            logFailure("mesh render pipeline", descriptor.label, caught.what());
            return RenderPipeline();
        }
    }

    ComputePipeline Device::makeComputePipeline(const Common::ComputePipelineDescriptor<Backend>& descriptor) const noexcept
    {
        try
        {
            // Handled ahead of checkStage so that a null function gives two log entries: the bare
            // message, then the usual one with the pipeline's label. The checkStage call below
            // thus only ever finds a wrong stage.
            if (!descriptor.computeFunction)
            {
                constexpr const char* missing = "Compute function was null in compute pipeline descriptor.";
                Debug::Error(TARVO_DEBUG_ERROR, missing);
                logFailure("compute pipeline", descriptor.label, missing);
                return ComputePipeline();
            }
            Reason reason = checkStage(descriptor.computeFunction, FunctionStage::Kernel, true);
            if (!reason && descriptor.maximumTotalThreadsPerThreadgroup > maximumThreadsPerThreadgroup)
                reason = "At most " + std::to_string(maximumThreadsPerThreadgroup) +
                         " threads are supported per threadgroup.";
            if (!reason && !held)
                reason = "There is no device.";
            if (reason)
            {
                logFailure("compute pipeline", descriptor.label, *reason);
                return ComputePipeline();
            }
            auto object = std::make_shared<Detail::ComputePipelineObject>();
            object->label = descriptor.label;
            object->function = descriptor.computeFunction.shared();
            // A descriptor that leaves this at zero yields a pipeline reporting 1024; the
            // execution width keeps the record's default of 32.
            object->maximumTotalThreadsPerThreadgroup = orMaximum(descriptor.maximumTotalThreadsPerThreadgroup);
            return ComputePipeline(std::move(object));
        }
        catch (const std::exception& caught)
        {
            logFailure("compute pipeline", descriptor.label, caught.what());
            return ComputePipeline();
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software
