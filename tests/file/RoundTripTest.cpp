// Whole documents and snippets through a save and a load: random models
// built from every type of the member lists come back equal member by
// member, in every compression method and with a salt.

#include "FileTestSupport.hpp"

#include "TarvoCore/file/ChildElementInserter.hpp"
#include "TarvoCore/file/MaterialFormat.hpp"
#include "TarvoCore/file/PageFormat.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/Profile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <type_traits>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Enum = TarvoCore::Enum;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Math = TarvoCore::Foundation::Math;
namespace Describe = TarvoCore::Data::Describe;
namespace DataDetail = TarvoCore::Data::Detail;

// The smallest magnitude a double keeps in a member whose default is 0:
// below it the value is empty (Data::nearlyEqual to 0) and a default save
// leaves the member out.
constexpr double kSmallestKept = 0x1.0000000000004p-52;

// ---------------------------------------------------------------------------
// Random models: every member of every record gets a random value of its
// type; variants a random alternative; lists zero to two items (page layers
// nest three levels at most).

class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    template <typename T>
    void fill(T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            value = chance(2);
        } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>) {
            value = integer<T>();
        } else if constexpr (std::is_same_v<T, double>) {
            value = realNumber();
        } else if constexpr (std::is_same_v<T, Hash::Key>) {
            value = chance(4) ? Hash::Key{} : Hash::Key{random_()};
        } else if constexpr (std::is_same_v<T, std::array<int, 3>>) {
            value = Data::coreVersion();
        } else if constexpr (std::is_same_v<T, Math::Vector::vec<double, 2>> ||
                             std::is_same_v<T, Math::Vector::vec<double, 3>> ||
                             std::is_same_v<T, Math::Vector::vec<double, 4>>) {
            constexpr std::size_t size = std::is_same_v<T, Math::Vector::vec<double, 2>>   ? 2
                                         : std::is_same_v<T, Math::Vector::vec<double, 3>> ? 3
                                                                                           : 4;
            for (std::size_t i = 0; i < size; ++i) {
                value[i] = realNumber();
            }
        } else if constexpr (std::is_same_v<T, Data::Name> || std::is_same_v<T, Data::CDATA>) {
            value = T(text());
        } else if constexpr (std::is_same_v<T, std::string>) {
            value = text();
        } else if constexpr (std::is_same_v<T, Locator::URI>) {
            static const char* const uris[] = {"", "file:///tmp/a%20b.png", "https://example.org/p?q=1&r=2",
                                               "bundle://Assets/x.tarvo", "images/rel.png"};
            value = Locator::URIFromEscapedString(uris[number(0, 4)]);
        } else if constexpr (std::is_same_v<T, Data::Buffer>) {
            value.resize(static_cast<std::size_t>(number(0, 12)));
            for (std::byte& b : value) {
                b = static_cast<std::byte>(number(0, 255));
            }
        } else if constexpr (std::is_enum_v<T>) {
            value = static_cast<T>(number(0, static_cast<int>(Enum::EnumTraits<T>::count) - 1));
        } else if constexpr (std::is_same_v<T, Data::ExpressionVariant>) {
            if (chance(3)) {
                value = Data::makeEquation("k_" + std::to_string(number(0, 9)) + " * width + " +
                                           std::to_string(number(1, 9)));
            } else {
                value = Data::makeExpression(realNumber());
            }
        } else if constexpr (std::is_same_v<T, Data::Color>) {
            value.profile = rgbProfile();
            for (std::size_t i = 0; i < 4; ++i) {
                value.components[i] = realNumber();
            }
            value.format = chance(2) ? std::string() : std::string("rgba");
        } else if constexpr (std::is_same_v<T, Data::ColorVariant>) {
            if (chance(4)) {
                value = Data::Name("Accent" + std::to_string(number(0, 3)));
            } else {
                Data::Color color;
                fill(color);
                value = color;
            }
        } else if constexpr (std::is_same_v<T, Data::GeometryPath>) {
            value.unserialise(pathText());
        } else if constexpr (DataDetail::IsOptional<T>::value) {
            if (chance(2)) {
                value.emplace();
                fill(*value);
            } else {
                value.reset();
            }
        } else if constexpr (DataDetail::IsArray<T>::value) {
            using Item = typename DataDetail::ClonePtrElement<typename T::value_type>::type;
            value.clear();
            int count = number(0, 2);
            if constexpr (std::is_same_v<Item, Data::PageLayer>) {
                count = depth_ >= 3 ? 0 : number(0, 3);
            }
            ++depth_;
            for (int i = 0; i < count; ++i) {
                auto item = Data::Memory::ClonePtr<Item>::make();
                fill(*item);
                value.push_back(std::move(item));
            }
            --depth_;
        } else if constexpr (DataDetail::IsVariant<T>::value) {
            const std::size_t index = static_cast<std::size_t>(number(0, static_cast<int>(std::variant_size_v<T>) - 1));
            fillAlternative(value, index, std::make_index_sequence<std::variant_size_v<T>>{});
        } else if constexpr (Describe::Described<T>) {
            Describe::forEachMember(value, [&](std::string_view, auto& member) { fill(member); });
        } else {
            static_assert(sizeof(T) == 0, "no generator for this type");
        }
    }

    // Every content kind of pages and materials, once each, in a document.
    void fillEveryKind(Data::Document& document) {
        Data::Page& page = document.pageList.append();
        for (std::size_t i = 0; i < std::variant_size_v<Data::PageLayerContentVariant>; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            fill(layer);
            fillAlternative(layer.content, i, std::make_index_sequence<std::variant_size_v<Data::PageLayerContentVariant>>{});
        }
        Data::Material& material = document.materialList.append();
        for (std::size_t i = 0; i < std::variant_size_v<Data::MaterialLayerContentVariant>; ++i) {
            Data::MaterialLayer& layer = material.layerList.append();
            fill(layer);
            fillAlternative(layer.content, i,
                            std::make_index_sequence<std::variant_size_v<Data::MaterialLayerContentVariant>>{});
        }
    }

