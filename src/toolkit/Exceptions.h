// The toolkit's exception classes, raised for the failures of the imaging core and the
// windows (a library derives its own from Exception); the text is the message the user sees.
// Two kinds of failure are plain std::runtime_error instead: the command line's run failure,
// which carries the exit status, and zlib's refusals in the deflate driver; so the top-level
// handlers catch std::exception.
#pragma once

#include <stdexcept>
#include <string>

namespace glimmo {

class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Declares exception class Name derived from Base; the libraries declare theirs with it too.
// NOLINTBEGIN(bugprone-macro-parentheses): class names cannot take parentheses
#define GLIMMO_EXCEPTION(Name, Base)                                 \
    class Name : public Base {                                       \
      public:                                                        \
        explicit Name(const std::string& message) : Base(message) {} \
    }
// NOLINTEND(bugprone-macro-parentheses)

GLIMMO_EXCEPTION(EOutOfMemory, Exception);
GLIMMO_EXCEPTION(EOutOfResources, Exception);
GLIMMO_EXCEPTION(EInvalidGraphic, Exception);
GLIMMO_EXCEPTION(EInvalidGraphicOperation, Exception);
GLIMMO_EXCEPTION(EConvertError, Exception);
GLIMMO_EXCEPTION(EAssertionFailed, Exception);
GLIMMO_EXCEPTION(EStreamError, Exception);
GLIMMO_EXCEPTION(EReadError, EStreamError);
GLIMMO_EXCEPTION(EWriteError, EStreamError);
GLIMMO_EXCEPTION(EFCreateError, EStreamError);
GLIMMO_EXCEPTION(EFOpenError, EStreamError);

// A broken internal invariant: raised, never ignored, so a fault cannot pass silently.
inline void Assert(bool condition, const char* message) {
    if (!condition) throw EAssertionFailed(message);
}

}  // namespace glimmo
