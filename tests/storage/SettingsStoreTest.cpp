/*
 * Checks the static settings store from outside: which values read as true, how a vector is laid
 * out, and which store the calls reach after each switch. The store is shared by the whole
 * process, so the fixture puts it in memory before and after each test. Where the file's contents
 * matter, they are read through a separate SQLite connection.
 */
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include "StoreTestFiles.h"

namespace {

using eng::SettingsStore;
using eng::Vec3;
using storetest::Sql;
using storetest::TempDir;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::UseInMemory(); }
    // Runs after the test body, whose local TempDir is gone by then, so the bodies go back to
    // memory themselves before they end.
    void TearDown() override { SettingsStore::UseInMemory(); }
};

TEST_F(SettingsStoreTest, BoolIsTrueOnlyForTheIntOne) {
    SettingsStore::SetBool("ShipHasValues", true);
    EXPECT_EQ(SettingsStore::GetInt("ShipHasValues"), 1);
    EXPECT_TRUE(SettingsStore::Getbool("ShipHasValues"));
    SettingsStore::SetBool("ShipHasValues", false);
    // The -1 default shows that the 0 is a stored entry, not a fallback for a missing key.
    EXPECT_EQ(SettingsStore::GetInt("ShipHasValues", -1), 0);
    EXPECT_FALSE(SettingsStore::Getbool("ShipHasValues"));

    // Each case overwrites the same key, so the order matters only for the last: it deletes the
    // float that the case before it left.
    const struct {
        const char* what;
        void (*store)();
    } notTrue[] = {
        {"int 2", [] { SettingsStore::SetInt("Flag", 2); }},
        {"int -1", [] { SettingsStore::SetInt("Flag", -1); }},
        {"float 1", [] { SettingsStore::SetFloat("Flag", 1.0f); }},
        {"missing", [] { SettingsStore::DeleteKey("Flag"); }},
    };
    for (const auto& c : notTrue) {
        c.store();
        EXPECT_FALSE(SettingsStore::Getbool("Flag")) << c.what;
    }
}

TEST_F(SettingsStoreTest, VectorIsThreeSuffixedFloatEntries) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    ASSERT_EQ(SettingsStore::Open(path).outcome, eng::SettingsOpenResult::Outcome::Created);
    // 1e-40f is below the smallest normal float, so the exact comparisons also show that subnormal
    // values are not flushed to 0.
    SettingsStore::SetVector3("ShipPos", Vec3(1.5f, -2.0f, 1e-40f));
    SettingsStore::SetFloat("ChracterPosV3Y", 4.0f);
    EXPECT_FALSE(SettingsStore::HasKey("ShipPos"));
    EXPECT_EQ(SettingsStore::GetFloat("ShipPosV3Y"), -2.0f);
    EXPECT_EQ(SettingsStore::GetVector3("ShipPos"), Vec3(1.5f, -2.0f, 1e-40f));
    EXPECT_EQ(SettingsStore::GetVector3("ChracterPos"), Vec3(0, 4.0f, 0)) << "missing parts read as 0";
    EXPECT_EQ(SettingsStore::GetVector3("Nothing"), Vec3(0, 0, 0));
    ASSERT_TRUE(SettingsStore::Close().ok);
    // Even the whole number -2.0 must be a REAL in the file. ChracterPosV3Y was written too but
    // falls outside the LIKE pattern.
    EXPECT_EQ(Sql(path, "SELECT key || ':' || kind || ':' || typeof(value) FROM settings WHERE key LIKE 'ShipPos%' "
                        "ORDER BY key"),
              "ShipPosV3X:float:real|ShipPosV3Y:float:real|ShipPosV3Z:float:real");
}

TEST_F(SettingsStoreTest, CurrentStoreFollowsOpenCloseAndInMemory) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    EXPECT_TRUE(SettingsStore::Current().IsInMemory());
    SettingsStore::SetInt("TotalCoins", 3);
    ASSERT_TRUE(SettingsStore::Commit().ok);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 3);

    (void)SettingsStore::Open(path);
    EXPECT_EQ(SettingsStore::Current().Path(), path);
    EXPECT_FALSE(SettingsStore::HasKey("TotalCoins")) << "the file starts from its own contents";
    SettingsStore::SetInt("TotalCoins", 40);
    EXPECT_TRUE(SettingsStore::HasPendingWrites());
    auto closed = SettingsStore::Close();
    EXPECT_TRUE(closed.ok);
    EXPECT_EQ(closed.written, 1u) << "closing commits what is pending";
    EXPECT_TRUE(SettingsStore::Current().IsInMemory());
    EXPECT_FALSE(SettingsStore::HasKey("TotalCoins"));

    EXPECT_EQ(SettingsStore::Open(path).outcome, eng::SettingsOpenResult::Outcome::Opened);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 40);
    // No Commit or Close follows: switching to memory has to write the pending 41 itself, which
    // the raw read at the end confirms.
    SettingsStore::SetInt("TotalCoins", 41);
    SettingsStore::UseInMemory();
    EXPECT_FALSE(SettingsStore::HasKey("TotalCoins"));
    EXPECT_EQ(Sql(path, "SELECT value FROM settings WHERE key = 'TotalCoins'"), "41");
}

}  // namespace