private:
    template <typename V, std::size_t... I>
    void fillAlternative(V& value, std::size_t index, std::index_sequence<I...>) {
        (
            [&] {
                if (I == index) {
                    std::variant_alternative_t<I, V> alternative{};
                    fill(alternative);
                    value = std::move(alternative);
                }
            }(),
            ...);
    }

    bool chance(int n) { return number(0, n - 1) == 0; }

    // Small values, the extremes of the type and anything between.
    template <typename T>
    T integer() {
        switch (number(0, 4)) {
        case 0:
            return static_cast<T>(number(0, 100));
        case 1:
            return std::numeric_limits<T>::min();
        case 2:
            return std::numeric_limits<T>::max();
        case 3:
            return static_cast<T>(std::numeric_limits<T>::min() + (std::is_signed_v<T> ? 1 : 0));
        default:
            return std::uniform_int_distribution<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max())(
                random_);
        }
    }

    // Every built-in profile a file keeps (the RGB ones; others are
    // converted on saving, see the colour test below).
    const Colorimetry::Profile& rgbProfile() {
        static const std::vector<Colorimetry::Name> names = [] {
            std::vector<Colorimetry::Name> rgb;
            for (std::uint32_t n = 1; n <= Colorimetry::kBuiltInProfileCount; ++n) {
                const auto name = static_cast<Colorimetry::Name>(n);
                if (Colorimetry::Profile::builtIn(name).space() == Colorimetry::ProfileSpace::RGB) {
                    rgb.push_back(name);
                }
            }
            return rgb;
        }();
        return Colorimetry::Profile::builtIn(names[static_cast<std::size_t>(number(0, static_cast<int>(names.size()) - 1))]);
    }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Never within the emptiness tolerance of 0 unless exactly 0.
    double realNumber() {
        switch (number(0, 4)) {
        case 0:
            return 0.0;
        case 1:
            return static_cast<double>(number(-500, 500));
        case 2:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(random_);
        case 3: {
            // Any magnitude from just above the emptiness tolerance to the
            // largest finite double, either sign.
            const double magnitude =
                std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random_), number(-49, 1024));
            return chance(2) ? -magnitude : magnitude;
        }
        case 4:
            switch (number(0, 3)) {
            case 0:
                return std::numeric_limits<double>::max();
            case 1:
                return -std::numeric_limits<double>::max();
            case 2:
                return kSmallestKept;
            default:
                return 1.0;
            }
        default:
            return 1.0;
        }
    }

    // Texts XML carries exactly: ASCII, markup characters, a CDATA end, tab,
    // line feed, carriage return, UTF-8 of two, three and four bytes and the
    // replacement character the writer puts for what XML cannot carry.
    std::string text() {
        static const char* const pieces[] = {"a", "Z", "7", " ", "&", "<", ">", "\"", "'", "]]>", "\t", "\n",
                                             "\xC3\xA9", "{x}", "\\", "\r", "\xE6\x98\xA5", "\xF0\x9F\x8E\xA8",
                                             "\xEF\xBF\xBD", "\r\n", "]]", "&amp;"};
        std::string result;
        const int count = number(0, 8);
        for (int i = 0; i < count; ++i) {
            result += pieces[number(0, static_cast<int>(std::size(pieces)) - 1)];
        }
        return result;
    }

    std::string pathText() {
        if (chance(4)) {
            return "";
        }
        std::ostringstream text;
        const int subpaths = number(1, 2);
        for (int s = 0; s < subpaths; ++s) {
            text << "M " << number(-50, 50) << ' ' << number(-50, 50);
            const int segments = number(1, 4);
            for (int i = 0; i < segments; ++i) {
                switch (number(0, 6)) {
                case 0:
                    text << " L " << number(-50, 50) << ' ' << number(-50, 50);
                    break;
                case 1:
                    text << " Q " << number(-50, 50) << ' ' << number(-50, 50) << ' ' << number(-50, 50) << ' '
                         << number(-50, 50);
                    break;
                case 2:
                    text << " C " << number(-50, 50) << ' ' << number(-50, 50) << ' ' << number(-50, 50) << ' '
                         << number(-50, 50) << ' ' << number(-50, 50) << ".5 " << number(-50, 50);
                    break;
                case 3:
                    text << " T " << number(-50, 50) << ' ' << number(-50, 50);
                    break;
                case 4:
                    text << " S " << number(-50, 50) << ' ' << number(-50, 50) << ' ' << number(-50, 50) << ' '
                         << number(-50, 50);
                    break;
                case 5:
                    // A length, then the end point; first in a subpath, the
                    // length is the one the close remembers.
                    text << " U " << number(1, 40) << ".25 " << number(-50, 50) << ' ' << number(-50, 50);
                    break;
                default:
                    text << " R " << number(1, 40) << ".5 " << number(-50, 50) << ' ' << number(-50, 50) << ' '
                         << number(-50, 50) << ' ' << number(-50, 50);
                    break;
                }
            }
            if (chance(2)) {
                text << " Z";
            }
            text << ' ';
        }
        return text.str();
    }

    std::mt19937_64 random_;
    int depth_ = 0;
};

