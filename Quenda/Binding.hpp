#pragma once

// A binding: a read and a write of a value kept elsewhere, and the optional
// view of a binding.
//
//   double stored = 1;
//   Quenda::Binding<double> b{[&] { return stored; }, [&](double v) { stored = v; }};
//   auto o = Quenda::optionalBinding(b);
//   o.set(std::nullopt);                 // stored stays 1
//   o.set(4.0);                          // stored is 4; o.get() is 4, present

#include <functional>
#include <optional>

namespace Quenda {

template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

// Reading gives the underlying value, present; writing a present value
// writes it through; writing nothing does nothing.
template <typename T>
[[nodiscard]] Binding<std::optional<T>> optionalBinding(Binding<T> binding) {
    return {[binding] { return std::optional<T>(binding.get()); },
            [binding](std::optional<T> value) {
                if (value) {
                    binding.set(std::move(*value));
                }
            }};
}

} // namespace Quenda
