// What every list built on the owned slots shares: an element goes once,
// in index order, and only when the list already holds what replaces it;
// a refused copy leaves the list as it was and destroys the copies it made.

#include "TarvoCore/foundation/OwnedSlotList.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using TarvoCore::Foundation::Memory::OwnedSlotList;

struct Probe;

// A list that shows the whole of the slots' interface.
struct Probes : OwnedSlotList<Probe> {
    using Base = OwnedSlotList<Probe>;

    // Copying and moving are the slots' own, reached through the implicit ones.
    Probes() = default;
    Probes(std::initializer_list<Probe> values) : Base(values) {}

    using Base::eraseIndexIf;
    using Base::insert;
    using Base::swap;
};

// Logs its destruction as "value@size", the size the watched list has at
// that moment; every live probe is in `live`, so a second destruction shows.
// A copy of the probe of value `refused` throws.
struct Probe {
    static inline std::set<Probe const*> live{};
    static inline std::vector<std::string> log{};
    static inline Probes const* watched = nullptr;
    static inline int refused = 0;

    int value = 0;

    explicit Probe(int v) : value(v) { enter(); }
    Probe(Probe const& other) : value(other.value) {
        if (value == refused) {
            throw std::runtime_error("copy refused");
        }
        enter();
    }
    Probe& operator=(Probe const&) = delete;
    ~Probe() {
        EXPECT_EQ(live.erase(this), 1u) << "probe " << value << " destroyed twice or never made";
        if (watched != nullptr) {
            log.push_back(std::to_string(value) + "@" + std::to_string(watched->size()));
        }
    }

private:
    void enter() { EXPECT_TRUE(live.insert(this).second); }
};

[[nodiscard]] std::vector<int> valuesOf(Probes const& list) {
    std::vector<int> values;
    for (Probe const& p : list) {
        values.push_back(p.value);
    }
    return values;
}

// Each case edits the list {1, 2, 3, 4, 5}, with the source {8, 9, 10} at hand.
struct Case {
    char const* name;
    void (*edit)(Probes& list, Probes& source);
    std::vector<int> after;
    std::vector<std::string> destroyed;
};

TEST(OwnedSlotList, ElementsGoOnceInOrderWhenTheListHoldsTheirReplacement) {
    Case const cases[] = {
        {"copy assignment", [](Probes& list, Probes& source) { list = source; }, {8, 9, 10},
         {"1@3", "2@3", "3@3", "4@3", "5@3"}},
        {"copy assignment refused at the third copy",
         [](Probes& list, Probes& source) {
             Probe::refused = 10;
             EXPECT_THROW(list = source, std::runtime_error);
         },
         {1, 2, 3, 4, 5}, {"8@5", "9@5"}},
        {"insertion of a refused copy",
         [](Probes& list, Probes& source) {
             Probe::refused = 8;
             EXPECT_THROW(list.insert(list.begin() + 2, source[0]), std::runtime_error);
         },
         {1, 2, 3, 4, 5}, {}},
        {"move assignment", [](Probes& list, Probes& source) { list = std::move(source); }, {8, 9, 10},
         {"1@3", "2@3", "3@3", "4@3", "5@3"}},
        {"erasure of an empty range",
         [](Probes& list, Probes&) { EXPECT_EQ(list.erase(list.begin() + 2, list.begin() + 2), list.begin() + 2); },
         {1, 2, 3, 4, 5}, {}},
        {"erasure by index after a copy of the list",
         [](Probes& list, Probes&) {
             Probes const copy(list);
             EXPECT_EQ(list.eraseIndexIf([](std::size_t i) { return i % 2 == 0; }), 3u);
             EXPECT_EQ(valuesOf(copy), (std::vector<int>{1, 2, 3, 4, 5}));
         },
         // Then the copy's own probes, gone with it.
         {2, 4}, {"1@2", "3@2", "5@2", "1@2", "2@2", "3@2", "4@2", "5@2"}},
        {"swap", [](Probes& list, Probes& source) { list.swap(source); }, {8, 9, 10}, {}},
    };
    for (Case const& c : cases) {
        {
            Probes source{Probe(8), Probe(9), Probe(10)};
            Probes list;
            for (int v = 1; v <= 5; ++v) {
                list.emplace_back(v);
            }
            std::vector<Probe const*> placed;
            for (Probe const& p : list) {
                placed.push_back(&p);
            }
            Probe::log.clear();
            Probe::watched = &list;
            c.edit(list, source);
            Probe::refused = 0;
            Probe::watched = nullptr;
            EXPECT_EQ(valuesOf(list), c.after) << c.name;
            EXPECT_EQ(Probe::log, c.destroyed) << c.name;
            for (Probe const& p : list) {
                if (p.value <= 5) {
                    EXPECT_EQ(&p, placed[static_cast<std::size_t>(p.value - 1)]) << c.name << ": probe " << p.value
                                                                                 << " moved";
                }
            }
        }
        EXPECT_TRUE(Probe::live.empty()) << c.name << ": " << Probe::live.size() << " probes left";
        Probe::live.clear();
    }
}

} // namespace
