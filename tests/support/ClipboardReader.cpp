/*
 * Test helpers that read the X clipboard through an xclip child process and pick apart BMP files
 * and decoded pictures. ReadClipboard runs a local event loop until xclip ends, fails or times
 * out, so this process keeps serving the selection it owns. ClipboardTargets builds on
 * ReadClipboard to list the offered targets. ParseBitmapFile and ColorTable read 4-byte fields at
 * fixed offsets of the 14-byte file header and the 40-byte info header that follows it. Decoded
 * flattens any image Qt can read into RGB32 pixels.
 */
#include "support/ClipboardReader.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <cstring>

namespace glimmo::test {
namespace {

// The caller must make sure at + 4 fits in bytes; the 4 bytes are copied in host byte order.
uint32_t u32(const QByteArray& bytes, int at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

}  // namespace

ClipboardRead ReadClipboard(const QString& target, const QString& display) {
    QProcess xclip;
    // Only a non-empty display overrides DISPLAY; otherwise the child inherits this process's
    // environment.
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        xclip.setProcessEnvironment(environment);
    }
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The loop stops on the first of three events: the process finishing, an error such as a
    // failed start, or 30 seconds passing.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    // This process owns the selection: it must go on answering while xclip reads.
    loop.exec();
    // Still running means the timeout hit: kill the process and return a default, failed read.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return {xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0,
            xclip.readAllStandardOutput()};
}

QStringList ClipboardTargets(const QString& display) {
    const ClipboardRead read = ReadClipboard("TARGETS", display);
    if (!read.ok) return {};
    // A failed read gives an empty list; otherwise each non-empty output line is one target name.
    return QString::fromLatin1(read.data).split('\n', Qt::SkipEmptyParts);
}

BitmapFileInfo ParseBitmapFile(const QByteArray& file) {
    BitmapFileInfo info;
    // 54 bytes is the 14-byte file header plus the 40-byte info header; anything shorter or not
    // starting with "BM" returns the default info.
    if (file.size() < 54 || !file.startsWith("BM")) return info;
    info.fileSize = u32(file, 2);
    info.offBits = u32(file, 10);
    info.headerSize = u32(file, 14);
    info.width = static_cast<int32_t>(u32(file, 18));
    info.height = static_cast<int32_t>(u32(file, 22));
    // The bit count is a 2-byte field, so the 4-byte read at 28 is masked down to its low half.
    info.bitCount = static_cast<uint16_t>(u32(file, 28) & 0xFFFF);
    info.colorsUsed = u32(file, 46);
    return info;
}

std::vector<uint32_t> ColorTable(const QByteArray& file, uint32_t count) {
    std::vector<uint32_t> colors;
    // Entries start right after the 54 header bytes, 4 bytes each, and the loop stops at count or
    // at the last whole entry in the file. The top byte of each entry is dropped.
    for (uint32_t i = 0; i < count && 54 + 4 * (i + 1) <= static_cast<uint32_t>(file.size()); ++i)
        colors.push_back(u32(file, static_cast<int>(54 + 4 * i)) & 0xFFFFFF);
    return colors;
}

DecodedPicture Decoded(const QByteArray& data, const char* format) {
    // Data that does not decode gives a null image, so the result is 0 by 0 with no pixels;
    // otherwise the pixels are stored row by row.
    const QImage image = QImage::fromData(data, format).convertToFormat(QImage::Format_RGB32);
    DecodedPicture picture{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(image.pixel(x, y));
    return picture;
}

}  // namespace glimmo::test
