// Files named from outside are read only when they are regular files within their size limit;
// files the game writes are replaced whole or not at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/input_file.h"
#include "engine/core/write_file.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a new, empty folder of its own, which is what lets the tests count directory
// entries to find leftover temporary files.
class Files : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and that same
        // string holds the real folder name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "quillory-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const char* name, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before the path is handed out.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Files, OnlyRegularFilesWithinTheLimitAreRead) {
    fs::path fifo = dir / "fifo";
    // Opening a FIFO for reading normally blocks until a writer appears. A reader that did so
    // before looking at the file type would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::path sparse = write("sparse", "");
    // 1 << 34 is 17179869184 bytes. Only the size is set and no data is written, so a file system
    // with sparse files needs hardly any disk space for it.
    fs::resize_file(sparse, std::uintmax_t{1} << 34);
    struct Case {
        const char* name;
        fs::path path;
        std::size_t limit;
        const char* says; // nullptr: read
    } cases[] = {
        {"a small file", write("small.txt", "at 1 tap x\n"), 100, nullptr},
        {"an empty file", write("empty.txt", ""), 100, nullptr},
        {"exactly at the limit", write("ten.txt", "0123456789"), 10, nullptr},
        {"one byte past the limit", write("eleven.txt", "0123456789A"), 10, "larger than 10 bytes"},
        {"16 GB of nothing", sparse, engine::kSmallInputBytes, "larger than"},
        {"a folder", dir, 100, "it is a folder"},
        {"a FIFO without a writer", fifo, 100, "not a regular file"},
        {"an endless device", "/dev/zero", 100, "not a regular file"},
        {"no such file", dir / "none", 100, "No such file"},
        {"a name with control bytes", dir / "x\x1b]0;t\x07", 100, "\\x1B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::InputFile f = engine::readInputFile(c.path, c.limit, "the script");
        if (!c.says) {
            EXPECT_TRUE(f) << f.error;
            EXPECT_EQ(f.text, read(c.path));
            continue;
        }
        EXPECT_FALSE(f);
        EXPECT_EQ(f.error.rfind("cannot read the script \"", 0), 0u) << f.error;
        EXPECT_NE(f.error.find(c.says), std::string::npos) << f.error;
        // The path in the last case holds a raw escape byte. The message must show it as the text
        // \x1B, since printing the byte itself could drive a terminal.
        EXPECT_EQ(f.error.find('\x1b'), std::string::npos) << f.error;
    }
}

TEST_F(Files, AWriteReplacesTheFileWholeOrLeavesItAsItWas) {
    fs::path file = write("run.rec", "the old recording\n");
    std::string why;
    ASSERT_TRUE(engine::writeFileAtomically(file, "the new one\n", &why)) << why;
    EXPECT_EQ(read(file), "the new one\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left

    // A write that fails half way (here the file size limit, as a full disk would): the old
    // content stays, and no temporary file is left behind.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ would kill the child at the size limit. With the signal ignored the
        // write returns an error instead, so the function gets the chance to clean up and report.
        // The limit is set in a forked child because it holds for the whole process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string reason;
        // _exit leaves without running the exit handlers and stream flushes inherited from the
        // test program. Code 3 means the write reported failure; a child killed by a signal would
        // not yield it.
        _exit(engine::writeFileAtomically(file, std::string(100000, 'x'), &reason) ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(read(file), "the new one\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    EXPECT_FALSE(engine::writeFileAtomically(dir, "x", &why));
    EXPECT_EQ(why, "it is a folder");
    EXPECT_FALSE(engine::writeFileAtomically(dir / "no" / "such.rec", "x", &why));
    // On Linux, /dev/full fails each write with a "no space" error, while /dev/null accepts
    // anything.
    EXPECT_FALSE(engine::writeFileAtomically("/dev/full", "x", &why));
    EXPECT_TRUE(engine::writeFileAtomically("/dev/null", "x", &why)) << why;
}

} // namespace