// ---------------------------------------------------------------------------
// Deep comparison through the member lists; identity keys only when asked.
// Differences are collected as paths of member names.

class Comparer {
public:
    explicit Comparer(bool keys) : keys_(keys) {}

    template <typename T>
    void compare(const T& a, const T& b, const std::string& path) {
        if constexpr (std::is_same_v<T, Data::GeometryPath>) {
            if (keys_ && a.key != b.key) {
                differ(path + ".key");
            }
            if (!samePath(a, b)) {
                differ(path + " (" + a.serialise() + " | " + b.serialise() + ")");
            }
        } else if constexpr (std::is_same_v<T, Colorimetry::Profile>) {
            if (a.name() != b.name()) {
                differ(path);
            }
        } else if constexpr (std::is_same_v<T, Locator::URI>) {
            if (a.string() != b.string()) {
                differ(path + " (" + a.string() + " | " + b.string() + ")");
            }
        } else if constexpr (DataDetail::IsClonePtr<T>::value) {
            if (!a || !b) {
                differ(path + " (null)");
            } else {
                compare(*a, *b, path);
            }
        } else if constexpr (DataDetail::IsOptional<T>::value) {
            if (a.has_value() != b.has_value()) {
                differ(path + " (optional)");
            } else if (a) {
                compare(*a, *b, path);
            }
        } else if constexpr (DataDetail::IsArray<T>::value) {
            if (keys_ && a.key != b.key) {
                differ(path + ".key");
            }
            if (a.size() != b.size()) {
                differ(path + " (size " + std::to_string(a.size()) + " | " + std::to_string(b.size()) + ")");
                return;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                compare(a[i], b[i], path + "[" + std::to_string(i) + "]");
            }
        } else if constexpr (DataDetail::IsVariant<T>::value) {
            if (a.index() != b.index()) {
                differ(path + " (alternative " + std::to_string(a.index()) + " | " + std::to_string(b.index()) + ")");
                return;
            }
            std::visit(
                [&](const auto& left) {
                    using Alternative = std::remove_cvref_t<decltype(left)>;
                    compare(left, std::get<Alternative>(b), path);
                },
                a);
        } else if constexpr (Describe::Described<T>) {
            if constexpr (Data::KeyedNode<T>) {
                if (keys_ && a.key != b.key) {
                    differ(path + ".key");
                }
            }
            Describe::forEachMemberPair(a, b, [&](std::string_view name, const auto& left, const auto& right) {
                compare(left, right, path + "." + std::string(name));
            });
        } else if constexpr (std::is_same_v<T, double>) {
            if (!(a == b)) {
                std::ostringstream values;
                values.precision(17);
                values << path << " (" << a << " | " << b << ")";
                differ(values.str());
            }
        } else {
            if (!(a == b)) {
                differ(path);
            }
        }
    }

