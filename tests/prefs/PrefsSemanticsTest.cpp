// What the game relies on when it reads and writes keys: absent keys read as zero, a key has one
// type at a time, every write is visible at once, and only real changes make the store dirty.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace gr {
namespace {

TEST(PrefsSemantics, EachGetterSeesOnlyItsOwnType) {
    Prefs p;
    p.setInt("AnInt", 7);
    p.setFloat("AFloat", 0.5f);
    p.setString("AString", "desert");

    struct Row {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
        bool present;
    };
    const Row rows[] = {
        {"Never", 0, 0.0f, "", false},
        {"AnInt", 7, 0.0f, "", true},
        {"AFloat", 0, 0.5f, "", true},
        {"AString", 0, 0.0f, "desert", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(p.getInt(r.key), r.asInt);
        EXPECT_EQ(p.getFloat(r.key), r.asFloat);
        EXPECT_EQ(p.getString(r.key), r.asString);
        EXPECT_EQ(p.hasKey(r.key), r.present);
    }
}

TEST(PrefsSemantics, WriteReplacesTheKeyWhateverItsOldType) {
    Prefs p;
    p.setInt("Skin", 3);
    EXPECT_EQ(p.getInt("Skin"), 3);
    p.setString("Skin", "red");
    EXPECT_EQ(p.getInt("Skin"), 0);
    EXPECT_EQ(p.getString("Skin"), "red");
    p.setFloat("Skin", 1.25f);
    EXPECT_EQ(p.getString("Skin"), "");
    EXPECT_EQ(p.getFloat("Skin"), 1.25f);
    p.setInt("Skin", 0);
    EXPECT_EQ(p.getFloat("Skin"), 0.0f);
    EXPECT_EQ(p.getInt("Skin"), 0);
    EXPECT_TRUE(p.hasKey("Skin"));  // a stored 0 is still a key, even though it reads like an absent one
}

TEST(PrefsSemantics, KeysAreCaseSensitiveAndMayBeAnyString) {
    Prefs p;
    p.setInt("Coins", 700);
    p.setInt("coins", 1);
    p.setInt("", 5);
    p.setInt("Desert12Check", 1);
    EXPECT_EQ(p.getInt("Coins"), 700);
    EXPECT_EQ(p.getInt("coins"), 1);
    EXPECT_EQ(p.getInt("COINS"), 0);
    EXPECT_EQ(p.getInt(""), 5);
    EXPECT_EQ(p.getInt("Desert1"), 0);  // no prefix matching
}

TEST(PrefsSemantics, OnlyRealChangesMakeTheStoreDirty) {
    Prefs p;
    EXPECT_FALSE(p.dirty());
    p.setInt("Coins", 10);
    EXPECT_TRUE(p.dirty());
    EXPECT_TRUE(p.save());  // in memory: nothing to write, always succeeds
    EXPECT_FALSE(p.dirty());
    EXPECT_TRUE(p.file().empty());

    p.setInt("Coins", 10);
    p.setFloat("Vol", 0.0f);  // new key, even though it reads as before
    EXPECT_TRUE(p.dirty());
    p.flush();
    EXPECT_FALSE(p.dirty());

    p.setFloat("Vol", 0.0f);
    EXPECT_FALSE(p.dirty());
    p.setFloat("Vol", -0.0f);  // a different value to keep, although it compares equal
    EXPECT_TRUE(p.dirty());
    p.flush();
    p.setString("Vol", "");  // same reading through getFloat, but the type changed
    EXPECT_TRUE(p.dirty());
}

TEST(PrefsSemantics, NonFiniteFloatsAreStoredAsZeroAndLogged) {
    std::vector<std::string> logged;
    Prefs::setLogSink([&](const std::string& line) { logged.push_back(line); });
    Prefs p;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        p.setFloat("MusicVolumeSave", 0.7f);
        p.setFloat("MusicVolumeSave", v);
        EXPECT_EQ(p.getFloat("MusicVolumeSave"), 0.0f);
        EXPECT_FALSE(std::signbit(p.getFloat("MusicVolumeSave")));
    }
    Prefs::setLogSink({});
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find("\"MusicVolumeSave\" is not finite"), std::string::npos) << logged[0];
}

}  // namespace
}  // namespace gr
