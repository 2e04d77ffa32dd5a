// An Xvfb of its own with a given screen (for instance "1280x720x16"), for as long as the
// object lives, on the first free display number from a start number on; Options go to
// Xvfb as they are (for instance "-extension", "MIT-SHM" to leave shared memory out).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>

#include <xcb/xcb.h>

#include "platform/XcbWindowSystem.h"

namespace glimmo {

class TPrivateXServer {
  public:
    TPrivateXServer(const QString& screen, int firstNumber, const QStringList& options = {}) {
        for (number_ = firstNumber; number_ < firstNumber + 50; ++number_)
            if (!QFile::exists(Socket()) && !QFile::exists(QString("/tmp/.X%1-lock").arg(number_)))
                break;
        server_.start("Xvfb",
                      QStringList{Display(), "-screen", "0", screen, "-nolisten", "tcp"} + options);
        // Its socket appears a little before it accepts clients: wait for a connection.
        for (int i = 0; i < 400 && !Accepts(); ++i) QThread::msleep(25);
    }
    bool Accepts() const {
        xcb_connection_t* c = xcb_connect(Display().toLocal8Bit().constData(), nullptr);
        const bool accepted = xcb_connection_has_error(c) == 0;
        xcb_disconnect(c);
        return accepted;
    }
    ~TPrivateXServer() { Stop(); }
    // Ends the server now, as a display that goes away.
    void Stop() {
        server_.terminate();
        server_.waitForFinished(3000);
    }
    TPrivateXServer(const TPrivateXServer&) = delete;
    TPrivateXServer& operator=(const TPrivateXServer&) = delete;

    QString Display() const { return QString(":%1").arg(number_); }

    // Runs Make with DISPLAY pointing here, then puts DISPLAY back.
    template <typename Make>
    auto OnThisDisplay(Make make) const {
        const QByteArray previous = qgetenv("DISPLAY");
        qputenv("DISPLAY", Display().toLocal8Bit());
        struct TRestore {
            QByteArray value;
            ~TRestore() { qputenv("DISPLAY", value); }
        } restore{previous};
        return make();
    }

  private:
    QString Socket() const { return QString("/tmp/.X11-unix/X%1").arg(number_); }

    int number_ = 0;
    QProcess server_;
};

}  // namespace glimmo
