#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/file_ops.h"

namespace eng {

// A store of texts by key that survives the program (the browser's localStorage).
class KeyValueStorage {
  public:
    virtual ~KeyValueStorage() = default;
    // 0 with the value in `out`; ENOENT when the key is absent; another errno value when the
    // storage cannot be read at all (EACCES: refused).
    virtual int Get(const std::string& key, std::string& out) = 0;
    // 0, or an errno value: ENOSPC when the storage is full, EACCES when it is refused.
    virtual int Set(const std::string& key, const std::string& value) = 0;
    virtual int Remove(const std::string& key) = 0;
};

// The preference store's file operations over a key-value storage, so the store keeps its
// file format, generations, checksum, two copies and set-aside files there unchanged. A file
// is the key `prefix` + its file name (the folder is dropped), holding the file's bytes in
// base64, since such storages hold text. A file's bytes reach the storage when it is synced
// or closed; a rename copies the value to the new key and then removes the old one. A
// temporary file (a name ending in ".tmp") is held in memory from then until its rename,
// whose one Set puts it in place whole: a save writes its bytes once, not twice, and a save
// cut short before its rename leaves the old copies, as on a disk. A value that is not valid
// base64 reads as its own bytes, so the store sees it damaged and sets it
// aside with those bytes kept.
FileOps KeyValueFileOps(std::shared_ptr<KeyValueStorage> storage, std::string prefix);

std::string EncodeBase64(std::string_view bytes);
// False when `text` is not canonical base64 (padding included).
bool DecodeBase64(std::string_view text, std::string& out);

}  // namespace eng
