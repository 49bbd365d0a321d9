#pragma once

// The combiner of every signal of the library.
//
// Usage:
//   boost::signals2::signal<void(const Event&),
//       TarvoCore::Foundation::Functional::DefaultResultCombiner<void>> changed;
//
// It calls every connected slot once, in the signal's slot order, and
// returns nothing; an exception thrown by a slot propagates to the emitter
// and the later slots are not called.

namespace TarvoCore::Foundation::Functional {

template <typename T>
struct DefaultResultCombiner {
    using result_type = void;

    template <typename InputIterator>
    void operator()(InputIterator first, InputIterator last) const {
        for (; first != last; ++first)
            static_cast<void>(*first);
    }
};

} // namespace TarvoCore::Foundation::Functional
