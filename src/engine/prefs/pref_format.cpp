/*
 * Turns a preference map and its generation number into a checksummed byte string and back.
 * TransferFile and TransferEntry walk the layout for both directions: a Writer appends the fields
 * it is given, a Reader fills them in, and kReading selects the steps that differ. The Reader
 * keeps its first error and reads nothing after it, so the walk need not test every field.
 * DecodePrefFile checks size and checksum before it parses, while PrefFileVersion reads just the
 * start of a file whose checksum holds.
 */
#include "engine/prefs/pref_format.h"

#include <array>
#include <type_traits>
#include <utility>

namespace eng {
namespace {

// Entry i is what byte i becomes after eight single-bit steps of the reflected CRC-32, worked out
// at compile time so that Crc32 needs one lookup per byte.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr uint32_t kMagic =
    uint32_t{'M'} | uint32_t{'L'} << 8 | uint32_t{'P'} << 16 | uint32_t{'F'} << 24;
constexpr uint8_t kIntKind = 0;
constexpr uint8_t kTextKind = 1;
// Magic, version, generation and entry count make 20 bytes; with the 4-byte checksum an empty map
// takes 24, the smallest file accepted.
constexpr size_t kHeaderBytes = 4 + 4 + 8 + 4;
constexpr size_t kTrailerBytes = 4;
// Kind byte, key length and the smallest value (a 4-byte int or an empty text's length).
constexpr size_t kMinEntryBytes = 1 + 4 + 4;

class Writer {
  public:
    static constexpr bool kReading = false;

    explicit Writer(std::string& out) : out_(out) {}

    // Writing has no input to doubt, so this and the empty checks below exist to let the shared
    // templates compile for a Writer.
    bool Ok() const { return true; }
    void Fail(std::string_view) {}

    template <typename T>
    void Uint(const T& value) {
        static_assert(std::is_unsigned_v<T>);
        // Low byte first on every machine: the 32-bit value 0x01020304 is written as 04 03 02 01.
        for (size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<char>(static_cast<uint8_t>(value >> (8 * i))));
    }
    void Int(const int32_t& value) { Uint(static_cast<uint32_t>(value)); }
    void Bytes(const std::string& text) {
        Uint(static_cast<uint32_t>(text.size()));
        out_.append(text);
    }

    void CheckCount(uint32_t) {}
    void ExpectTrailer() {}
    // Sums everything in out_, so the string must hold nothing but this file.
    uint32_t CrcSoFar() const { return Crc32(out_); }

  private:
    std::string& out_;
};

class Reader {
  public:
    static constexpr bool kReading = true;

    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    void Fail(std::string_view why) {
        // Later failures tend to follow from the first, so the first reason stays. An empty error_
        // means success, so why must not be empty.
        if (error_.empty()) error_ = why;
    }