    [[nodiscard]] const std::string& differences() const noexcept { return differences_; }

private:
    // Paths keep their letters, ranges, vertex attributes and points
    // exactly (the length written for U and R rebuilds the same control).
    static bool samePath(const Data::GeometryPath& a, const Data::GeometryPath& b) {
        if (a.subpaths.size() != b.subpaths.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.subpaths.size(); ++i) {
            const Data::GeometrySubpath& left = a.subpaths[i];
            const Data::GeometrySubpath& right = b.subpaths[i];
            if (left.attributes != right.attributes || left.segments != right.segments ||
                left.commands != right.commands || left.vertices.size() != right.vertices.size()) {
                return false;
            }
            if (left.vertices != right.vertices) {
                return false;
            }
        }
        return true;
    }

    void differ(const std::string& path) { differences_ += path + "\n"; }

    bool keys_;
    std::string differences_;
};

template <typename T>
std::string differences(const T& a, const T& b, bool keys) {
    Comparer comparer(keys);
    comparer.compare(a, b, "");
    return comparer.differences();
}

template <typename Root>
Root roundTrip(const Root& root, const Data::SerialiserOptions& save, const Data::UnserialiserOptions& load) {
    const std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(root), save);
    auto result = Unserialiser::Load(bytes, load);
    if (!result) {
        ADD_FAILURE() << result.error();
        return Root{};
    }
    if (!std::holds_alternative<Root>(*result)) {
        ADD_FAILURE() << "wrong root kind";
        return Root{};
    }
    return std::get<Root>(std::move(*result));
}

