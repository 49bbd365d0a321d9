#pragma once

// The shader library of the software backend: a registry compiled into the
// library that maps full function names ("TarvoCore::Shader::name") to
// factories, and the functions made from it.
//
// Kernels register themselves from their own translation units with a
// namespace-scope ShaderRegistration (units are linked whole, so the
// registrations always run):
//
//   namespace {
//   void myKernel(const Software::ThreadgroupCall& call) { ... }
//   const Software::ShaderRegistration registered("TarvoCore::Shader::myKernel", &myKernel);
//   }
//
// A factory receives the function constants (none at all when the function
// descriptor lists none) and gives the stage's entry point and optional
// specialisation state, or an error text. A function registered with a null
// entry point is a stub: pipelines accept it and its work writes nothing.
//
// The registry records where each function was registered; fault reports
// name that place.

#include "TarvoCore/gpu/common/FunctionDescriptor.hpp"
#include "TarvoCore/gpu/software/FunctionConstants.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    class ThreadgroupCall;

    enum class FunctionStage : std::uint32_t
    {
        Kernel = 0,
        Vertex = 1,
        Fragment = 2,
        Object = 3,
        Mesh = 4,
    };

    /// "kernel", "vertex", "fragment", "object" or "mesh".
    [[nodiscard]] std::string_view toString(FunctionStage stage) noexcept;

    /// A compute kernel: called once per threadgroup.
    using ComputeEntry = void (*)(const ThreadgroupCall& call);

    /// Where a function was registered.
    struct SourceLocation
    {
        std::string file;
        std::uint32_t line = 0;
        std::uint32_t column = 0;
    };

    /// A stage's entry point, type-erased: the stage's own pointer type is
    /// restored by the pipeline that calls it. Null for a stub.
    struct FunctionEntry
    {
        void (*entry)() = nullptr;
        std::shared_ptr<const void> state; ///< specialisation data the entry reads
    };

    struct FunctionRequest
    {
        std::string_view name;
        /// The constants, or none at all when the descriptor lists none.
        const std::optional<std::vector<FunctionConstant>>& constants;
    };

    using FunctionFactory = std::function<std::expected<FunctionEntry, std::string>(const FunctionRequest&)>;

    struct ShaderDefinition
    {
        std::string name;
        FunctionStage stage = FunctionStage::Kernel;
        FunctionFactory factory;
        SourceLocation location;
    };

    /// Names to definitions. The process-wide registry fills during static
    /// initialisation; tests build registries of their own.
    class ShaderRegistry
    {
    public:
        ShaderRegistry() = default;
        ShaderRegistry(const ShaderRegistry& other);
        ShaderRegistry& operator=(const ShaderRegistry&) = delete;

        /// The registry of the library's own functions.
        [[nodiscard]] static ShaderRegistry& global() noexcept;

        /// Adds or replaces a definition (a real kernel replaces its stub).
        /// Fails only for exhausted memory.
        void add(ShaderDefinition definition);
        /// Adds a definition with an empty body (it writes nothing) unless the
        /// name is defined already, so that pipelines naming a function whose
        /// kernel is still to come are made and run; a kernel registered
        /// later replaces the stub. False when the name was taken. Fails only
        /// for exhausted memory.
        bool addStub(std::string name, FunctionStage stage,
                     std::source_location location = std::source_location::current());
        /// Removes a name; true when it was there.
        bool remove(std::string_view name);
        /// The definition of a name, copied; none when missing.
        [[nodiscard]] std::optional<ShaderDefinition> find(std::string_view name) const;
        [[nodiscard]] std::vector<std::string> names() const;

    private:
        mutable std::mutex mutex;
        std::unordered_map<std::string, ShaderDefinition> definitions;
    };

    /// Registers a function of the library at namespace scope.
    struct ShaderRegistration
    {
        ShaderRegistration(std::string_view name, ComputeEntry entry,
                           std::source_location location = std::source_location::current());
        ShaderRegistration(std::string_view name, FunctionStage stage, FunctionFactory factory,
                           std::source_location location = std::source_location::current());
    };

    /// The compute entry of a factory result made for a kernel.
    [[nodiscard]] inline FunctionEntry computeEntry(ComputeEntry entry) noexcept
    {
        return {reinterpret_cast<void (*)()>(entry), nullptr};
    }

    namespace Detail
    {
        struct FunctionObject
        {
            std::string name;
            std::string specialisedName;
            FunctionStage stage = FunctionStage::Kernel;
            FunctionEntry entry;
            std::optional<std::vector<FunctionConstant>> constants;
            std::uint32_t options = 0; ///< converted function options
            SourceLocation location;

            [[nodiscard]] ComputeEntry compute() const noexcept
            {
                return stage == FunctionStage::Kernel ? reinterpret_cast<ComputeEntry>(entry.entry) : nullptr;
            }
        };

        struct LibraryObject
        {
            std::shared_ptr<const ShaderRegistry> registry; ///< null: the global registry
        };
    } // namespace Detail

    class Function : public Wrapper<Detail::FunctionObject>
    {
    public:
        using Wrapper::Wrapper;

        [[nodiscard]] std::string name() const { return held ? held->name : std::string(); }
        [[nodiscard]] FunctionStage stage() const noexcept { return held ? held->stage : FunctionStage::Kernel; }
    };

    class Library : public Wrapper<Detail::LibraryObject>
    {
    public:
        using Wrapper::Wrapper;

        /// The specialised function of a descriptor; an empty handle, with
        /// "Failed to create function '<name>': <reason>" in the error log,
        /// when the name is missing or the factory refuses. Never throws.
        [[nodiscard]] Function makeFunction(const Common::FunctionDescriptor& descriptor) const noexcept;

        /// A library over a registry of its own (tests). Never throws; an
        /// empty handle when memory is exhausted.
        [[nodiscard]] static Library withRegistry(const ShaderRegistry& registry) noexcept;
    };
} // namespace TarvoCore::Foundation::GPU::Software
