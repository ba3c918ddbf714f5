// Whatever the path given for the store names, the store touches nothing but its own names next to
// the file: a folder, a device, a pipe or a socket at the path is refused and the game plays on a
// store in memory; a link is followed to the file it names; names blocked by a folder or held by a
// second running copy of the game never make a save fail.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "PrefsTestSupport.h"
#include "platform/prefs/DurableFile.h"

namespace gr::prefs_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a folder tree looks like, entry by entry, down to what would show any change of a file.
struct EntryState {
    mode_t mode;
    ino_t inode;
    off_t size;
    long long modifiedNs;
    bool operator==(const EntryState&) const = default;
};
using TreeState = std::map<std::string, EntryState>;

TreeState stateOf(const fs::path& root) {
    TreeState out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        struct stat st;
        EXPECT_EQ(::lstat(it->path().c_str(), &st), 0) << it->path();
        out[it->path().string()] = {st.st_mode, st.st_ino, st.st_size,
                                    st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

// The names a store at `file` may create, replace or remove.
bool storesOwnName(const std::string& path, const fs::path& file) {
    const std::string f = file.string();
    for (const char* suffix : {"", ".bak", ".tmp", ".bak.tmp"})
        if (path == f + suffix) return true;
    return false;
}

struct BadPath {
    const char* name;
    std::function<bool(const fs::path& dir, fs::path& path)> make;  // false: cannot be made here
    bool refused;        // the store runs in memory
    const char* says;    // part of the one line the refusal logs
    fs::path storeFile;  // for a working store: where its file really is (set by make)
};

class PrefsPaths : public PrefsDirTest {
protected:
    void TearDown() override {
        prefs_io::useSystemCalls(prefs_io::realSystemCalls());
        PrefsDirTest::TearDown();
    }
};

TEST_F(PrefsPaths, NothingButTheStoresOwnNamesIsEverTouched) {
    fs::path realFile;  // where the links below point
    std::vector<BadPath> rows = {
        {"a directory", [](const fs::path& d, fs::path& p) {
             p = d / "prefs.json";
             fs::create_directory(p);
             writeFile(p / "inside.txt", "my things");
             return true;
         }, true, "is a directory", {}},
        {"a character device", [](const fs::path& d, fs::path& p) {
             p = d / "null";
             return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         }, true, "is a character device", {}},
        {"a FIFO", [](const fs::path& d, fs::path& p) {
             p = d / "prefs.json";
             return ::mkfifo(p.c_str(), 0644) == 0;
         }, true, "is a FIFO", {}},
        {"a socket", [](const fs::path& d, fs::path& p) {
             p = d / "prefs.json";
             int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             if (p.string().size() >= sizeof addr.sun_path) return false;
             std::strcpy(addr.sun_path, p.c_str());
             bool made = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
             ::close(s);
             return made;
         }, true, "is a socket", {}},
        {"a link to a folder", [](const fs::path& d, fs::path& p) {
             fs::create_directory(d / "elsewhere");
             p = d / "prefs.json";
             fs::create_directory_symlink(d / "elsewhere", p);
             return true;
         }, true, "is a directory", {}},
        {"an empty path", [](const fs::path&, fs::path& p) {
             p.clear();
             return true;
         }, true, "names no file", {}},
        {"a file larger than any store", [](const fs::path& d, fs::path& p) {
             p = d / "prefs.json";
             writeFile(p, "{\"format\": \"gridrun-prefs\", \"strings\": {\"x\": \"" + std::string(5 << 20, 'a') + "\"}}");
             return true;
         }, true, "larger than", {}},
    };
    // Links work: the file they name is the store, and the link itself stays a link.
    rows.push_back({"a link to a sound file", [](const fs::path& d, fs::path& p) {
                        fs::create_directory(d / "real");
                        {
                            Prefs seed(d / "real" / "mine.json");
                            seed.setInt("Coins", 5);
                            EXPECT_TRUE(seed.save());
                        }
                        p = d / "prefs.json";
                        fs::create_symlink("real/mine.json", p);
                        return true;
                    }, false, "", fs::path()});
    rows.back().storeFile = "real/mine.json";
    rows.push_back({"a dangling link", [](const fs::path& d, fs::path& p) {
                        fs::create_directory(d / "real");
                        p = d / "prefs.json";
                        fs::create_symlink(d / "real" / "new.json", p);
                        return true;
                    }, false, "", fs::path()});
    rows.back().storeFile = "real/new.json";
    // Folders at the temporary and backup names cost at most the backup, never the save.
    rows.push_back({"folders at the .tmp, .bak and .bak.tmp names", [](const fs::path& d, fs::path& p) {
                        p = d / "prefs.json";
                        {
                            Prefs seed(p);
                            seed.setInt("Coins", 5);
                            EXPECT_TRUE(seed.save());
                        }
                        for (const char* s : {".tmp", ".bak", ".bak.tmp"}) fs::create_directory(p.string() + s);
                        return true;
                    }, false, "", fs::path()});
    rows.back().storeFile = "prefs.json";

    for (BadPath& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path box = dir / "box";
        fs::remove_all(box);
        fs::create_directory(box);
        fs::path path;
        if (!row.make(box, path)) {
            std::printf("  (%s cannot be made on this machine: skipped)\n", row.name);
            continue;
        }
        const fs::path storeFile = row.storeFile.empty() ? path : box / row.storeFile;
        const TreeState before = stateOf(dir);
        logged.clear();
        {
            Prefs p(path);
            if (row.refused) {
                EXPECT_TRUE(p.file().empty());
                ASSERT_EQ(logged.size(), 1u);
                EXPECT_TRUE(contains(logged[0], row.says)) << logged[0];
                EXPECT_TRUE(contains(logged[0], path.string())) << logged[0];
                EXPECT_TRUE(contains(logged[0], "nothing will be saved")) << logged[0];
            } else {
                EXPECT_EQ(p.file(), storeFile);
            }
            p.setInt("Coins", 77);
            EXPECT_TRUE(p.save()) << p.lastError();
            p.setInt("Coins", 78);
            EXPECT_TRUE(p.save()) << p.lastError();
            EXPECT_EQ(p.getInt("Coins"), 78);
        }
        if (!row.refused) {
            EXPECT_EQ(Prefs(path).getInt("Coins"), 78);
        }

        const TreeState after = stateOf(dir);
        for (const auto& [name, state] : before) {
            if (row.refused || !storesOwnName(name, storeFile)) {
                auto now = after.find(name);
                ASSERT_NE(now, after.end()) << name << " was removed or renamed";
                // A folder's own times change when the store adds a name inside it.
                if (!S_ISDIR(state.mode) || row.refused) {
                    EXPECT_EQ(now->second, state) << name << " was changed";
                }
            }
        }
        for (const auto& [name, state] : after) {
            if (!before.count(name)) {
                EXPECT_TRUE(!row.refused && storesOwnName(name, storeFile)) << name << " was created";
            }
        }
    }
}

// The store's reads and writes fail as they would on a folder that cannot be read or written
// (permissions do not stop root, so the errors are made here).
TEST_F(PrefsPaths, UnreadableFileAndReadOnlyFolderLeaveEverythingAsItWas) {
    {
        Prefs seed(file);
        seed.setInt("Coins", 5);
        ASSERT_TRUE(seed.save());
    }
    const std::string bytes = readFile(file);
    const TreeState before = stateOf(dir);

    prefs_io::SystemCalls unreadable = prefs_io::realSystemCalls();
    auto realOpen = unreadable.open;
    unreadable.open = [&](const char* p, int flags, mode_t mode) {
        if (std::string(p) == file.string() && (flags & O_ACCMODE) == O_RDONLY) return errno = EACCES, -1;
        return realOpen(p, flags, mode);
    };
    prefs_io::useSystemCalls(unreadable);
    {
        Prefs p(file);
        EXPECT_TRUE(p.file().empty()) << "an unreadable file is never moved or written over";
        ASSERT_EQ(p.loadWarnings().size(), 1u);
        EXPECT_TRUE(contains(p.loadWarnings()[0], "Permission denied")) << p.loadWarnings()[0];
        p.setInt("Coins", 6);
        EXPECT_TRUE(p.save());
    }
    EXPECT_EQ(stateOf(dir), before);

    prefs_io::SystemCalls readOnly = prefs_io::realSystemCalls();
    auto roOpen = readOnly.open;
    readOnly.open = [&](const char* p, int flags, mode_t mode) {
        if (flags & (O_WRONLY | O_RDWR | O_CREAT)) return errno = EROFS, -1;
        return roOpen(p, flags, mode);
    };
    readOnly.rename = readOnly.link = [](const char*, const char*) { return errno = EROFS, -1; };
    readOnly.unlink = [](const char*) { return errno = EROFS, -1; };
    readOnly.mkdir = [](const char*, mode_t) { return errno = EROFS, -1; };
    prefs_io::useSystemCalls(readOnly);
    {
        Prefs p(file);
        EXPECT_EQ(p.getInt("Coins"), 5);
        p.setInt("Coins", 6);
        EXPECT_FALSE(p.save());
        EXPECT_TRUE(contains(p.lastError(), "Read-only file system")) << p.lastError();
        EXPECT_TRUE(p.dirty());
    }
    EXPECT_EQ(stateOf(dir), before);
    EXPECT_EQ(readFile(file), bytes);
}

// Two copies of the game on one store (a second window, a test run beside the game): each one's
// saves all succeed, and the file is always one whole save of one of them.
TEST_F(PrefsPaths, TwoRunningCopiesOnOneStoreNeverFailASave) {
    constexpr int kSaves = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            Prefs::setLogSink([](const std::string&) {});
            Prefs p(file);
            for (int n = 1; n <= kSaves; ++n) {
                p.setInt("Copy" + std::to_string(c), n);
                p.setString("Pad", std::string(2000, static_cast<char>('a' + c)));
                if (!p.save()) _exit(10 + c);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed, status " << status;
    }
    Prefs p(file);
    EXPECT_TRUE(p.loadWarnings().empty());
    EXPECT_TRUE(p.getInt("Copy0") == kSaves || p.getInt("Copy1") == kSaves);
    for (const auto& name : entries()) EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.bak") << name;
}

// A copy that hangs in the middle of a save cannot stop the other from saving.
TEST_F(PrefsPaths, SaveGoesOnThroughItsOwnNamesWhenTheFolderIsHeld) {
    {
        Prefs seed(file);
        seed.setInt("Coins", 1);
        ASSERT_TRUE(seed.save());
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {  // a lock of another process, as a hung copy of the game would hold it
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
        char one = 1;
        if (::write(ready[1], &one, 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    Prefs p(file);
    p.setInt("Coins", 2);
    EXPECT_TRUE(p.save()) << p.lastError();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(Prefs(file).getInt("Coins"), 2);
    EXPECT_EQ(Prefs(fs::path(file.string() + ".bak")).getInt("Coins"), 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

}  // namespace
}  // namespace gr::prefs_test
