// The store on disk: values and types survive a restart, every save keeps the previous file as a
// backup, damaged files are kept aside and never written over, and I/O errors never crash.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

#include "PrefsTestSupport.h"

namespace gr::prefs_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using PrefsFile = PrefsDirTest;

TEST_F(PrefsFile, ValuesAndTypesSurviveARestart) {
    const std::string odd = std::string("quote\" back\\ newline\n nul") + '\0' + " end \xC3\xA9\xE2\x82\xAC";
    {
        Prefs p(file);
        EXPECT_TRUE(p.loadWarnings().empty());
        p.setInt("Coins", 700);
        p.setInt("Min", INT_MIN);
        p.setInt("Max", INT_MAX);
        p.setFloat("SoundsVolumeSave", 0.1f);
        p.setFloat("Tiny", 1e-45f);
        p.setFloat("Huge", -3.4028235e38f);
        p.setString("Name", odd);
        p.setString("Empty", "");
        p.setInt("", 9);
        p.setString("Skin", "was an int once");
        ASSERT_TRUE(p.save());
        EXPECT_FALSE(p.dirty());
    }
    Prefs q(file);
    EXPECT_TRUE(q.loadWarnings().empty());
    EXPECT_FALSE(q.dirty());
    EXPECT_EQ(q.getInt("Coins"), 700);
    EXPECT_EQ(q.getInt("Min"), INT_MIN);
    EXPECT_EQ(q.getInt("Max"), INT_MAX);
    EXPECT_EQ(q.getFloat("SoundsVolumeSave"), 0.1f);
    EXPECT_EQ(q.getFloat("Tiny"), 1e-45f);
    EXPECT_EQ(q.getFloat("Huge"), -3.4028235e38f);
    EXPECT_EQ(q.getString("Name"), odd);
    EXPECT_TRUE(q.hasKey("Empty"));
    EXPECT_EQ(q.getInt(""), 9);
    EXPECT_EQ(q.getInt("Skin"), 0);  // the type came back too
    EXPECT_EQ(q.getString("Skin"), "was an int once");

    // The file is meant to be read by people: the tag, one section per type, short decimals.
    const std::string text = readFile(file);
    EXPECT_TRUE(contains(text, "\"format\": \"gridrun-prefs\"")) << text;
    EXPECT_TRUE(contains(text, "\"SoundsVolumeSave\": 0.1,")) << text;
    EXPECT_EQ(entries(), (std::vector<std::string>{"prefs.json"}));  // no temporary left behind
}

