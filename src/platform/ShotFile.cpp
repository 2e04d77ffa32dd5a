// Reading and removing the portal's screenshot file.
#include "platform/ShotFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include "toolkit/Exceptions.h"
#include "toolkit/Limits.h"

namespace glimmo {
namespace {

[[noreturn]] void refuse(const std::string& problem) {
    throw EInvalidGraphic("Portal screenshot: " + problem);
}

QByteArray readAll(int fd, off_t size) {
    // A negative or oversized st_size refuses before anything is allocated, so the buffer stays
    // within the inflated-bytes limit.
    if (size < 0 || uint64_t(size) > PictureLimits.maxInflatedBytes) refuse("file too large");
    QByteArray bytes;
    bytes.resize(qsizetype(size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EReadError("Portal screenshot: read error");
        // Reaching the end before the size that fstat reported means the file shrank while it was
        // read.
        if (got == 0) refuse("the file became shorter while it was read");
        done += got;
    }
    return bytes;
}

}  // namespace

QImage ReadAndRemoveShot(const QString& uri) {
    const QUrl url(uri);
    if (!url.isValid() || !url.isLocalFile()) refuse("the answer names no local file");
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // Non-blocking, so that a pipe put in the file's place cannot stall the open.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw EFOpenError("Portal screenshot: cannot open " + path.toStdString());
    QByteArray bytes;
    struct stat opened {};
    try {
        // fstat on the open descriptor checks the file actually being read, not whatever its name
        // points to by then.
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) refuse("not a regular file");
        bytes = readAll(fd, opened.st_size);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    struct stat named {};
    // The name is removed only while it still refers to the device and inode that were read; a
    // file put in its place, or a failed lstat, leaves everything as it is.
    if (::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlink(path.constData());
    QImage image;
    // Decoding comes after the removal, so even a file that is not a picture does not stay behind.
    if (!image.loadFromData(bytes)) refuse("the file is not a picture");
    return image;
}

}  // namespace glimmo
