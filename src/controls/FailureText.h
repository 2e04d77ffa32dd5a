// The text of a failure report: a Japanese sentence that says what failed and what to do,
// the system's reason in Japanese where it is known, and the internal text as detail.
#pragma once

#include <QString>
#include <string>

#include "toolkit/Exceptions.h"

namespace glimmo {

// The system's reason named in an error text (a file stream's or a system call's), in
// Japanese; empty when the text names none that is known here.
QString SystemReason(const std::string& detail);

// Sentence, then "理由：" and the Japanese reason when one is known, then "詳細：" and the
// internal text, so that no internal text ever stands alone in a box.
QString FailureText(const QString& sentence, const std::string& detail);

// A failure already put into words for the user: the error report shows its text as it is.
class EFailureReport : public Exception {
  public:
    EFailureReport(const QString& sentence, const std::string& detail)
        : Exception(FailureText(sentence, detail).toStdString()) {}
};

}  // namespace glimmo
