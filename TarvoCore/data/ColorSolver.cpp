/*
 * Converts literal colours and named colour constants into one output profile. Both kinds end in
 * Impl::convert: a literal goes there directly, while a name first passes through the name table.
 * The transforms made on the way are cached by source profile identifier and hold for the current
 * output profile only. Moving from a solver leaves its state pointer null, which the methods
 * handle either by making a new state or by answering as an empty solver would.
 */
#include "TarvoCore/data/ColorSolver.hpp"

#include "TarvoCore/data/NameIgnoringCase.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/ColorimetryTransform.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <variant>

namespace TarvoCore::Action {

namespace Colorimetry = Foundation::Colorimetry;
namespace Debug = Foundation::Debug;

class ColorSolver::Impl {
public:
    // The standard library has no hash for a byte array, so the 16 bytes are read as two 64-bit
    // halves and mixed; memcpy makes the reads independent of alignment.
    struct IdentifierHasher {
        [[nodiscard]] std::size_t operator()(const std::array<std::uint8_t, 16>& id) const noexcept {
            std::uint64_t low = 0;
            std::uint64_t high = 0;
            std::memcpy(&low, id.data(), 8);
            std::memcpy(&high, id.data() + 8, 8);
            return static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ull));
        }
    };

    // Colours stay in their constants' own profiles and are converted at each lookup, so a new
    // output profile needs no rebuild of this table.
    Data::NameMap<Data::Color> names;
    std::unordered_map<std::array<std::uint8_t, 16>, Colorimetry::Transform, IdentifierHasher> transforms;
    Colorimetry::Profile output;

    void updateConstants(const ConstantList& constants) {
        for (const auto& constant : constants) {
            if (!constant) {
                continue;
            }
            const auto* color = std::get_if<Data::ConstantColor>(constant.get());
            // Constants of the other kinds and colours without a name cannot be looked up as
            // colours, so they are passed over.
            if (color == nullptr || color->name.empty()) {
                continue;
            }
            // An existing entry keeps its spelling and takes the new colour.
            names.try_emplace(Data::Name(color->name)).first->second = color->color;
        }
    }

    [[nodiscard]] Data::Color convert(const Data::Color& color) {
        if (!output) {
            return color;
        }
        const std::array<std::uint8_t, 16> id = color.profile.identifier();
        auto found = transforms.find(id);
        if (found == transforms.end()) {
            const Colorimetry::TransformDescriptor descriptor{
                .input = color.profile,
                .output = output,
                .inputLayout = {Colorimetry::ValueType::Double, 3, 1},
                .outputLayout = {Colorimetry::ValueType::Double, 3, 1},
                .adaptationState = -1.0,
                .blackPointCompensation = true,
                .clampNegatives = false,
                .proofing = false,
            };
            auto made = Colorimetry::makeTransform(descriptor);
            if (!made) {
                Debug::Error(Debug::makeInformation(
                                 Debug::Level::error,
                                 "Data::Color TarvoCore::Action::ColorSolver::operator()(const Data::Color &)"),
                             made.error());
                // Nothing is cached on failure, so the next colour with this profile tries and
                // logs again; the returned colour keeps its source profile.
                return color;
            }
            found = transforms.emplace(id, std::move(*made)).first;
        }
        const Colorimetry::Transform& transform = found->second;
        const double source[4] = {color.components[0], color.components[1], color.components[2],
                                  color.components[3]};
        double converted[4] = {0.0, 0.0, 0.0, 0.0};
        // An empty transform copies the numbers as they are, yet the result is still labelled with
        // the output profile.
        if (transform.empty()) {
            std::memcpy(converted, source, sizeof(source));
        } else {
            transform.apply(source, converted, 1);
        }
        Data::Color result;
        result.profile = output;
        result.components = {{converted[0], converted[1], converted[2], converted[3]}};
        result.format = color.format;
        return result;
    }

    [[nodiscard]] Data::Color resolve(const Data::Name& name) {
        const auto found = names.find(name);
        if (found != names.end()) {
            return convert(found->second);
        }
        Data::Color fallback;
        fallback.profile = output ? output : Colorimetry::Profile::ExtendedLinearSRGB();
        fallback.components = {{0.0, 0.0, 0.0, 0.0}};
        return fallback;
    }
};

ColorSolver::ColorSolver() : impl_(std::make_unique<Impl>()) {}
ColorSolver::~ColorSolver() = default;
ColorSolver::ColorSolver(ColorSolver&& other) noexcept = default;
ColorSolver& ColorSolver::operator=(ColorSolver&& other) noexcept = default;

ColorSolver::Impl& ColorSolver::impl() {
    // Makes the state again after a move, so calls that need it work on a moved-from solver.
    if (!impl_) {
        impl_ = std::make_unique<Impl>();
    }
    return *impl_;
}

ColorSolver ColorSolver::copy() const {
    // The new solver already owns an Impl, and the contents are copied into it rather than the
    // pointer, which keeps later changes apart.
    ColorSolver made;
    if (impl_) {
        *made.impl_ = *impl_;
    }
    return made;
}

void ColorSolver::updateConstants(const ConstantList& constants) {
    impl().updateConstants(constants);
}

void ColorSolver::clearConstants() noexcept {
    if (impl_) {
        impl_->names.clear();
    }
}

void ColorSolver::replaceConstants(const ConstantList& constants) {
    // Clearing first drops constants that are no longer in the list; updating alone would leave
    // them resolvable.
    clearConstants();
    updateConstants(constants);
}

void ColorSolver::setOutputProfile(const Colorimetry::Profile& profile) {
    Impl& state = impl();
    state.output = profile;
    // The cache key covers the source profile only, so transforms to the former output would
    // otherwise be found and reused.
    state.transforms.clear();
}

Colorimetry::Profile ColorSolver::outputProfile() const {
    return impl_ ? impl_->output : Colorimetry::Profile{};
}

Data::Color ColorSolver::operator()(const Data::Color& color) {
    return impl().convert(color);
}

Data::Color ColorSolver::operator()(const Data::Name& name) {
    return impl().resolve(name);
}

Data::Color ColorSolver::operator()(const Data::ColorVariant& color) {
    if (const auto* literal = std::get_if<Data::Color>(&color)) {
        return (*this)(*literal);
    }
    return (*this)(std::get<Data::Name>(color));
}

std::expected<std::reference_wrapper<const Data::ColorVariant>, std::string>
ColorSolver::validate(const Data::ColorVariant& color) const {
    const auto* name = std::get_if<Data::Name>(&color);
    if (name == nullptr || (impl_ && impl_->names.contains(*name))) {
        // The result refers to the caller's argument, so it must not be used after that variant is
        // gone.
        return std::cref(color);
    }
    std::string message = "Reference to an unknown color constant name \"";
    message += *name;
    message += "\".";
    return std::unexpected(std::move(message));
}

void ColorSolver::clearCache() noexcept {
    if (impl_) {
        impl_->transforms.clear();
    }
}

std::size_t ColorSolver::transformCount() const noexcept {
    return impl_ ? impl_->transforms.size() : 0;
}

} // namespace TarvoCore::Action
