#include "engine/runtime/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class WriteFileAtomicTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("paintduel-paths-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        return names;
    }

    fs::path dir;
};

// Several savers write at once, into one file and into files of their own in
// one folder. Every write succeeds, every file ends whole (one writer's full
// contents, never a mix) and no temporary is left behind. Under
// ThreadSanitizer this also shows that choosing temporary names is free of
// data races.
TEST_F(WriteFileAtomicTest, ConcurrentWritersEachGetWholeFilesAndNoTemporariesRemain) {
    constexpr int kThreads = 8;
    constexpr int kWrites = 40;
    std::vector<std::string> contents;
    for (int t = 0; t < kThreads; ++t)
        contents.push_back(std::string(8192 + static_cast<std::size_t>(t) * 7, char('a' + t)));

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string& mine = contents[static_cast<std::size_t>(t)];
            const fs::path own = dir / ("own-" + std::to_string(t) + ".json");
            for (int i = 0; i < kWrites; ++i) {
                if (!engine::WriteFileAtomic(dir / "shared.json", mine)) ++failures;
                if (!engine::WriteFileAtomic(own, mine)) ++failures;
            }
        });
    for (auto& th : threads) th.join();

    EXPECT_EQ(failures.load(), 0);
    std::string shared;
    ASSERT_TRUE(engine::ReadFile(dir / "shared.json", shared));
    EXPECT_NE(std::find(contents.begin(), contents.end(), shared), contents.end())
        << "shared.json holds a mix of writers (" << shared.size() << " bytes)";
    for (int t = 0; t < kThreads; ++t) {
        std::string own;
        ASSERT_TRUE(engine::ReadFile(dir / ("own-" + std::to_string(t) + ".json"), own));
        EXPECT_EQ(own, contents[static_cast<std::size_t>(t)]);
    }
    const auto names = Entries();
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads + 1));
    for (const auto& name : names) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

TEST_F(WriteFileAtomicTest, CreatesMissingFoldersAndRefusesOnesItCannotMake) {
    const fs::path deep = dir / "a" / "b" / "c" / "record.json";
    ASSERT_TRUE(engine::WriteFileAtomic(deep, "deep"));
    std::string text;
    ASSERT_TRUE(engine::ReadFile(deep, text));
    EXPECT_EQ(text, "deep");

    // A file where a folder should be: the write fails and reports why.
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "plain", "x"));
    errno = 0;
    EXPECT_FALSE(engine::WriteFileAtomic(dir / "plain" / "sub" / "record.json", "y"));
    EXPECT_NE(errno, 0);
    EXPECT_FALSE(fs::exists(dir / "plain" / "sub"));
}

// A file written in pieces: until Commit the old file is what a reader sees,
// an abandoned one leaves it as it was, and a committed one replaces it
// whole. No temporary stays behind either way.
TEST_F(WriteFileAtomicTest, StreamedFileReplacesTheOldOneOnlyWhenCommitted) {
    const fs::path file = dir / "sound.wav";
    ASSERT_TRUE(engine::WriteFileAtomic(file, "old"));
    std::string text;
    {
        engine::AtomicFileStream stream;
        ASSERT_TRUE(stream.Open(file));
        std::fputs("half", stream.file());
        std::fflush(stream.file());
        ASSERT_TRUE(engine::ReadFile(file, text));
        EXPECT_EQ(text, "old");
        stream.Abandon();
    }
    ASSERT_TRUE(engine::ReadFile(file, text));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(Entries().size(), 1u);

    engine::AtomicFileStream stream;
    ASSERT_TRUE(stream.Open(file));
    std::fputs("new, whole", stream.file());
    // Seeking back works as on the file itself (a WAV header's sizes).
    std::fseek(stream.file(), 0, SEEK_SET);
    std::fputs("NEW", stream.file());
    ASSERT_TRUE(stream.Commit());
    ASSERT_TRUE(engine::ReadFile(file, text));
    EXPECT_EQ(text, "NEW, whole");
    EXPECT_EQ(Entries().size(), 1u);

    // A missing folder is not made: the stream does not start.
    EXPECT_FALSE(stream.Open(dir / "missing" / "x.wav"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