Data::Document randomDocument(std::uint64_t seed) {
    Generator generator(seed);
    Data::Document document;
    generator.fill(document);
    generator.fillEveryKind(document);
    return document;
}

TEST(RoundTrip, RandomDocumentsComeBackWithEveryKeyWhenEverythingIsSaved) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        const Data::Document document = randomDocument(seed);
        Data::SerialiserOptions save;
        save.saveAllNodes = true;
        save.saveAllKeys = true;
        const Data::Document loaded = roundTrip(document, save, {});
        EXPECT_EQ(differences(document, loaded, true), "") << "seed " << seed;
    }
}

TEST(RoundTrip, RandomDocumentsKeepTheirValuesAndWrittenKeysWithDefaultOptions) {
    for (std::uint64_t seed = 100; seed <= 160; ++seed) {
        const Data::Document document = randomDocument(seed);
        const Data::Document loaded = roundTrip(document, {}, {});
        EXPECT_EQ(differences(document, loaded, false), "") << "seed " << seed;
        // The nodes that others refer to keep their keys without saveAllKeys.
        ASSERT_EQ(loaded.pageList.size(), document.pageList.size());
        for (std::size_t p = 0; p < document.pageList.size(); ++p) {
            EXPECT_EQ(loaded.pageList[p]->key, document.pageList[p]->key) << "seed " << seed;
            const auto& layers = document.pageList[p]->layerList;
            for (std::size_t l = 0; l < layers.size(); ++l) {
                EXPECT_EQ(loaded.pageList[p]->layerList[l]->key, layers[l]->key) << "seed " << seed;
            }
        }
        for (std::size_t m = 0; m < document.materialList.size(); ++m) {
            EXPECT_EQ(loaded.materialList[m]->key, document.materialList[m]->key) << "seed " << seed;
            const auto& layers = document.materialList[m]->layerList;
            for (std::size_t l = 0; l < layers.size(); ++l) {
                EXPECT_EQ(loaded.materialList[m]->layerList[l]->key, layers[l]->key) << "seed " << seed;
            }
        }
        // Saving what was loaded writes the same text again.
        if (seed % 4 == 0) {
            EXPECT_TRUE(saveText(loaded) == saveText(document)) << "seed " << seed;
        }
    }
}

// Doubles within the model tolerance of 0 are empty: where a member's
// default is 0 a default save leaves them out, so they read back as 0;
// saving every node keeps them exactly. Magnitudes from the smallest kept
// one up survive either way.
TEST(RoundTrip, DoublesWithinTheToleranceOfZeroAreDroppedWhereZeroIsTheDefault) {
    EXPECT_FALSE(Data::nearlyEqual(kSmallestKept, 0.0));
    EXPECT_TRUE(Data::nearlyEqual(std::nextafter(kSmallestKept, 0.0), 0.0));
    const auto radiusAfter = [](double value, const Data::SerialiserOptions& options) {
        Data::Document document;
        Data::PageLayer& layer = document.pageList.append().layerList.append();
        layer.content = Data::PageRectangleShape{.topLeftRadius = Data::makeExpression(value)};
        const Data::Document loaded = roundTrip(document, options, {});
        const auto& shape = std::get<Data::PageRectangleShape>(loaded.pageList[0]->layerList[0]->content);
        return Data::literalValue(shape.topLeftRadius).value_or(-1.0);
    };
    Data::SerialiserOptions all;
    all.saveAllNodes = true;
    for (const double tiny : {std::nextafter(kSmallestKept, 0.0), -1e-17, 1e-300, 4.9e-324}) {
        EXPECT_EQ(radiusAfter(tiny, {}), 0.0) << tiny;
        EXPECT_EQ(radiusAfter(tiny, all), tiny) << tiny;
    }
    for (const double kept : {kSmallestKept, -kSmallestKept, 1e-15, std::numeric_limits<double>::max()}) {
        EXPECT_EQ(radiusAfter(kept, {}), kept) << kept;
    }
}

