// The preference store over a key-value storage (the browser's localStorage): the same file
// format, generations and checksum as on disk, two copies of which the newest valid one wins,
// damaged copies set aside and never overwritten, and a full or refused storage reported as
// failed saves while the game goes on.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/key_value_files.h"
#include "engine/prefs/pref_format.h"
#include "engine/prefs/pref_store.h"

namespace eng {
namespace {

// Runs PrefStore over an in-memory FakeStorage through KeyValueFileOps and looks at what ends up
// under the keys. The store tests share one storage between several stores, so opening another
// store on it plays the part of a reload. Stored values are base64 text around the binary file
// format, and Decoded undoes both layers before generations or entries are compared. Between saves
// the tests switch on storage errors or plant a bad value, then check both the running store and a
// freshly opened one. The Base64 test covers the text layer by itself.
constexpr const char* kPrefix = "mothlight/";
constexpr const char* kDat = "mothlight/prefs.dat";
constexpr const char* kBak = "mothlight/prefs.bak";

// localStorage as the tests need it: values by key, and a switch for a full or refused one.
class FakeStorage : public KeyValueStorage {
  public:
    int failSet = 0;  // errno every Set gives (0: none)
    // Makes Get, Set and Remove all give EACCES, while failSet stops writes alone and leaves reads
    // working. Values and Put ignore both switches, so a test can still look inside.
    bool refused = false;

    int Get(const std::string& key, std::string& out) override {
        std::lock_guard lock(mutex_);
        if (refused) return EACCES;
        auto it = values_.find(key);
        // A missing key gives ENOENT, so the caller can tell an empty storage from a refused one.
        if (it == values_.end()) return ENOENT;
        out = it->second;
        return 0;
    }
    int Set(const std::string& key, const std::string& value) override {
        std::lock_guard lock(mutex_);
        if (refused) return EACCES;
        if (failSet) return failSet;
        values_[key] = value;
        // Reached after both failure checks, so the list holds the writes that took effect and not
        // the attempts.
        sets_.push_back(key);
        return 0;
    }
    int Remove(const std::string& key) override {
        std::lock_guard lock(mutex_);
        if (refused) return EACCES;
        // Removing a key that is not there still counts as success.
        values_.erase(key);
        return 0;
    }
    std::map<std::string, std::string> Values() {
        std::lock_guard lock(mutex_);
        // Hands out a copy made under the lock, so a test can walk it while the store goes on
        // writing.
        return values_;
    }
    // The keys written since the last call, in order.
    std::vector<std::string> TakeSets() {
        std::lock_guard lock(mutex_);
        return std::exchange(sets_, {});
    }
    // Plants a value behind the store's back: it skips the failure switches and is not recorded in
    // sets_.
    void Put(const std::string& key, const std::string& value) {
        std::lock_guard lock(mutex_);
        values_[key] = value;
    }

  private:
    // Guards the values and the write list, because the store saves on a writer thread while the
    // test reads them.
    std::mutex mutex_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> sets_;
};

std::unique_ptr<PrefStore> Open(const std::shared_ptr<FakeStorage>& storage) {
    return std::make_unique<PrefStore>("/mothlight", KeyValueFileOps(storage, kPrefix));
}

// The checks here do not stop the test, so after a failure the caller gets a file that may be only
// partly filled.
PrefFile Decoded(const std::string& base64) {
    std::string bytes, error;
    EXPECT_TRUE(DecodeBase64(base64, bytes));
    PrefFile file;
    EXPECT_TRUE(DecodePrefFile(bytes, file, error)) << error;
    return file;
}

// The map sorts its keys, so prefs.bak comes before prefs.dat in the result whatever order they
// were written in.
std::vector<std::string> Keys(const std::map<std::string, std::string>& values) {
    std::vector<std::string> keys;
    for (auto& [key, value] : values)
        keys.push_back(key);
    return keys;
}

TEST(Base64, RoundTripsEveryByteAndRefusesWhatIsNotCanonical) {
    struct Case {
        std::string bytes, text;
    };
    // The lengths cover each padding: one byte left over gives two signs, two give one, none gives
    // none. In the last case the explicit length 3 keeps the leading zero byte. Bytes 00 FF 10
    // split into the six-bit values 0, 15, 60, 16, which are A, P, 8, Q.
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"f", "Zg=="},
                                           {"fo", "Zm8="},
                                           {"foo", "Zm9v"},
                                           {"foob", "Zm9vYg=="},
                                           {"foobar", "Zm9vYmFy"},
                                           {std::string("\0\xff\x10", 3), "AP8Q"}}) {
        EXPECT_EQ(EncodeBase64(c.bytes), c.text);
        std::string back;
        EXPECT_TRUE(DecodeBase64(c.text, back)) << c.text;
        EXPECT_EQ(back, c.bytes);
    }
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    std::string back;
    ASSERT_TRUE(DecodeBase64(EncodeBase64(all), back));
    EXPECT_EQ(back, all);
    // Zh== would give the same byte as Zg== if the unused low bits were ignored, so it must fail
    // to keep one text per value. The others lack padding, carry too few bits, use a character
    // outside the alphabet, or have padding before the end.
    for (const char* bad : {"Zg", "Zg=", "Zh==", "Z===", "Zm9v!A==", "=AAA", "Zg==Zg=="})
        EXPECT_FALSE(DecodeBase64(bad, back)) << bad;
}

