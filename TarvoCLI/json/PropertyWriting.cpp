// The decoder's writing of one property from one JSON value and its merge
// patches of existing nodes (DocumentDecoder.hpp).
//
// Merge rules, as JSON Merge Patch has them: members not named stay; an
// object merges into the current object, variant of the same kind, size or
// vector; an array replaces the whole list; any other value replaces the
// current one. Unlike it: a patch that is not an object is refused; null
// clears a nullable property and is refused elsewhere; unknown keys are
// refused; "id" and "type" are checked, never written; read-only
// properties take only their current value; "layers" never appears in a
// patch; a variant whose "type" changes is replaced whole.

#include "TarvoCLI/json/DocumentDecoder.hpp"

#include "TarvoCLI/json/ScalarEncoding.hpp"
#include "TarvoCLI/json/ValueReading.hpp"
#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <utility>

namespace TarvoCLI::JSON {

namespace {

// Null stands both for a value of another kind and for a held null pointer, so callers need one
// test for "no object here".
[[nodiscard]] std::shared_ptr<TarvoCoreObject> objectIn(const TarvoCoreValue& value) {
    if (const auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value)) {
        return *object;
    }
    return nullptr;
}

} // namespace

// The patch goes onto a copy, which is returned only after the whole patch has been taken. A
// DecodeError on the way leaves the caller without a result instead of with a half-patched one.
std::shared_ptr<TarvoCoreObject> DocumentDecoder::applyPatch(TarvoCoreObject& object, const JSONValue& patch) {
    const JSONObject* json = patch.objectValue();
    if (json == nullptr) {
        throw DecodeError("", "A patch is a JSON object");
    }
    std::shared_ptr<TarvoCoreObject> copy = TarvoCoreClassRegistry::copy(object);
    if (!copy) {
        throw DecodeError("", "The object cannot be copied");
    }
    startCall();
    assignLabels(patch, true);
    patchObject(*copy, *json, "", false);
    return copy;
}

// Finds out which objects the patch speaks to. For a variant it is the member inside; for a type
// with a flattened property it is both the object and the content behind its wrapper; for other
// types it is the object alone. A variant or wrapper without a member is refused, since there
// would be nothing to merge into.
void DocumentDecoder::patchObject(TarvoCoreObject& object, const JSONObject& patch, const std::string& path, bool isNew) {
    // Named so that it lives until the method returns; an unnamed temporary would end on this
    // line.
    const Nesting nesting(*this, path);
    const TypeEntry& entry = entryForClass(object.className(), path);
    if (entry.role == TypeEntry::Role::variant) {
        std::shared_ptr<TarvoCoreObject> member = objectIn(object.valueForKey("object"));
        if (!member) {
            throw DecodeError(path, "The variant has no object");
        }
        const TypeEntry& memberEntry = entryForClass(member->className(), path);
        decodeMembers(patch, *member, memberEntry, path, isNew, std::nullopt, Owner{object, entry});
        // Hands the patched member back through the setter, so the result does not depend on
        // whether the getter gave the stored object or another one.
        object.setValueForKey(TarvoCoreValue(member), "object");
        return;
    }
    if (const PropertyEntry* flattened = flattenedProperty(entry)) {
        std::shared_ptr<TarvoCoreObject> wrapper = objectIn(object.valueForKey(flattened->objc));
        std::shared_ptr<TarvoCoreObject> member = wrapper ? objectIn(wrapper->valueForKey("object")) : nullptr;
        if (!member) {
            throw DecodeError(path, "The layer has no content");
        }
        const TypeEntry& memberEntry = entryForClass(member->className(), path);
        decodeMembers(patch, object, entry, path, isNew, Content{*member, memberEntry}, std::nullopt);
        // Written back from the inside out: the wrapper takes the member first, then the object
        // takes the finished wrapper.
        wrapper->setValueForKey(TarvoCoreValue(member), "object");
        object.setValueForKey(TarvoCoreValue(wrapper), flattened->objc);
        return;
    }
    decodeMembers(patch, object, entry, path, isNew, std::nullopt, std::nullopt);
}

