#include "toolkit/SafeFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "toolkit/Exceptions.h"

namespace glimmo {
namespace {

bool unnamedTemporariesAllowed = true;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permission bits a plain open(..., 0666) would give a new file.
unsigned newFileMode() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return 0666u & ~std::stoul(line.substr(6), nullptr, 8);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666u & ~mask;
}

// Saving through a symbolic link replaces the file it points to and keeps the link, as
// writing into the link would. Leaves a path that is no link as it is; false with errno set
// on failure.
bool followLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return false;
        link.resize(static_cast<size_t>(n));
        path = link.starts_with('/') ? link : folderOf(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// A name for the temporary file beside the target; hidden, and short enough for any
// file system whatever the target's name.
std::string temporaryName(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return folderOf(target) + "/." + baseOf(target).substr(0, 200) + suffix;
}

}  // namespace

void SetSafeFileStreamUnnamedTemporaries(bool allowed) {
    unnamedTemporariesAllowed = allowed;
}

TSafeFileStream::TSafeFileStream(const std::string& fileName) : THandleStream(fileName) {
    target_ = fileName;
    if (fileName.empty()) failCreate(ENOENT);
    if (!followLinks(target_)) failCreate(errno);
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) failCreate(EISDIR);
        // Renaming over a device or a pipe would remove it rather than write into it.
        if (!S_ISREG(st.st_mode)) failCreate(EINVAL);
        mode_ = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode_ = newFileMode();
    } else {
        failCreate(errno);
    }

    // An unnamed file vanishes by itself if the process dies before Commit.
    if (unnamedTemporariesAllowed) {
        fd_ = ::open(folderOf(target_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_);
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) failCreate(errno);
    }
    if (fd_ < 0) {
        std::string name = temporaryName(target_);
        name.replace(name.size() - 6, 6, "XXXXXX");
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) failCreate(errno);
        tempName_ = name;
    }
    if (::fchmod(fd_, mode_) != 0) failCreate(errno);
}

TSafeFileStream::~TSafeFileStream() {
    discard();
}

void TSafeFileStream::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    tempName_.clear();
}

void TSafeFileStream::failCreate(int error) {
    discard();
    throw EFCreateError("Cannot create file \"" + fileName_ + "\". " + std::strerror(error));
}

void TSafeFileStream::failWrite(int error) {
    discard();
    throw EWriteError("Cannot write file \"" + fileName_ + "\". " + std::strerror(error));
}

void TSafeFileStream::Commit() {
    if (committed_) return;
    if (fd_ < 0) throw EWriteError("Cannot write file \"" + fileName_ + "\". Already discarded");
    if (::fsync(fd_) != 0) failWrite(errno);
    if (tempName_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; tempName_.empty(); ++attempt) {
            const std::string name = temporaryName(target_);
            // Without /proc, linking the descriptor itself needs more privilege.
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                (errno == ENOENT && ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0))
                tempName_ = name;
            else if (errno != EEXIST || attempt == 100)
                failCreate(errno);
        }
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) failWrite(errno);
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) failCreate(errno);
    tempName_.clear();
    committed_ = true;
    // Makes the new name itself durable. The file is in place and whole by now, so a
    // folder that cannot be synced (some file systems refuse) is no reason to report failure.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace glimmo
