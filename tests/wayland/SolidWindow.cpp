// A native Wayland window filled with one colour, for the capture tests under sway: the
// screen must show exactly that colour where it lies. Usage: wayland_solid_window #RRGGBB
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <cstdio>

namespace {

class TSolidWindow : public QRasterWindow {
  public:
    explicit TSolidWindow(QColor colour) : colour_(colour) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), colour_);
    }

  private:
    QColor colour_;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("glimmo-solid"));
    const QColor colour(argc > 1 ? argv[1] : "");
    if (!colour.isValid()) {
        std::fprintf(stderr, "usage: wayland_solid_window #RRGGBB\n");
        return 2;
    }
    TSolidWindow window(colour);
    window.setTitle(QStringLiteral("glimmo-solid"));
    window.resize(400, 300);
    window.show();
    return QGuiApplication::exec();
}
