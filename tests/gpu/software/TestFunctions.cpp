// The functions the backend's tests make pipelines from. The backend names
// no functions of its own: the renderer and the kernels above it fill the
// library, and this program links neither, so it gives itself stubs under
// the names its tests use, with the stages the renderer declares for them.

#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;

    [[nodiscard]] bool registerTestFunctions()
    {
        using S = Software::FunctionStage;
        struct Entry
        {
            const char* name;
            S stage;
        };
        constexpr Entry entries[] = {
            {"composeLayerVertex", S::Vertex},       {"composeColorSourceFragment", S::Fragment},
            {"composeColorFragment", S::Fragment},   {"drawBezierPathObject", S::Object},
            {"drawBezierPathMesh", S::Mesh},         {"drawBezierPathFragment", S::Fragment},
            {"drawCanvasQuadsMesh", S::Mesh},        {"drawRectangleShape", S::Kernel},
            {"drawPolygramShape", S::Kernel},
        };
        for (const Entry& entry : entries)
            (void)Software::ShaderRegistry::global().addStub(std::string("TarvoCore::Shader::") + entry.name,
                                                             entry.stage);
        return true;
    }

    [[maybe_unused]] const bool registered = registerTestFunctions();
} // namespace
