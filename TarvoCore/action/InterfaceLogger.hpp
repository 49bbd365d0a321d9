#pragma once
// The interface log of one canvas: while its event logging is on, one
// time-stamped entry per call that reaches the canvas, naming the canvas,
// the operation and every logged argument in a fixed text per value kind.
//
//   Action::InterfaceLogger logger;
//   logger.prefix = Action::Detail::makeCanvasThreadName("OffscreenCanvas", key);
//   logger.enabled = true;
//   logger.debug("setDocumentURI", " uri=", uri);             // one line
//   logger.debug("imageForPageLayersAt", "\n\tindexPaths=", paths,
//                "\n\toptions.size=", options.size);          // continuation lines
//
// An entry is the prefix, a blank, the operation, then each name literal
// immediately followed by its value's text, then one line break, laid out by
// Debug::Message with the clock reading taken before any value is formatted
// and handed to Debug::Log (category 1) without waiting. The name literals
// carry their own lead-in (" name=" on the first line, "\n\tname=" on a
// continuation line) and are written as given.
//
// Value texts: bool as "true"/"false"; integers in decimal; enumerations by
// their underlying number; a double argument in the stream's default form
// (precision 6, "2e+06"); vectors as "[a b]" with each component in the
// shortest round-trip form ("1e-7", "1e21", "-0"); an absent optional as
// "none"; the model values and profiles through `format`. Texts taken from
// values (strings, URIs, element names) have their control characters
// escaped ("\n", "\t", other bytes below 0x20 as "\xNN"), so a value cannot
// forge a line of the log; the name literals are not escaped.
//
// Failure contract: `debug` reports nothing and catches nothing; exhausted
// memory while the entry is built propagates before anything is handed to
// the log. `enabled` may be read and written from any thread.

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/Image.hpp"
#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Transform.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <atomic>
#include <concepts>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TarvoCore::Action {

namespace Detail {
template <typename T>
inline constexpr bool isOptional = false;
template <typename T>
inline constexpr bool isOptional<std::optional<T>> = true;
} // namespace Detail

class InterfaceLogger {
public:
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Vector4 = Foundation::Math::Vector::vec<double, 4>;

    InterfaceLogger() noexcept = default;
    InterfaceLogger(const InterfaceLogger&) = delete;
    InterfaceLogger& operator=(const InterfaceLogger&) = delete;

    // The canvas's name and key in brackets; fixed by the owner once.
    std::string prefix{};
    std::atomic<bool> enabled{false};

    // Writes one entry while enabled: `pairs` alternate name literal, value.
    template <typename... Pairs>
    void debug(const char* method, const Pairs&... pairs) const {
        static_assert(sizeof...(Pairs) % 2 == 0, "debug takes (name, value) pairs");
        if (!enabled.load(std::memory_order_relaxed)) {
            return;
        }
        const Foundation::Debug::TimePoint time = Foundation::Debug::now();
        std::ostringstream stream;
        stream << std::boolalpha << prefix << ' ' << method;
        writePairs(stream, pairs...);
        stream << '\n';
        Foundation::Debug::Log(Foundation::Debug::Message(time, std::string_view(stream.str())));
    }

    [[nodiscard]] static std::string format(const Vector2& value);
    [[nodiscard]] static std::string format(const Vector3& value);
    [[nodiscard]] static std::string format(const Vector4& value);
    [[nodiscard]] static std::string format(const Data::Color& value);
    [[nodiscard]] static std::string format(const Foundation::Colorimetry::Profile& value);
    [[nodiscard]] static std::string format(const Foundation::Locator::IndexPath& value);
    [[nodiscard]] static std::string format(const Foundation::Locator::IndexPathList& value);
    [[nodiscard]] static std::string format(const Data::PageLayer& value);
    [[nodiscard]] static std::string format(const Data::Page& value);
    [[nodiscard]] static std::string format(const Data::MaterialLayer& value);
    [[nodiscard]] static std::string format(const Data::Material& value);
    [[nodiscard]] static std::string format(const Data::ImageVariant& value);
    [[nodiscard]] static std::string format(const Data::Document& value);
    [[nodiscard]] static std::string format(const Foundation::Locator::URI& value);
    [[nodiscard]] static std::string format(const Foundation::Math::Matrix::AffineTransform<double>& value);
    // The creation defaults' lists: "[", each element after ", " (none before
    // the first) and a line break and tab, "]". A text is "[data:", the first
    // 64 bytes in double quotes ("..." after them when there are more; line
    // feeds as blanks, other control characters escaped), ", size:", the byte
    // count, "]".
    [[nodiscard]] static std::string format(const std::vector<Data::Color>& value);
    [[nodiscard]] static std::string format(const std::vector<Data::CDATA>& value);

    // A value text with its control characters escaped.
    [[nodiscard]] static std::string escaped(std::string_view text);

private:
    static void writePairs(std::ostringstream&) {}

    template <typename Value, typename... Rest>
    static void writePairs(std::ostringstream& stream, const char* name, const Value& value, const Rest&... rest) {
        stream << name;
        writeValue(stream, value);
        writePairs(stream, rest...);
    }

    template <typename Value>
    static void writeValue(std::ostringstream& stream, const Value& value) {
        if constexpr (std::is_same_v<Value, bool>) {
            stream << value;
        } else if constexpr (std::is_enum_v<Value>) {
            stream << +static_cast<std::underlying_type_t<Value>>(value);
        } else if constexpr (std::is_arithmetic_v<Value>) {
            stream << +value;
        } else if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
            stream << escaped(std::string_view(value));
        } else if constexpr (Detail::isOptional<Value>) {
            if (value) {
                writeValue(stream, *value);
            } else {
                stream << "none";
            }
        } else {
            stream << format(value);
        }
    }
};

} // namespace TarvoCore::Action
