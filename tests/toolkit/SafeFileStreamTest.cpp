// Files written whole or not at all: the user's existing file survives every failure, and
// no temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/Exceptions.h"
#include "toolkit/Graphic.h"
#include "toolkit/SafeFileStream.h"
#include "toolkit/Streams.h"

namespace glimmo {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing file reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the permission bits, including setuid, setgid and sticky. A failed stat leaves the
// zeroed struct and gives 0.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A graphic that writes part of its data, then fails like an encoder running out of room.
class TFailingGraphic : public TGraphic {
  public:
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Empty() const override { return false; }
    void LoadFromStream(TStream&) override {}
    // Seven bytes reach the stream before the throw, so the stream holds partial data when it is
    // given up.
    void SaveToStream(TStream& stream) override {
        stream.WriteBuffer("partial", 7);
        throw EWriteError("Write Image: Write Error");
    }
    const char* ClassName() const override { return "TFailingGraphic"; }
};

// A small file size limit for the process, with the signal that would kill it ignored:
// a write past the limit then fails with EFBIG, as one fails on a full disk.
class TFileSizeLimit {
  public:
    // The soft limit is capped at the hard one, and ok_ reports whether both calls worked.
    // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error instead of killing the
    // test.
    explicit TFileSizeLimit(rlim_t bytes) {
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit limit = old_;
        limit.rlim_cur = std::min(bytes, old_.rlim_max);
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // Restores the limit and the handler whether or not setting them worked.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

// Every test runs with the system's unnamed temporary files and with named ones.
class SafeFileStreamTest : public ::testing::TestWithParam<bool> {
  protected:
    // The parameter chooses unnamed or named temporaries for the whole process. The folder name
    // carries the process id, and the folder is cleared first so leftovers from an earlier run
    // cannot show up in entries().
    void SetUp() override {
        SetSafeFileStreamUnnamedTemporaries(GetParam());
        folder_ = fs::path(::testing::TempDir()) / ("safe-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Switches back to unnamed temporaries, because the setting is process-wide and outlives
        // the test.
        SetSafeFileStreamUnnamedTemporaries(true);
        fs::remove_all(folder_);
    }
    // Sorted so that a stray temporary fails the equality checks whatever the directory order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path folder_;
};

TEST_P(SafeFileStreamTest, NewFileHasTheBytesAndTheUsualMode) {
    // With umask 027, a new file gets 0666 & ~027 = 0640, the mode checked below.
    const mode_t oldMask = ::umask(027);
    const fs::path path = folder_ / "new.bin";
    {
        TSafeFileStream stream(path);
        stream.WriteBuffer("abcdef", 6);
        stream.SetPosition(1);
        char back[2];
        stream.ReadBuffer(back, 2);
        EXPECT_EQ(std::string(back, 2), "bc");
        // Reading back works before Commit, yet nothing exists under the name until then. After
        // Commit the stream refuses writes.
        EXPECT_FALSE(fs::exists(path));
        stream.Commit();
        EXPECT_THROW(stream.WriteBuffer("x", 1), EWriteError);
    }
    ::umask(oldMask);
    EXPECT_EQ(readFile(path), "abcdef");
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"new.bin"});
}

TEST_P(SafeFileStreamTest, ExistingFileIsReplacedOnlyOnCommitAndKeepsItsMode) {
    const fs::path path = folder_ / "old.bin";
    writeFile(path, "old contents");
    ::chmod(path.c_str(), 0604);
    {
        TSafeFileStream stream(path);
        stream.WriteBuffer("new", 3);
        EXPECT_EQ(readFile(path), "old contents");
        // The mode set with chmod must carry over to the replacing file.
        stream.Commit();
    }
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(modeOf(path), 0604u);
    EXPECT_EQ(entries(), std::vector<std::string>{"old.bin"});
}

TEST_P(SafeFileStreamTest, FailedWritesLeaveTheOldFileAndNoTemporary) {
    const fs::path path = folder_ / "keep.bmp";
    // The explicit length keeps the embedded zero byte in the string.
    const std::string old("BM\0\x01\xff old picture", 16);
    writeFile(path, old);
    {
        // The stream is destroyed without Commit, so the new bytes are discarded.
        TSafeFileStream abandoned(path);
        abandoned.WriteBuffer("new", 3);
    }
    TFailingGraphic graphic;
    // The graphic's partial write and throw pass through SaveToFile. The old bytes and the single
    // directory entry afterwards show that nothing was kept.
    EXPECT_THROW(graphic.SaveToFile(path), EWriteError);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.bmp"});
}

TEST_P(SafeFileStreamTest, RefusedWriteNamesFileAndReasonAndKeepsTheOldFile) {
    const fs::path path = folder_ / "shot.png";
    writeFile(path, "old picture");
    const std::string bytes(size_t{64} * 1024, 'x');
    std::string message;
    try {
        // A 4096-byte limit against a 64 KiB write forces EFBIG. The limit and the stream live
        // inside the try, so unwinding restores the limit and drops the stream before the catch
        // runs.
        const TFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        TSafeFileStream stream(path);
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.Commit();
        ADD_FAILURE() << "wrote past the file size limit";
    } catch (const EWriteError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot write file \"" + path.string() + "\". File too large");
    EXPECT_EQ(readFile(path), "old picture");
    EXPECT_EQ(entries(), std::vector<std::string>{"shot.png"});
}

TEST_P(SafeFileStreamTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
    writeFile(folder_ / "real.bin", "old");
    fs::create_symlink("real.bin", folder_ / "link.bin");
    TMemoryStream bytes;
    bytes.WriteBuffer("through the link", 16);
    bytes.SaveToFile(folder_ / "link.bin");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.bin"));
    EXPECT_EQ(readFile(folder_ / "real.bin"), "through the link");
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.bin", "real.bin"}));
}

TEST_P(SafeFileStreamTest, UnwritablePlacesAreCreateErrorsNamingFileAndReason) {
    fs::create_directory(folder_ / "sub");
    struct Case {
        std::string name;
        std::string reason;
    } cases[] = {
        {(folder_ / "sub").string(), "Is a directory"},
        {(folder_ / "missing" / "x.png").string(), "No such file or directory"},
        {"/etc/hostname/x.png", "Not a directory"},
        {"/proc/x.png", ""},
        {"", "No such file or directory"},
    };
    // Each name must be refused in the constructor with EFCreateError. The /proc case has an empty
    // reason, and find of an empty string matches at 0, so only its quoted name is checked.
    for (const auto& c : cases) {
        try {
            TSafeFileStream stream(c.name);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const EFCreateError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"" + c.name + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    // No refusal may leave a file behind, here or inside sub.
    EXPECT_EQ(entries(), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(folder_ / "sub"));
}

// Runs every test twice, with names taken from the parameter.
INSTANTIATE_TEST_SUITE_P(Temporaries, SafeFileStreamTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

}  // namespace
}  // namespace glimmo
