// A game killed at any moment of a save must find, on the next start, a readable store holding
// the last completed save or the one that was under way. A child process saves in a loop and is
// killed with SIGKILL after a random delay, over and over; the parent checks the file each time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "PrefsTestSupport.h"
#include "platform/prefs/PrefsCodec.h"

namespace gr::prefs_test {
namespace {

constexpr int kPadKeys = 60;  // makes each file a few kilobytes, so a write takes a while

// Every key of save number n carries n, so a file mixing two saves is caught.
void writeSave(Prefs& p, int n) {
    p.setInt("SaveNumber", n);
    p.setFloat("SaveFloat", static_cast<float>(n) + 0.5f);
    p.setString("SaveName", "save " + std::to_string(n));
    for (int i = 0; i < kPadKeys; ++i) p.setInt("Pad" + std::to_string(i), n * kPadKeys + i);
}

// Checks that `values` is one whole save and returns its number (0 for a store never saved).
int wholeSaveNumber(const PrefMap& values) {
    Prefs p;
    for (const auto& [k, v] : values) {
        if (auto* i = std::get_if<int>(&v)) p.setInt(k, *i);
        else if (auto* f = std::get_if<float>(&v)) p.setFloat(k, *f);
        else p.setString(k, std::get<std::string>(v));
    }
    const int n = p.getInt("SaveNumber");
    if (n == 0) {
        EXPECT_TRUE(values.empty());
        return 0;
    }
    EXPECT_EQ(values.size(), static_cast<size_t>(3 + kPadKeys));
    EXPECT_EQ(p.getFloat("SaveFloat"), static_cast<float>(n) + 0.5f);
    EXPECT_EQ(p.getString("SaveName"), "save " + std::to_string(n));
    for (int i = 0; i < kPadKeys; ++i) EXPECT_EQ(p.getInt("Pad" + std::to_string(i)), n * kPadKeys + i) << i;
    return n;
}

// The child: continue from whatever the file holds, report each completed save on the pipe.
[[noreturn]] void saveForever(const fs::path& file, int reportFd) {
    Prefs::setLogSink([](const std::string&) {});
    Prefs p(file);
    if (!p.loadWarnings().empty()) _exit(3);
    for (int n = p.getInt("SaveNumber") + 1;; ++n) {
        writeSave(p, n);
        if (!p.save()) _exit(2);
        if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    }
}

using PrefsCrash = PrefsDirTest;

TEST_F(PrefsCrash, KilledMidSaveLeavesTheLastOrTheSaveUnderWay) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int confirmed = 0;  // highest save number known complete: reported by a child or seen on disk
    int cutShort = 0;   // kills that left the save under way in place
    int midWrite = 0;   // kills that found a temporary file half done

    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(file, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        int n = 0;
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) confirmed = std::max(confirmed, n);
        ::close(fds[0]);

        if (fs::exists(dir / "prefs.json.tmp")) ++midWrite;

        // The main file: sound, one whole save, the last reported one or the next.
        const std::string mainBytes = readFile(file);
        if (confirmed > 0) {
            ASSERT_FALSE(mainBytes.empty());
        }
        if (!mainBytes.empty()) {
            prefs_codec::Decoded main = prefs_codec::decode(mainBytes, file.string());
            ASSERT_TRUE(main.values) << main.problem;
            EXPECT_TRUE(main.warnings.empty());
            const int onDisk = wholeSaveNumber(*main.values);
            ASSERT_TRUE(onDisk == confirmed || onDisk == confirmed + 1) << onDisk << " vs " << confirmed;
            if (onDisk == confirmed + 1) {
                // Killed after the rename but before the report; the next child goes on from it.
                ++cutShort;
                confirmed = onDisk;
            }

            // The backup is a whole file too: the save before, or the same one when the kill came
            // between keeping the backup and the final rename.
            const std::string bakBytes = readFile(dir / "prefs.json.bak");
            if (!bakBytes.empty()) {
                prefs_codec::Decoded bak = prefs_codec::decode(bakBytes, "prefs.json.bak");
                ASSERT_TRUE(bak.values) << bak.problem;
                const int inBackup = wholeSaveNumber(*bak.values);
                EXPECT_TRUE(inBackup == onDisk || inBackup == onDisk - 1) << inBackup << " vs " << onDisk;
            }
        }

        // And the store itself opens it without complaint.
        Prefs reopened(file);
        EXPECT_TRUE(reopened.loadWarnings().empty());
        EXPECT_FALSE(reopened.dirty());
        for (const auto& name : entries()) EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
        if (HasFailure()) break;
    }
    EXPECT_GT(confirmed, 0) << "the children never completed a save";
    RecordProperty("completed_saves", confirmed);
    RecordProperty("kills_after_the_rename", cutShort);
    RecordProperty("kills_during_a_write", midWrite);
}

}  // namespace
}  // namespace gr::prefs_test
