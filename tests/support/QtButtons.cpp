// A Qt 6 window for the control-pick tests: buttons drawn with a 1-pixel magenta border on
// green, one inside a frame, on a white window. Prints "ready" and the X window id once
// the window is on the screen; runs until stdin is closed. Whether it is on the
// accessibility bus is for its environment to say (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
//   qt_buttons <title> <x> <y>
#include <unistd.h>

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>

namespace {

QPushButton* Button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: qt_buttons <title> <x> <y>\n");
        return 2;
    }
    QWidget window;
    window.setWindowTitle(arguments[1]);
    window.setStyleSheet(
        "QWidget { background: #ffffff; }"
        "QPushButton { border: 1px solid #ff00ff; background: #00ff00; padding: 6px; }");
    auto* column = new QVBoxLayout(&window);
    column->addWidget(Button("Alpha", &window));
    auto* frame = new QFrame(&window);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(7, 5, 7, 5);
    inside->addWidget(Button("Beta", frame));
    column->addWidget(frame);
    window.resize(320, 160);
    window.move(arguments[2].toInt(), arguments[3].toInt());
    window.show();

    // Exposed, and once more through the event loop: then the buttons are painted.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed()) return;
        poll.stop();
        QTimer::singleShot(100, [&] {
            std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
            std::fflush(stdout);
        });
    });
    poll.start(10);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QApplication::quit();
    });
    return QApplication::exec();
}
