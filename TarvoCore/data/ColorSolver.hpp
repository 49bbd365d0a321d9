#pragma once
// The colour solver: turns the colours of a document (literal colours and
// names of colour constants) into colours of one output profile.
//
//   Action::ColorSolver solver;
//   solver.replaceConstants(document.constantList);   // the colour constants, by name
//   solver.setOutputProfile(Colorimetry::Profile::ExtendedLinearSRGB());
//   Data::Color c = solver(layer.color);               // a Color or a Name
//   auto ok = solver.validate(Data::ColorVariant{Data::Name{"Accent"}});
//   // !ok: "Reference to an unknown color constant name \"Accent\"."
//
// Names ignore letter case; a later constant replaces an earlier one of the
// same name (the table keeps the first spelling). Conversion goes through a
// transform per source profile identifier, made on first need and cached
// until the output profile changes or clearCache.
//
// Failure contract: conversion never fails. Without an output profile a
// colour comes back unchanged; an unknown name gives transparent black
// (0, 0, 0, 0) in the output profile (ExtendedLinearSRGB when none is set);
// a transform that cannot be made is logged on the error log and the colour
// passes through unconverted. Only validate reports unknown names. One
// thread at a time.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/image/Profile.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace TarvoCore::Action {

// A document's constant list, as every solver takes it.
using ConstantList = Data::Array<Foundation::Memory::ClonePtr<Data::ConstantVariant>>;

class ColorSolver {
public:
    class Impl;

    // Empty name table, empty transform cache, no output profile.
    ColorSolver();
    ~ColorSolver();

    // A moved-from solver is valid and behaves like a new one.
    ColorSolver(ColorSolver&& other) noexcept;
    ColorSolver& operator=(ColorSolver&& other) noexcept;
    ColorSolver(const ColorSolver&) = delete;
    ColorSolver& operator=(const ColorSolver&) = delete;

    // Adds the named colour constants of the list to the name table, in list
    // order; nothing is removed.
    void updateConstants(const ConstantList& constants);

    // Empties the name table.
    void clearConstants() noexcept;

    // clearConstants, then updateConstants: what to do when a document's
    // constants change.
    void replaceConstants(const ConstantList& constants);

    // Stores the output profile (empty: no conversion) and empties the
    // transform cache.
    void setOutputProfile(const Foundation::Colorimetry::Profile& profile);
    [[nodiscard]] Foundation::Colorimetry::Profile outputProfile() const;

    // The colour in the output profile, with its format.
    [[nodiscard]] Data::Color operator()(const Data::Color& color);
    // The named constant's colour, converted; or the fallback colour.
    [[nodiscard]] Data::Color operator()(const Data::Name& name);
    [[nodiscard]] Data::Color operator()(const Data::ColorVariant& color);

    // The given variant when it is a Color or names a known constant, else
    // the error text.
    [[nodiscard]] std::expected<std::reference_wrapper<const Data::ColorVariant>, std::string>
    validate(const Data::ColorVariant& color) const;

    // Empties the transform cache.
    void clearCache() noexcept;

    // A new solver with a copy of the name table, the same cached transforms
    // (shared, not made again) and the same output profile; it evolves on
    // its own from then on.
    [[nodiscard]] ColorSolver copy() const;

    // The number of cached transforms (for tests and diagnostics).
    [[nodiscard]] std::size_t transformCount() const noexcept;

private:
    [[nodiscard]] Impl& impl();
    std::unique_ptr<Impl> impl_;
};

} // namespace TarvoCore::Action
