#pragma once
// The interface log's entries while a capture lives, for tests of the
// events that log a line (operations outside their mode, lost layers).
//
//   TarvoTest::LogCapture log;
//   apply(SomeEvent{});
//   EXPECT_NE(log.text().find("not available"), std::string::npos);

#include "TarvoCore/foundation/Logging.hpp"

#include <sstream>
#include <string>

namespace TarvoTest {

class LogCapture {
public:
    LogCapture() { TarvoCore::Foundation::Debug::Log.redirect(&stream).get(); }
    ~LogCapture() { TarvoCore::Foundation::Debug::Log.redirect(nullptr).get(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far, once the log has written it.
    [[nodiscard]] std::string text() {
        TarvoCore::Foundation::Debug::Log.barrier().get();
        return stream.str();
    }

private:
    std::ostringstream stream;
};

} // namespace TarvoTest