TEST(PrefsKeyValue, SavesTwoCopiesInTheDiskFormatAndReloadsTheNewest) {
    auto storage = std::make_shared<FakeStorage>();
    {
        auto store = Open(storage);
        store->SetInt("isSaved", 1);
        store->SetString("Items", "Key,,,,,");
        ASSERT_TRUE(store->FlushNow());
        // The first save has no earlier copy to keep, so no backup key appears yet.
        EXPECT_EQ(Keys(storage->Values()), (std::vector<std::string>{kDat}));
        store->SetString("CurrentFrame", "E");
        ASSERT_TRUE(store->FlushNow());
    }
    auto values = storage->Values();
    EXPECT_EQ(Keys(values), (std::vector<std::string>{kBak, kDat}));
    PrefFile dat = Decoded(values[kDat]), bak = Decoded(values[kBak]);
    // The second save moved the two-entry state into the backup and wrote three entries one
    // generation higher.
    EXPECT_EQ(dat.generation, bak.generation + 1);
    EXPECT_EQ(dat.entries.size(), 3u);
    EXPECT_EQ(bak.entries.size(), 2u);

    auto again = Open(storage);
    EXPECT_EQ(again->GetInt("isSaved", 0), 1);
    EXPECT_EQ(again->GetString("Items", ""), "Key,,,,,");
    EXPECT_EQ(again->GetString("CurrentFrame", ""), "E");
    EXPECT_EQ(again->Generation(), dat.generation);
}

// Every save writes the copy before and the new copy once each, and no temporary file: the
// storage's one write is already whole. What a save acknowledged is there for the next page.
TEST(PrefsKeyValue, ASaveWritesEachCopyOnceAndNoTemporaryFile) {
    auto storage = std::make_shared<FakeStorage>();
    auto store = Open(storage);
    // Drops whatever opening the store may have written, so the lists below cover saves alone.
    storage->TakeSets();
    store->SetInt("isSaved", 1);
    ASSERT_TRUE(store->FlushNow());
    EXPECT_EQ(storage->TakeSets(), (std::vector<std::string>{kDat}));
    for (const char* frame : {"E", "S"}) {
        store->SetString("CurrentFrame", frame);
        ASSERT_TRUE(store->FlushNow());
        // TakeSets keeps the order of writing, so this also checks that the backup is written
        // before the newest copy is replaced.
        EXPECT_EQ(storage->TakeSets(), (std::vector<std::string>{kBak, kDat})) << frame;
        EXPECT_EQ(Keys(storage->Values()), (std::vector<std::string>{kBak, kDat}));
        EXPECT_EQ(Open(storage)->GetString("CurrentFrame", ""), frame);
    }
    // A save that fails at its rename leaves the acknowledged copies and nothing half-made.
    storage->failSet = ENOSPC;
    store->SetString("CurrentFrame", "W");
    EXPECT_FALSE(store->FlushNow());
    storage->failSet = 0;
    EXPECT_EQ(Keys(storage->Values()), (std::vector<std::string>{kBak, kDat}));
    EXPECT_EQ(Open(storage)->GetString("CurrentFrame", ""), "S");
    // W is still pending in memory after the failed save, so flushing again is enough and no new
    // Set call is needed.
    ASSERT_TRUE(store->FlushNow());
    EXPECT_EQ(Open(storage)->GetString("CurrentFrame", ""), "W");
}