TEST_F(PrefsFile, EveryFloatComesBackBitForBit) {
    // Floats are written as their shortest decimal; make sure reading that back never lands on a
    // neighbouring float, across the whole range including subnormals.
    std::mt19937 rng(1234);
    // The two floats whose shortest decimal, read through a double, rounds to a neighbour.
    std::vector<float> values = {7.038531e-26f, -7.038531e-26f};
    while (values.size() < 20000) {
        std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    {
        Prefs p(file);
        for (size_t i = 0; i < values.size(); ++i) p.setFloat("f" + std::to_string(i), values[i]);
        ASSERT_TRUE(p.save());
    }
    Prefs q(file);
    for (size_t i = 0; i < values.size(); ++i) {
        float back = q.getFloat("f" + std::to_string(i));
        ASSERT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << "value " << values[i];
    }
}

TEST_F(PrefsFile, SaveCreatesMissingFoldersAndKeepsThePreviousFileAsBackup) {
    const fs::path deep = dir / "a" / "b" / "prefs.json";
    Prefs p(deep);
    p.setInt("Coins", 1);
    ASSERT_TRUE(p.save());
    EXPECT_FALSE(fs::exists(p.backupFile()));  // nothing earlier to keep
    p.setInt("Coins", 2);
    ASSERT_TRUE(p.save());
    p.setInt("Coins", 3);
    ASSERT_TRUE(p.save());

    EXPECT_EQ(Prefs(deep).getInt("Coins"), 3);
    const fs::path bakCopy = dir / "bak-copy.json";
    fs::copy_file(p.backupFile(), bakCopy);
    EXPECT_EQ(Prefs(bakCopy).getInt("Coins"), 2);
    EXPECT_FALSE(fs::exists(dir / "a" / "b" / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "a" / "b" / "prefs.json.bak.tmp"));
}

TEST_F(PrefsFile, FlushWritesOnlyChangesAndTheStoreFlushesWhenItCloses) {
    {
        Prefs p(file);
        p.setInt("Coins", 5);
        p.flush();
        ASSERT_TRUE(fs::exists(file));
        fs::remove(file);
        p.flush();  // nothing changed since: no write
        EXPECT_FALSE(fs::exists(file));
        p.setInt("Coins", 6);  // left unsaved on purpose: closing the store must not lose it
    }
    EXPECT_EQ(Prefs(file).getInt("Coins"), 6);
}

// Damaged main files, as a crash outside our control, a full disk or a hand edit leave them.
struct Damage {
    const char* name;
    std::string bytes;
};

std::vector<Damage> damages(const std::string& goodFile) {
    return {
        {"truncated", goodFile.substr(0, goodFile.size() / 2)},
        {"cut before the final brace", goodFile.substr(0, goodFile.rfind('}'))},
        {"empty", ""},
        {"binary garbage", std::string("\x00\xff\x13garbage", 10)},
        {"not an object", "[1, 2, 3]"},
        {"no format tag", "{\"ints\": {\"Coins\": 5}}"},
        {"someone else's file", "{\"format\": \"other\", \"ints\": {\"Coins\": 5}}"},
    };
}

TEST_F(PrefsFile, DamagedFileIsKeptAsideAndTheBackupTakesItsPlace) {
    std::string goodFile;
    {
        Prefs p(file);
        p.setInt("Coins", 100);
        ASSERT_TRUE(p.save());
        p.setInt("Coins", 200);
        ASSERT_TRUE(p.save());
        goodFile = readFile(file);
    }
    const std::string backupBytes = readFile(fs::path(file.string() + ".bak"));

    for (const Damage& d : damages(goodFile)) {
        SCOPED_TRACE(d.name);
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "prefs.json.bak") fs::remove(e.path());
        writeFile(file, d.bytes);
        logged.clear();

        Prefs p(file);
        EXPECT_EQ(p.getInt("Coins"), 100);  // the backup: one save earlier, not an empty store
        ASSERT_FALSE(p.loadWarnings().empty());
        const std::string& w = p.loadWarnings()[0];
        EXPECT_TRUE(contains(w, file.string() + " is corrupt")) << w;
        EXPECT_TRUE(contains(w, "kept as " + file.string() + ".corrupt-1")) << w;
        EXPECT_TRUE(contains(w, "using backup")) << w;
        EXPECT_EQ(logged, p.loadWarnings());
        EXPECT_EQ(readFile(dir / "prefs.json.corrupt-1"), d.bytes);

        // Restoring the backup counts as a change: the next safe point writes a sound file again,
        // and the backup stays untouched until a sound main file exists to replace it.
        EXPECT_TRUE(p.dirty());
        p.flush();
        EXPECT_EQ(Prefs(file).getInt("Coins"), 100);
        EXPECT_EQ(readFile(dir / "prefs.json.bak"), backupBytes);
        EXPECT_EQ(readFile(dir / "prefs.json.corrupt-1"), d.bytes);
    }
}

TEST_F(PrefsFile, WithoutASoundBackupTheStoreStartsEmptyAndKeepsEveryDamagedCopy) {
    writeFile(file, "{\"format\": \"gridrun-prefs\", \"ints\": {\"Coins\": 4");
    {
        Prefs p(file);
        EXPECT_FALSE(p.hasKey("Coins"));
        ASSERT_EQ(p.loadWarnings().size(), 1u);
        EXPECT_TRUE(contains(p.loadWarnings()[0], "no backup, starting empty")) << p.loadWarnings()[0];
        EXPECT_FALSE(p.dirty());
    }
    // A second damaged file goes next to the first instead of over it, and a damaged backup is
    // kept aside as well.
    writeFile(file, "junk 2");
    writeFile(dir / "prefs.json.bak", "junk bak");
    Prefs p(file);
    EXPECT_FALSE(p.hasKey("Coins"));
    ASSERT_EQ(p.loadWarnings().size(), 1u);
    const std::string& w = p.loadWarnings()[0];
    EXPECT_TRUE(contains(w, "kept as " + file.string() + ".corrupt-2")) << w;
    EXPECT_TRUE(contains(w, "prefs.json.bak is corrupt")) << w;
    EXPECT_TRUE(contains(w, "starting empty")) << w;
    EXPECT_EQ(readFile(dir / "prefs.json.corrupt-1"), "{\"format\": \"gridrun-prefs\", \"ints\": {\"Coins\": 4");
    EXPECT_EQ(readFile(dir / "prefs.json.corrupt-2"), "junk 2");
    EXPECT_EQ(readFile(dir / "prefs.json.bak.corrupt-1"), "junk bak");
    EXPECT_EQ(entries(), (std::vector<std::string>{"prefs.json.bak.corrupt-1", "prefs.json.corrupt-1",
                                                   "prefs.json.corrupt-2"}));
}