// Colours in profiles other than the RGB built-ins are written converted
// to ExtendedSRGB: a grey comes back as equal red, green and blue.
TEST(RoundTrip, GreyColoursComeBackConvertedToExtendedSRGB) {
    for (const Colorimetry::Profile& grey :
         {Colorimetry::Profile::Grey(), Colorimetry::Profile::LinearGrey(), Colorimetry::Profile::ExtendedGrey()}) {
        Data::Document document;
        Data::ConstantColor constant;
        constant.name = "ink";
        constant.color.profile = grey;
        constant.color.components = {0.5, 0.5, 0.5, 0.25};
        document.constantList.push_back(Data::Memory::ClonePtr<Data::ConstantVariant>::make(constant));
        const Data::Document loaded = roundTrip(document, {}, {});
        ASSERT_EQ(loaded.constantList.size(), 1u);
        const Data::Color& color = std::get<Data::ConstantColor>(*loaded.constantList[0]).color;
        EXPECT_EQ(color.profile.name(), Colorimetry::Name::ExtendedSRGB);
        EXPECT_NEAR(color.components[0], color.components[1], 1e-6);
        EXPECT_NEAR(color.components[1], color.components[2], 1e-6);
        EXPECT_GT(color.components[0], 0.0);
        EXPECT_NEAR(color.components[3], 0.25, 1e-9);
    }
}

TEST(RoundTrip, EveryCompressionMethodAndASaltGiveTheSameDocument) {
    for (std::uint64_t seed = 200; seed <= 205; ++seed) {
        const Data::Document document = randomDocument(seed);
        for (int method = 0; method <= 5; ++method) {
            Data::SerialiserOptions save;
            save.saveAllNodes = true;
            save.saveAllKeys = true;
            save.compressionMethod = method;
            save.salt = Hash::Key{0x0123456789ABCDEFull * seed};
            Data::UnserialiserOptions load;
            load.salt = save.salt;
            const Data::Document loaded = roundTrip(document, save, load);
            EXPECT_EQ(differences(document, loaded, true), "") << "seed " << seed << " method " << method;
        }
    }
}

TEST(RoundTrip, RandomSnippetsOfEveryKindComeBack) {
    for (std::uint64_t seed = 300; seed <= 335; ++seed) {
        Generator generator(seed);
        Data::Snippet snippet;
        generator.fill(snippet);
        Data::SerialiserOptions save;
        save.saveAllNodes = true;
        save.saveAllKeys = true;
        const Data::Snippet loaded = roundTrip(snippet, save, {});
        EXPECT_EQ(differences(snippet, loaded, true), "") << "seed " << seed << " kind " << snippet.content.index();
    }
}

TEST(RoundTrip, SavedDocumentsAndSnippetsOfEveryKindAreValid) {
    for (std::uint64_t seed = 400; seed <= 403; ++seed) {
        const Data::Document document = randomDocument(seed);
        for (int flags = 0; flags < 4; ++flags) {
            Data::SerialiserOptions options;
            options.saveAllNodes = (flags & 1) != 0;
            options.saveAllKeys = (flags & 2) != 0;
            EXPECT_EQ(schemaErrors(saveText(document, options)), "") << "seed " << seed << " flags " << flags;
        }
    }
    for (std::uint64_t seed = 410; seed <= 440; ++seed) {
        Generator generator(seed);
        Data::Snippet snippet;
        generator.fill(snippet);
        Data::SerialiserOptions all;
        all.saveAllNodes = true;
        all.saveAllKeys = true;
        EXPECT_EQ(schemaErrors(saveText(snippet, all)), "") << "seed " << seed << " kind " << snippet.content.index();
    }
    // Elements in the wrong place are refused.
    EXPECT_NE(schemaErrors(R"(<tarvo xmlns="https://dravik.com/tarvo"><document><pageList><layer/></pageList>)"
                           R"(</document></tarvo>)"),
              "");
}

} // namespace

