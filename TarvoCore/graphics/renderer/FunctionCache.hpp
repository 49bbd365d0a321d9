#pragma once

// Shader functions of one pipeline-set construction, each distinct
// combination of name, specialised name, options and constants made once.
//
//   Detail::FunctionCache<Backend> cache(library);
//   typename Backend::Function f = cache.makeFunction({"TarvoCore::Shader::resolveCanvas"});
//
// Failures are cached too: a function the library cannot make is asked for
// once, logged once by the library ("Failed to create function '...': ..."),
// and later identical requests give the empty handle silently. An empty
// library gives an empty handle and one such line per distinct request.
//
// Single-threaded: the pipeline-set constructor uses it on its own thread.

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/gpu/common/FunctionDescriptor.hpp"

#include <string>
#include <unordered_map>

namespace TarvoCore::Graphics::Renderer::Detail
{
    /// The byte key of a descriptor: name, 0, specialised name, 0, options
    /// (4 bytes), then per constant its index (8 bytes), its alternative
    /// (8 bytes) and its value's raw bytes, all in host byte order. Fails
    /// only for exhausted memory.
    [[nodiscard]] std::string functionKeyOf(const Foundation::GPU::Common::FunctionDescriptor& descriptor);

    /// "Failed to create function '<name>': " in the error log, for a library
    /// that could not be opened. Never throws.
    void logMissingLibrary(const Foundation::GPU::Common::FunctionDescriptor& descriptor) noexcept;

    template <typename Backend>
    class FunctionCache
    {
    public:
        using Library = typename Backend::Library;
        using Function = typename Backend::Function;

        explicit FunctionCache(const Library& library) noexcept : library(library) {}
        FunctionCache(const FunctionCache&) = delete;
        FunctionCache& operator=(const FunctionCache&) = delete;

        /// The function of the descriptor, or an empty handle when the library
        /// could not make it. Fails only for exhausted memory.
        [[nodiscard]] Function makeFunction(const Foundation::GPU::Common::FunctionDescriptor& descriptor)
        {
            std::string key = functionKeyOf(descriptor);
            if (const auto found = functions.find(key); found != functions.end())
                return found->second;
            Function made;
            if (library)
                made = library.makeFunction(descriptor);
            else
                logMissingLibrary(descriptor);
            functions.emplace(std::move(key), made);
            return made;
        }

        /// Distinct descriptors asked for so far.
        [[nodiscard]] std::size_t size() const noexcept { return functions.size(); }

    private:
        Library library;
        std::unordered_map<std::string, Function> functions;
    };

    extern template class FunctionCache<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer::Detail
