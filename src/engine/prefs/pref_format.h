#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

using PrefValue = std::variant<int32_t, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Layout, little-endian throughout:
//   "MLPF"  u32 version  u64 generation  u32 count
//   count x (u8 kind  u32 keyLength  key  (i32 value | u32 textLength  text))
//   u32 CRC-32 of every byte before it
inline constexpr uint32_t kPrefFormatVersion = 1;
inline constexpr size_t kMaxPrefFileBytes = size_t{64} << 20;

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320).
uint32_t Crc32(std::string_view bytes);

std::string EncodePrefFile(uint64_t generation, const PrefMap& entries);

struct PrefFile {
    uint64_t generation = 0;
    PrefMap entries;
};

// The version of a whole file (its magic right and its trailing checksum holding, which every
// version keeps); nothing otherwise. A version above kPrefFormatVersion is a file of a newer
// build of the game.
std::optional<uint32_t> PrefFileVersion(std::string_view bytes);

// On failure returns false and says why in `error`; `out` then holds nothing useful.
bool DecodePrefFile(std::string_view bytes, PrefFile& out, std::string& error);

}  // namespace eng
