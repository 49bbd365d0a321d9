#pragma once

// The combiner of every signal of the library.
//
// Usage:
//   boost::signals2::signal<void(const Event&),
//       TarvoCore::Foundation::Functional::DefaultResultCombiner<void>> changed;
//
// It calls every connected slot once, in the signal's slot order, and
// returns nothing; slot results, if any, are dropped.
//
// Failure contract: the combiner throws nothing of its own; an exception
// thrown by a slot propagates to the emitter unchanged and the later slots
// are not called (the earlier slots' effects stay).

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