    template <typename T>
    void Uint(T& value) {
        static_assert(std::is_unsigned_v<T>);
        // A field that cannot be read comes out as zero, not as whatever the caller had there.
        value = 0;
        if (!Need(sizeof(T), "the file ends inside a field")) return;
        for (size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<T>(value | T{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i));
        pos_ += sizeof(T);
    }
    void Int(int32_t& value) {
        uint32_t raw = 0;
        Uint(raw);
        value = static_cast<int32_t>(raw);
    }
    void Bytes(std::string& text) {
        uint32_t length = 0;
        Uint(length);
        // The length is checked before anything is copied, so a damaged one cannot ask for a huge
        // string. If reading the length itself failed, this returns too and text stays as it was.
        if (!Need(length, "a length runs past the end")) return;
        text.assign(bytes_.substr(pos_, length));
        pos_ += length;
    }

    void CheckCount(uint32_t count) {
        // Refuses an impossible count before the entry loop starts. With 94 bytes left, 4 of them
        // the checksum, 94 / 9 allows at most 10 entries, so a count of 11 fails.
        if (Ok() && count > Remaining() / kMinEntryBytes) Fail("the entry count runs past the end");
    }
    void ExpectTrailer() {
        if (Ok() && Remaining() != kTrailerBytes) Fail("trailing bytes after the entries");
    }
    uint32_t CrcSoFar() const { return Crc32(bytes_.substr(0, pos_)); }

  private:
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool Need(size_t count, std::string_view why) {
        if (!Ok()) return false;
        // Compared with what is left instead of adding count to pos_, a sum that could overflow.
        // pos_ moves only after this check, so it never passes the end.
        if (count > Remaining()) {
            Fail(why);
            return false;
        }
        return true;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
    std::string error_;
};

// The one description of an entry's layout, shared by reading and writing so they cannot drift.
template <typename Archive, typename Key, typename Value>
void TransferEntry(Archive& ar, Key& key, Value& value) {
    uint8_t kind = 0;
    // The kind on disk is the variant's index, so int32_t must stay the first alternative of
    // PrefValue and the string the second; otherwise std::get below would throw and old files
    // would be misread.
    if constexpr (!Archive::kReading) kind = static_cast<uint8_t>(value.index());
    ar.Uint(kind);
    ar.Bytes(key);
    if constexpr (Archive::kReading) {
        if (kind == kIntKind) {
            // Selects the alternative that std::get expects below. If the kind could not be read
            // it is 0, so this branch runs and the Int that follows reads nothing.
            value.template emplace<int32_t>();
        } else if (kind == kTextKind) {
            value.template emplace<std::string>();
        } else {
            ar.Fail("an entry has an unknown kind");
            return;
        }
    }
    if (kind == kIntKind) {
        ar.Int(std::get<int32_t>(value));
    } else {
        ar.Bytes(std::get<std::string>(value));
    }
}

// The one description of the whole file's layout.
template <typename Archive, typename Map>
void TransferFile(Archive& ar, uint64_t& generation, Map& entries) {
    uint32_t magic = kMagic;
    uint32_t version = kPrefFormatVersion;
    ar.Uint(magic);
    if (ar.Ok() && magic != kMagic) return ar.Fail("wrong magic");
    ar.Uint(version);
    if (ar.Ok() && version != kPrefFormatVersion)
        return ar.Fail("unknown version " + std::to_string(version));
    ar.Uint(generation);
    uint32_t count = 0;
    if constexpr (!Archive::kReading) count = static_cast<uint32_t>(entries.size());
    ar.Uint(count);
    ar.CheckCount(count);
    if constexpr (Archive::kReading) {
        // Stops at the first failed entry, so a bad file does not run through the rest of its
        // count.
        for (uint32_t i = 0; i < count && ar.Ok(); ++i) {
            std::string key;
            PrefValue value;
            TransferEntry(ar, key, value);
            // emplace does not replace an existing key, and its false result is what reveals a
            // duplicate.
            if (ar.Ok() && !entries.emplace(std::move(key), std::move(value)).second)
                ar.Fail("a key appears twice");
        }
    } else {
        for (const auto& [key, value] : entries)
            TransferEntry(ar, key, value);
    }
    // Checked before the checksum is read, so the four bytes read next are exactly the last ones
    // of the file.
    ar.ExpectTrailer();
    if (!ar.Ok()) return;
    // Taken before the checksum field is passed, so the sum covers all that comes before it and
    // not itself.
    const uint32_t crc = ar.CrcSoFar();
    // A Writer appends this value as it stands; a Reader overwrites it with the one in the file,
    // which makes the comparison below meaningful.
    uint32_t stored = crc;
    ar.Uint(stored);
    if (ar.Ok() && stored != crc) ar.Fail("checksum mismatch");
}

}  // namespace

// The usual CRC-32, with all bits set at the start and inverted at the end: "123456789" gives
// 0xCBF43926 and empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes)
        c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string EncodePrefFile(uint64_t generation, const PrefMap& entries) {
    std::string out;
    Writer writer(out);
    TransferFile(writer, generation, entries);
    return out;
}

std::optional<uint32_t> PrefFileVersion(std::string_view bytes) {
    // Magic and version take 8 bytes and the checksum 4, so anything under 12 bytes cannot name a
    // version.
    if (bytes.size() < 8 + kTrailerBytes) return std::nullopt;
    // Only a whole file speaks for its version; damage in the header must not pass for one.
    const std::string_view body = bytes.substr(0, bytes.size() - kTrailerBytes);
    uint32_t stored = 0;
    for (size_t i = 0; i < kTrailerBytes; ++i)
        stored |= uint32_t{static_cast<uint8_t>(bytes[body.size() + i])} << (8 * i);
    if (stored != Crc32(body)) return std::nullopt;
    // Only the magic and version are parsed, so a file of another version can be recognised even
    // if the rest of its layout differs.
    Reader reader(bytes.substr(0, 8));
    uint32_t magic = 0, version = 0;
    reader.Uint(magic);
    reader.Uint(version);
    if (!reader.Ok() || magic != kMagic) return std::nullopt;
    return version;
}

bool DecodePrefFile(std::string_view bytes, PrefFile& out, std::string& error) {
    // Emptied first, because a key left from an earlier decode would be reported as appearing
    // twice.
    out = PrefFile{};
    if (bytes.size() > kMaxPrefFileBytes) {
        error = "larger than " + std::to_string(kMaxPrefFileBytes) + " bytes";
        return false;
    }
    if (bytes.size() < kHeaderBytes + kTrailerBytes) {
        error = "too short (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    // Checking the sum first names the usual damage (a torn or flipped byte) for what it is.
    const std::string_view body = bytes.substr(0, bytes.size() - kTrailerBytes);
    uint32_t stored = 0;
    for (size_t i = 0; i < kTrailerBytes; ++i)
        stored |= uint32_t{static_cast<uint8_t>(bytes[body.size() + i])} << (8 * i);
    if (stored != Crc32(body)) {
        error = "checksum mismatch";
        return false;
    }
    // Gets the checksum bytes as well, since TransferFile expects to find them after the entries
    // and reads them itself.
    Reader reader(bytes);
    TransferFile(reader, out.generation, out.entries);
    // After a failure here out may already hold some of the entries, so it is meaningful only when
    // the result is true.
    if (!reader.Ok()) {
        error = reader.Error();
        return false;
    }
    error.clear();
    return true;
}

}  // namespace eng
