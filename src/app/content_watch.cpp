/*
 * Compares a fresh snapshot of the folder with the last one accepted, and holds a differing one
 * back until the next look finds it again.
 */
#include "app/content_watch.h"

#include <system_error>

namespace app {

ContentWatch::ContentWatch(std::filesystem::path folder)
    : folder_(std::move(folder)), running_(Look()) {}

ContentWatch::Stamps ContentWatch::Look() const {
    Stamps out;
    std::error_code ec;
    auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, options, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, which ends the walk, so one unreadable file is merely skipped.
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        auto time = it->last_write_time(fileError);
        auto size = fileError ? 0 : it->file_size(fileError);
        // A file that went while it was looked at counts as gone.
        if (fileError) continue;
        out[it->path().lexically_relative(folder_).generic_string()] = {time, size};
    }
    return out;
}

bool ContentWatch::Changed() {
    Stamps now = Look();
    if (now == running_) {
        // A change undone before it settled is forgotten.
        moving_.reset();
        return false;
    }
    // With A running, looks that find B, C, C return false, false, true.
    if (moving_ && *moving_ == now) {
        running_ = std::move(now);
        moving_.reset();
        return true;
    }
    moving_ = std::move(now);
    return false;
}

}  // namespace app
