// The file form of layer and image transforms. Both are written and read by
// the generic record rules; a transform kind counts as empty (and is left
// out) when it is at its identity.

#include "TarvoCore/file/RecordFormat.hpp"

namespace TarvoCore::Action::File::Tarvo::Detail {

bool isEmpty(const Data::TransformScale& value) noexcept {
    return Data::isValue(value.x, 1.0) && Data::isValue(value.y, 1.0) && Data::isValue(value.z, 1.0);
}

bool isEmpty(const Data::TransformCenterShear& value) noexcept {
    return isEmpty(value.xy) && isEmpty(value.yx) && isEmpty(value.xz) && isEmpty(value.zx) && isEmpty(value.yz) &&
           isEmpty(value.zy);
}

bool isEmpty(const Data::TransformCenterRotate& value) noexcept {
    return isEmpty(value.x) && isEmpty(value.y) && isEmpty(value.angle) && Data::isValue(value.z, -1.0);
}

bool isEmpty(const Data::TransformTranslate& value) noexcept {
    return isEmpty(value.x) && isEmpty(value.y) && isEmpty(value.z);
}

bool isEmpty(const Data::LayerTransform& value) noexcept {
    return isEmpty(value.scale) && isEmpty(value.centerShear) && isEmpty(value.centerRotate) &&
           isEmpty(value.translate);
}

bool isEmpty(const Data::ImageTransform& value) noexcept {
    return isEmpty(value.scale) && isEmpty(value.translate) && isEmpty(value.centerShear) &&
           isEmpty(value.centerRotate);
}

} // namespace TarvoCore::Action::File::Tarvo::Detail