namespace {

// The text a save writes, against libxml2 saving a tree of the same
// elements: byte for byte, for random documents and snippets in every
// option, and for texts that need escaping, CDATA that must split and
// layers nested deeper than the indentation goes.
template <typename Root>
std::string treeText(const Root& root, const Data::SerialiserOptions& options) {
    Tarvo::SerialiserState state(options);
    state.prepare(root);
    Tarvo::XMLElementNodePtr element = state.makeRoot();
    TarvoCore::Action::File::Tarvo::Common::ChildElementInserter(element.get()) += state.save(root);
    Tarvo::XMLDocumentNodePtr document = state.takeDocument();
    xmlDocSetRootElement(document.get(), element.release());
    xmlBuffer* buffer = xmlBufferCreate();
    xmlSaveCtxt* save = xmlSaveToBuffer(buffer, "utf-8", options.indentXML ? XML_SAVE_FORMAT : 0);
    EXPECT_GE(xmlSaveDoc(save, document.get()), 0);
    xmlSaveClose(save);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

std::vector<Data::SerialiserOptions> everyWritingOption() {
    std::vector<Data::SerialiserOptions> all;
    for (int flags = 0; flags < 16; ++flags) {
        Data::SerialiserOptions options;
        options.saveAllNodes = (flags & 1) != 0;
        options.saveAllKeys = (flags & 2) != 0;
        options.indentXML = (flags & 4) != 0;
        options.omitUnusedImages = (flags & 8) != 0;
        options.salt = Hash::Key{static_cast<std::uint64_t>(flags % 3 == 0 ? 0 : 0x5A5A)};
        all.push_back(options);
    }
    return all;
}

TEST(RoundTrip, SavedTextIsWhatLibxml2WritesForTheSameTree) {
    const auto options = everyWritingOption();
    for (std::uint64_t seed = 500; seed <= 505; ++seed) {
        const Data::Document document = randomDocument(seed);
        for (const auto& option : options) {
            EXPECT_TRUE(saveText(document, option) == treeText(document, option))
                << "seed " << seed << " flags " << option.saveAllNodes << option.saveAllKeys << option.indentXML;
        }
    }
    for (std::uint64_t seed = 510; seed <= 530; ++seed) {
        Generator generator(seed);
        Data::Snippet snippet;
        generator.fill(snippet);
        for (const auto& option : {options[0], options[7]}) {
            EXPECT_TRUE(saveText(snippet, option) == treeText(snippet, option)) << "seed " << seed;
        }
    }
}

TEST(RoundTrip, SavedTextEscapesSplitsAndIndentsAsLibxml2) {
    Data::Document document;
    const std::string texts[] = {"",          "a < b > c & d",  "cr\r lf\n tab\t \"quoted\" 'single'",
                                 "]]>",       "a]]>b]]>c",      "]]]]>>]]",
                                 "&amp;&#13;", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\x01 bad \xFF"};
    for (const std::string& text : texts) {
        document.buildGroupList.append().name = text;
        document.userNoteList.append(Data::UserNote{.name = text, .content = text});
    }
    Tarvo::PageLayerList* layers = &document.pageList.append().layerList;
    for (int depth = 0; depth < 40; ++depth) {
        Data::PageLayer& layer = layers->append();
        layer.name = "level " + std::to_string(depth);
        layers = &layer.layerList;
    }
    for (const auto& option : everyWritingOption()) {
        const std::string text = saveText(document, option);
        EXPECT_EQ(text, treeText(document, option)) << option.saveAllNodes << option.saveAllKeys << option.indentXML;
    }
    Data::Snippet snippet;
    snippet.userNoteList = document.userNoteList;
    snippet.content = document.buildGroupList;
    for (const auto& option : everyWritingOption()) {
        EXPECT_EQ(saveText(snippet, option), treeText(snippet, option));
    }
}

} // namespace