TEST(PrefsKeyValue, ADamagedCopyIsSetAsideWithItsBytesAndTheOtherOneLoads) {
    struct Case {
        const char* name;
        const char* damaged;  // which key is damaged
        std::string value;    // what it holds instead
        std::string expectFrame;
    };
    std::string badChecksum;
    {
        std::string bytes = EncodePrefFile(7, {{"CurrentFrame", std::string("W")}});
        // Flips one bit in the stored checksum and leaves the rest well formed. Generation 7 is
        // above both good copies, so W would win if the checksum were not checked.
        bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
        badChecksum = EncodeBase64(bytes);
    }
    // Two saves leave N in the backup and E in the newest copy. Damage to prefs.dat must therefore
    // bring back N, and damage to prefs.bak must leave E.
    for (const Case& c : std::vector<Case>{
             {"newest copy not base64", kDat, "{not a save}", "N"},
             {"newest copy with a bad checksum", kDat, badChecksum, "N"},
             {"newest copy cut short", kDat, "TUxQRg==", "N"},
             {"older copy damaged", kBak, "????", "E"},
         }) {
        SCOPED_TRACE(c.name);
        auto storage = std::make_shared<FakeStorage>();
        {
            auto store = Open(storage);
            store->SetString("CurrentFrame", "N");
            ASSERT_TRUE(store->FlushNow());
            store->SetString("CurrentFrame", "E");
            ASSERT_TRUE(store->FlushNow());
        }
        storage->Put(c.damaged, c.value);

        auto store = Open(storage);
        EXPECT_EQ(store->GetString("CurrentFrame", ""), c.expectFrame);
        store->SetString("CurrentFrame", "S");
        ASSERT_TRUE(store->FlushNow());
        // Nothing changed since the flush before, and that must still report success.
        ASSERT_TRUE(store->FlushNow());

        // The damaged value lives on under a set-aside key, unchanged by the saves after it.
        std::vector<std::string> setAside;
        for (auto& [key, value] : storage->Values())
            if (key.rfind(std::string(c.damaged) + ".damaged-", 0) == 0) {
                setAside.push_back(key);
                EXPECT_EQ(value, c.value);
            }
        EXPECT_EQ(setAside.size(), 1u);
        auto reopened = Open(storage);
        EXPECT_EQ(reopened->GetString("CurrentFrame", ""), "S");
    }
}

TEST(PrefsKeyValue, AFullOrRefusedStorageFailsSavesAndKeepsTheLastGoodCopy) {
    struct Case {
        const char* name;
        int failSet;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{{"full", ENOSPC, false},
                                           {"refused on writing", EACCES, false},
                                           {"refused altogether", 0, true}}) {
        SCOPED_TRACE(c.name);
        auto storage = std::make_shared<FakeStorage>();
        auto store = Open(storage);
        store->SetInt("bombNum", 1);
        ASSERT_TRUE(store->FlushNow());
        const auto saved = storage->Values();

        storage->failSet = c.failSet;
        storage->refused = c.refused;
        store->SetInt("bombNum", 2);
        EXPECT_FALSE(store->FlushNow());
        // No value changed in between, yet this must fail too: the state is still unsaved and the
        // flush tries it again.
        EXPECT_FALSE(store->FlushNow());
        EXPECT_GE(store->ConsecutiveFailures(), 2);
        EXPECT_FALSE(store->AllSaved());
        EXPECT_EQ(store->GetInt("bombNum", 0), 2);  // the game goes on in memory

        // Cleared before the storage is opened again, since a refused storage would fail the reads
        // as well.
        storage->failSet = 0;
        storage->refused = false;
        // Nothing half-written: the copy saved before the failures still loads whole.
        for (auto& [key, value] : storage->Values())
            if (key != "mothlight/prefs.tmp" && saved.count(key)) {
                EXPECT_EQ(Decoded(value).generation, Decoded(saved.at(key)).generation) << key;
            }
        // A new store sees only what the storage holds, so it finds 1 while the first store still
        // has 2 in memory.
        EXPECT_EQ(Open(storage)->GetInt("bombNum", 0), 1);

        ASSERT_TRUE(store->FlushNow());
        EXPECT_EQ(store->ConsecutiveFailures(), 0);
        EXPECT_EQ(Open(storage)->GetInt("bombNum", 0), 2);
    }
}

}  // namespace
}  // namespace eng
