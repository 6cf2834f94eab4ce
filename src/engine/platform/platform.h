#pragma once

#include <string>

namespace eng {

// Which kind of device runs the game; decides whether the back key exists.
enum class PlatformId { Android, IPhone, WindowsEditor, Desktop };

// Android, the editor on Windows and this desktop build have a back key; iOS has none.
bool HasBackKey(PlatformId id);

// The one seam through which the engine and the game reach the device.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual PlatformId Id() const = 0;
    // "ja" or "en": Japanese when the system language is Japanese, English otherwise.
    virtual std::string Language() const = 0;
    virtual void OpenURL(const std::string& url) = 0;
    virtual void Share(const std::string& text, const std::string& url) = 0;
    virtual void Quit() = 0;
    virtual bool NetworkReachable() const = 0;
    // Screen size in pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
};

// Japanese when LC_ALL, LC_MESSAGES or LANG (the first one set) names Japanese.
std::string LanguageFromEnvironment();

}  // namespace eng
