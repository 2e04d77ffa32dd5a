// While the frame steps aside for a capture, the user's clicks and keys must not run
// commands: a second click of a double click would start a capture of its own and bring the
// frame back into the first one's picture. TInputBlock swallows user input for its lifetime;
// given the window that steps aside, also the clicks on that window until the double-click
// interval since the block began has passed: a capture can be over sooner than a double click.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace glimmo {

class TInputBlock : public QObject {
  public:
    explicit TInputBlock(QWidget* steppingAside = nullptr);
    ~TInputBlock() override;
    TInputBlock(const TInputBlock&) = delete;
    TInputBlock& operator=(const TInputBlock&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QElapsedTimer began_;
    QPointer<QWidget> steppingAside_;
};

}  // namespace glimmo
