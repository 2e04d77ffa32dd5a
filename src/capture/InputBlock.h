// While the frame steps aside for a capture, the user's clicks and keys must not run
// commands: a second click of a double click would start a capture of its own and bring the
// frame back into the first one's picture. TInputBlock swallows user input for its lifetime.
#pragma once

#include <QObject>

namespace glimmo {

class TInputBlock : public QObject {
  public:
    TInputBlock();
    ~TInputBlock() override;
    TInputBlock(const TInputBlock&) = delete;
    TInputBlock& operator=(const TInputBlock&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace glimmo
