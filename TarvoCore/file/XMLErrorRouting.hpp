#pragma once
// Where libxml2's reports go while the file layer works: never standard
// error. Included only by the sources of the file unit (it names libxml2).
//
//   ScopedXMLErrorHandler route(&collector, &Collector::take);  // this thread, while it lives
//   Unserialiser::ErrorCallback(state, message, severity, nullptr); // the reader's handler
//
// Failure contract: none; the handlers never throw.

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

namespace TarvoCore::Action::File::Tarvo {

// Sends libxml2's reports on this thread that have no parser of their own
// (I/O errors of writing, schema loading) to `handler`, and puts the
// previous handler back when it goes.
class ScopedXMLErrorHandler {
public:
    ScopedXMLErrorHandler(void* context, xmlStructuredErrorFunc handler) noexcept
        : previous_(xmlStructuredError), previousContext_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(context, handler);
    }
    ~ScopedXMLErrorHandler() { xmlSetStructuredErrorFunc(previousContext_, previous_); }
    ScopedXMLErrorHandler(const ScopedXMLErrorHandler&) = delete;
    ScopedXMLErrorHandler& operator=(const ScopedXMLErrorHandler&) = delete;

private:
    xmlStructuredErrorFunc previous_ = nullptr;
    void* previousContext_ = nullptr;
};

namespace Unserialiser {
// The reader's error handler: logs the message as an error or a warning.
void ErrorCallback(void* argument, const char* message, xmlParserSeverities severity, xmlTextReaderLocatorPtr locator);
} // namespace Unserialiser

} // namespace TarvoCore::Action::File::Tarvo