TEST_F(PrefsFile, WrongTypedEntriesAreSkippedWithAWarningNamingFileAndKey) {
    // Numbers beyond what a double holds cost their own entry only, not the whole file.
    const std::string text = R"({
  "format": "gridrun-prefs",
  "ints": {"Coins": 40, "Skin": "2", "Half": 1.5, "Big": 4294967296, "Neg": -3, "Flag": true, "Nil": null,
           "Huge": 1e400, "Long": )" + std::string(100000, '9') + R"(},
  "floats": {"Vol": 0.25, "Whole": 2, "Word": "loud", "Far": 1e300, "Vast": -1e400},
  "strings": {"Name": "desert", "Num": 7, "Coins": "again", "Wide": 1e999},
  "extra": 1e500
})";
    writeFile(file, text);
    Prefs p(file);
    EXPECT_EQ(p.getInt("Coins"), 40);
    EXPECT_EQ(p.getInt("Neg"), -3);
    EXPECT_EQ(p.getFloat("Vol"), 0.25f);
    EXPECT_EQ(p.getFloat("Whole"), 2.0f);  // a JSON integer is a fine float
    EXPECT_EQ(p.getString("Name"), "desert");
    for (const char* skipped : {"Skin", "Half", "Big", "Flag", "Nil", "Huge", "Long", "Word", "Far", "Vast", "Num", "Wide"}) {
        SCOPED_TRACE(skipped);
        EXPECT_FALSE(p.hasKey(skipped));
        int mentions = 0;
        for (const auto& w : p.loadWarnings())
            if (contains(w, "\"" + std::string(skipped) + "\"") && contains(w, file.string())) ++mentions;
        EXPECT_EQ(mentions, 1);
    }
    EXPECT_EQ(p.loadWarnings().size(), 14u);  // the twelve above, the second "Coins", "extra"
    EXPECT_EQ(entries(), (std::vector<std::string>{"prefs.json"}));  // a sound file stays where it is
    EXPECT_EQ(readFile(file), text);
    EXPECT_FALSE(p.dirty());
}

TEST_F(PrefsFile, SaveIntoAnUnusableFolderFailsWithoutLosingTheValues) {
    writeFile(dir / "not-a-folder", "x");
    std::vector<fs::path> targets = {dir / "not-a-folder" / "prefs.json", dir / "not-a-folder" / "sub" / "prefs.json"};
    if (::geteuid() != 0) {  // permissions do not stop root
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        targets.push_back(dir / "locked" / "prefs.json");
    }
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        logged.clear();
        Prefs p(target);
        EXPECT_TRUE(p.loadWarnings().empty());
        p.setInt("Coins", 12);
        EXPECT_FALSE(p.save());
        EXPECT_TRUE(p.dirty());  // still owed to the disk; the next flush tries again
        EXPECT_EQ(p.getInt("Coins"), 12);
        EXPECT_FALSE(p.lastError().empty());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], p.lastError());
        EXPECT_TRUE(contains(logged[0], "not-a-folder") || contains(logged[0], "locked")) << logged[0];
        p.flush();
        EXPECT_EQ(logged.size(), 2u);
    }
}

TEST(PrefsDefaultFile, FollowsTheEnvironment) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* n : {"GRIDRUN_PREFS", "XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(n);
        saved.push_back({n, v ? v : "", v != nullptr});
    }
    struct Row {
        const char* prefs;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Row rows[] = {
        {"/custom/mine.json", "/data", "/home/u", "/custom/mine.json"},
        {"", "/data", "/home/u", "/data/gridrun/prefs.json"},
        {nullptr, "relative/data", "/home/u", "/home/u/.local/share/gridrun/prefs.json"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/gridrun/prefs.json"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        auto put = [](const char* n, const char* v) { v ? ::setenv(n, v, 1) : ::unsetenv(n); };
        put("GRIDRUN_PREFS", r.prefs);
        put("XDG_DATA_HOME", r.xdg);
        put("HOME", r.home);
        EXPECT_EQ(Prefs::defaultFile(), fs::path(r.expected));
    }
    for (const Saved& s : saved) s.set ? ::setenv(s.name, s.value.c_str(), 1) : ::unsetenv(s.name);
}

}  // namespace
}  // namespace gr::prefs_test
