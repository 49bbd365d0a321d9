// Every function of the renderer's table that has no kernel yet is in the
// software backend's library from the start, with an empty body that writes
// nothing, so that pipelines are made and work runs in full while kernels are
// written. A kernel registers its own definition under the same name, which
// takes the place of the stub whichever initialiser runs first.

#include "TarvoCore/graphics/renderer/ShaderLibrary.hpp"

#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

namespace TarvoCore::Graphics::Renderer::ShaderLibrary
{
    namespace
    {
        namespace Software = Foundation::GPU::Software;

        static_assert(static_cast<std::uint32_t>(ShaderStage::Kernel) ==
                      static_cast<std::uint32_t>(Software::FunctionStage::Kernel));
        static_assert(static_cast<std::uint32_t>(ShaderStage::Vertex) ==
                      static_cast<std::uint32_t>(Software::FunctionStage::Vertex));
        static_assert(static_cast<std::uint32_t>(ShaderStage::Fragment) ==
                      static_cast<std::uint32_t>(Software::FunctionStage::Fragment));
        static_assert(static_cast<std::uint32_t>(ShaderStage::Object) ==
                      static_cast<std::uint32_t>(Software::FunctionStage::Object));
        static_assert(static_cast<std::uint32_t>(ShaderStage::Mesh) ==
                      static_cast<std::uint32_t>(Software::FunctionStage::Mesh));

        [[nodiscard]] bool registerStubs()
        {
            Software::ShaderRegistry& registry = Software::ShaderRegistry::global();
            for (const ShaderFunction& function : functions())
                (void)registry.addStub(functionName(function.shortName),
                                       static_cast<Software::FunctionStage>(function.stage));
            return true;
        }

        [[maybe_unused]] const bool registered = registerStubs();
    } // namespace
} // namespace TarvoCore::Graphics::Renderer::ShaderLibrary
