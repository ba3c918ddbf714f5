// Every system call of a save, made to fail in turn as a full disk, an I/O error or a short write
// would: the save reports it, the file on disk is always one whole save (the last good one, or the
// new one when the fault came after it was in place), and the next save goes through.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "PrefsTestSupport.h"
#include "platform/prefs/DurableFile.h"

namespace gr::prefs_test {
namespace {

enum class Fault { noSpace, ioError, shortWrite };

const char* nameOf(Fault f) {
    return f == Fault::noSpace ? "ENOSPC" : f == Fault::ioError ? "EIO" : "short write";
}

// The real calls, counted; the call numbered `failAt` (from 0) fails with `fault`.
struct FaultyCalls {
    int count = 0;
    int failAt = -1;
    Fault fault = Fault::noSpace;
    bool writeCutShort = false;  // after a short write the disk is full

    bool failsNow() { return count++ == failAt; }
    int err() const { return fault == Fault::ioError ? EIO : ENOSPC; }

    prefs_io::SystemCalls make() {
        prefs_io::SystemCalls real = prefs_io::realSystemCalls();
        prefs_io::SystemCalls c = real;
        c.open = [this, real](const char* p, int flags, mode_t mode) {
            return failsNow() ? (errno = err(), -1) : real.open(p, flags, mode);
        };
        c.write = [this, real](int fd, const void* b, size_t n) -> ssize_t {
            if (writeCutShort) return errno = ENOSPC, -1;
            if (!failsNow()) return real.write(fd, b, n);
            if (fault != Fault::shortWrite || n < 2) return errno = err(), -1;
            writeCutShort = true;
            return real.write(fd, b, n / 2);
        };
        c.fsync = [this, real](int fd) { return failsNow() ? (errno = err(), -1) : real.fsync(fd); };
        c.close = [this, real](int fd) {
            if (!failsNow()) return real.close(fd);
            real.close(fd);  // a close that reports an error has still released the descriptor
            return errno = err(), -1;
        };
        c.rename = [this, real](const char* a, const char* b) { return failsNow() ? (errno = err(), -1) : real.rename(a, b); };
        c.link = [this, real](const char* a, const char* b) { return failsNow() ? (errno = err(), -1) : real.link(a, b); };
        c.unlink = [this, real](const char* p) { return failsNow() ? (errno = err(), -1) : real.unlink(p); };
        c.mkdir = [this, real](const char* p, mode_t m) { return failsNow() ? (errno = err(), -1) : real.mkdir(p, m); };
        return c;
    }
};

class PrefsFaults : public PrefsDirTest {
protected:
    void TearDown() override {
        prefs_io::useSystemCalls(prefs_io::realSystemCalls());
        PrefsDirTest::TearDown();
    }
    // Two saves, so that a backup exists too; Coins is 2 on disk and 1 in the backup.
    void seed() {
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        Prefs p(file);
        p.setInt("Coins", 1);
        ASSERT_TRUE(p.save());
        p.setInt("Coins", 2);
        p.setString("Pad", std::string(20000, 'p'));  // a few writes' worth
        ASSERT_TRUE(p.save());
    }
};

TEST_F(PrefsFaults, EveryFailingCallOfASaveLeavesTheLastGoodStateReadable) {
    // How many calls a save makes, counted on a clean one.
    seed();
    FaultyCalls counter;
    prefs_io::useSystemCalls(counter.make());
    {
        Prefs p(file);
        p.setInt("Coins", 3);
        ASSERT_TRUE(p.save());
    }
    prefs_io::useSystemCalls(prefs_io::realSystemCalls());
    const int calls = counter.count;
    ASSERT_GT(calls, 5);

    int failedSaves = 0, trials = 0;
    for (Fault fault : {Fault::noSpace, Fault::ioError, Fault::shortWrite}) {
        for (int k = 0; k < calls; ++k) {
            SCOPED_TRACE(std::string(nameOf(fault)) + " at call " + std::to_string(k));
            seed();
            FaultyCalls faulty;
            faulty.failAt = k;
            faulty.fault = fault;
            Prefs p(file);  // loading opens files through the same calls: count from the save on
            p.setInt("Coins", 3);
            prefs_io::useSystemCalls(faulty.make());
            const bool saved = p.save();
            prefs_io::useSystemCalls(prefs_io::realSystemCalls());
            ++trials;

            Prefs onDisk(file);
            EXPECT_TRUE(onDisk.loadWarnings().empty()) << onDisk.loadWarnings()[0];
            const int coins = onDisk.getInt("Coins");
            if (saved) {
                EXPECT_EQ(coins, 3);
            } else {
                ++failedSaves;
                EXPECT_TRUE(coins == 2 || coins == 3) << coins;
                EXPECT_FALSE(p.lastError().empty());
                EXPECT_TRUE(p.dirty()) << "still owed to the disk";
            }
            EXPECT_EQ(onDisk.getString("Pad").size(), 20000u);
            const std::set<std::string> allowed = {"prefs.json", "prefs.json.bak", "prefs.json.tmp", "prefs.json.bak.tmp"};
            for (const std::string& name : entries()) EXPECT_TRUE(allowed.count(name)) << name;

            // The fault passes and the next save goes through.
            p.setInt("Coins", 4);
            EXPECT_TRUE(p.save()) << p.lastError();
            EXPECT_EQ(Prefs(file).getInt("Coins"), 4);
        }
    }
    EXPECT_GT(failedSaves, trials / 2) << "most calls of a save must be checked";
    RecordProperty("calls_per_save", calls);
    RecordProperty("faulty_saves", trials);
}

}  // namespace
}  // namespace gr::prefs_test
