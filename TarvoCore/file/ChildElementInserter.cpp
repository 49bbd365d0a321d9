#include "TarvoCore/file/ChildElementInserter.hpp"

#include "TarvoCore/foundation/Debug.hpp"

namespace TarvoCore::Action::File::Tarvo::Common {

namespace Debug = TarvoCore::Foundation::Debug;

void ChildElementInserter::operator+=(XMLElementNodePtr&& element) {
    if (parent_ == nullptr || !element) {
        return;
    }
    if (xmlAddChildList(parent_, element.get()) == nullptr) {
        throw Debug::Exception(
            Debug::makeInformation(Debug::Level::error,
                                   "void TarvoCore::Action::File::Tarvo::ChildElementInserter::operator+=(XMLElementNodePtr &&)"),
            "xmlAddChildList failed.\n");
    }
    (void)element.release();
}

} // namespace TarvoCore::Action::File::Tarvo::Common