// The order of the checks matters. Read-only comes first, so a null for a read-only property is
// compared with the current value and never clears it. Null comes next, so the cases of the switch
// see no null.
void DocumentDecoder::writeProperty(const PropertyEntry& property, TarvoCoreObject& object, const TypeEntry& entry,
                                    const JSONValue& value, const std::string& path, bool isNew) {
    if (property.isReadonly()) {
        // Compares in JSON form, so a patch that repeats the value as it is encoded passes and
        // writes nothing. Any other value is refused with the current one in the message.
        const JSONValue current = encodeScalar(property, object, entry, table_, false);
        if (!current.isEqual(value)) {
            throw DecodeError(path, "The property is read-only. It is " + current.text(false));
        }
        return;
    }
    if (value.isNull()) {
        if (!property.isNullable()) {
            throw DecodeError(path, "The property cannot be null");
        }
        object.setValueForKey(TarvoCoreValue(), property.objc);
        return;
    }

    switch (property.kind) {
    case PropertyKind::cgColor: {
        const TarvoCoreColor color = decodeColor(value, path);
        // Colours go through typed setters, not by key, so the two classes that have one are told
        // apart by cast.
        if (auto* variant = dynamic_cast<TarvoCoreDataColorVariant*>(&object)) {
            variant->setColor(color);
        } else if (auto* constant = dynamic_cast<TarvoCoreDataConstantColor*>(&object)) {
            constant->setColor(color);
        } else {
            throw DecodeError(path, "The property cannot be written");
        }
        return;
    }
    case PropertyKind::object: {
        const JSONObject* json = value.objectValue();
        if (json == nullptr) {
            throw DecodeError(path, "Expected a JSON object");
        }
        // A child already there is changed in place and keeps the members the patch does not name.
        // A missing one is made from the table's class and filled from the same JSON.
        std::shared_ptr<TarvoCoreObject> child = objectIn(object.valueForKey(property.objc));
        if (!child) {
            child = makeObject(property.className.value_or(""), path);
        }
        const TypeEntry& childEntry = entryForClass(child->className(), path);
        decodeMembers(*json, *child, childEntry, path, isNew, std::nullopt, std::nullopt);
        object.setValueForKey(TarvoCoreValue(child), property.objc);
        return;
    }
    case PropertyKind::variant: {
        const JSONObject* json = value.objectValue();
        if (json == nullptr) {
            throw DecodeError(path, "Expected a JSON object");
        }
        writeVariant(property, object, *json, path, isNew);
        return;
    }
    case PropertyKind::objectArray:
    case PropertyKind::variantArray: {
        // The ban holds for patches of existing nodes; a node that is being made (isNew) may bring
        // its layers along.
        if (property.name == "layers" && !isNew) {
            throw DecodeError(path, "A patch cannot contain layers. Use the tree tools to insert, move and delete layers");
        }
        const JSONArray* array = value.arrayValue();
        if (array == nullptr) {
            throw DecodeError(path, "Expected a JSON array");
        }
        TarvoCoreArray<TarvoCoreObject> elements;
        elements.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            // Each element is decoded from its JSON alone, without a look at the old list: an
            // array of one over a list of three leaves one. The setter runs after the loop, so an
            // element that fails leaves the current list as it was.
            elements.push_back(decodeObject(property.className.value_or(""), (*array)[i], elementPath(path, i)));
        }
        object.setValueForKey(TarvoCoreValue(elements), property.objc);
        return;
    }
    default:
        break;
    }
    // The current value goes along so that decodeValue has something to merge a partly given value
    // into.
    const TarvoCoreValue current = object.valueForKey(property.objc);
    object.setValueForKey(decodeValue(property, value, current, path), property.objc);
}

// Either decodes the variant from the JSON alone or merges the JSON into the one that is there. It
// is decoded anew when its owner is new, when the property holds none, or when "type" names
// another kind.
void DocumentDecoder::writeVariant(const PropertyEntry& property, TarvoCoreObject& object, const JSONObject& json,
                                   const std::string& path, bool isNew) {
    std::shared_ptr<TarvoCoreObject> current = objectIn(object.valueForKey(property.objc));
    std::shared_ptr<TarvoCoreObject> member = current ? objectIn(current->valueForKey("object")) : nullptr;
    const TypeEntry* memberEntry = member ? table_.entryForClassName(member->className()) : nullptr;

    bool anew = isNew || !current;
    // Without a "type" the patch merges. With a current member of type "A", {"type":"A"} merges as
    // well, while {"type":"B"} replaces the whole variant.
    if (const JSONValue* type = json.value("type"); type != nullptr && !anew) {
        if (const std::string* name = type->stringValue()) {
            // A member whose class the table does not know has no name to match, so a "type"
            // string replaces it.
            anew = memberEntry == nullptr || memberEntry->name != *name;
        } else {
            anew = memberEntry != nullptr;
        }
    }
    if (anew) {
        object.setValueForKey(TarvoCoreValue(decodeObject(property.className.value_or(""), JSONValue(json), path)),
                              property.objc);
        return;
    }
    // An isNew of true has already led to the branch above, so false is the right value here.
    patchObject(*current, json, path, false);
    object.setValueForKey(TarvoCoreValue(current), property.objc);
}

} // namespace TarvoCLI::JSON
