// The command line's pick overlay and clipboard, in the program with Qt Gui and Widgets.
#pragma once

#include "app/CommandLineRun.h"

namespace glimmo {

class TQtCommandLineWindows : public TCommandLineWindows {
  public:
    std::unique_ptr<QCoreApplication> MakeApplication(const TCommandLine& line, int& argc,
                                                      char** argv) override;
    std::unique_ptr<TBitmap> Pick(const TCommandLine& line) override;
    void CopyAndStay(std::unique_ptr<TBitmap> picture, int depth) override;
};

}  // namespace glimmo
