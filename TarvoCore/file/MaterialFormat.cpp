/*
 * Decides when layer compositing and masking count as empty, writes masking member by member, and
 * hands material lists to the generic reader and writer. The masking test and the masking writer
 * rest on the same defaults: a record the test calls empty is one for which the writer, without
 * saveAllNodes, writes no member. A default changed in one must change in the other.
 */
#include "TarvoCore/file/MaterialFormat.hpp"

namespace TarvoCore::Action::File::Tarvo {

namespace Detail {

template <>
bool isEmpty<Data::LayerCompositing>(const Data::LayerCompositing& value) noexcept {
    return Data::isPlain(value);
}

template <>
bool isEmpty<Data::LayerMasking>(const Data::LayerMasking& value) noexcept {
    // All seven members must hold their default. A record with only blur set is not empty, and the
    // writer below then puts out blur alone.
    return value.type == Enum::LayerMasking::Fill && isEmpty(value.offset) && isEmpty(value.thickness) &&
           isEmpty(value.blur) && !value.overflow && value.cap == Enum::LayerStrokeCap::Round &&
           value.join == Enum::LayerStrokeJoin::Round;
}

} // namespace Detail

// Each member of a masking record is tested on its own value: the type is
// written when it is not Fill, the rest when not empty.
template <>
void SerialiserState::writeMembers<Data::LayerMasking>(const Data::LayerMasking& value) const {
    // With saveAllNodes the tests below are passed over and all seven members are written,
    // defaults included.
    const bool all = options_.saveAllNodes;
    if (all || value.type != Enum::LayerMasking::Fill) {
        write(value.type, "type");
    }
    if (all || !Detail::isEmpty(value.offset)) {
        write(value.offset, "offset");
    }
    if (all || !Detail::isEmpty(value.thickness)) {
        write(value.thickness, "thickness");
    }
    if (all || !Detail::isEmpty(value.blur)) {
        write(value.blur, "blur");
    }
    if (all || value.overflow) {
        write(value.overflow, "overflow");
    }
    if (all || value.cap != Enum::LayerStrokeCap::Round) {
        write(value.cap, "cap");
    }
    if (all || value.join != Enum::LayerStrokeJoin::Round) {
        write(value.join, "join");
    }
}

// The overloads differ only in the list type; the generic list rules do the work.
void writeList(const SerialiserState& state, const MaterialList& list, std::string_view name) {
    state.write(list, name);
}

void writeList(const SerialiserState& state, const MaterialCategoryList& list, std::string_view name) {
    state.write(list, name);
}

void writeList(const SerialiserState& state, const MaterialLayerList& list, std::string_view name) {
    state.write(list, name);
}

void loadList(UnserialiserState& state, Element element, MaterialList& list) { state.load(element, list); }

void loadList(UnserialiserState& state, Element element, MaterialCategoryList& list) {
    state.load(element, list);
}

void loadList(UnserialiserState& state, Element element, MaterialLayerList& list) {
    state.load(element, list);
}

} // namespace TarvoCore::Action::File::Tarvo
