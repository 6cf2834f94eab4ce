#pragma once

#include <string>

namespace eng {

// Which kind of device runs the game; decides whether the back key exists.
enum class PlatformId { Android, IPhone, WindowsEditor, Desktop };

// Android, the editor on Windows and this desktop build have a back key; iOS has none.
bool HasBackKey(PlatformId id);
// Android and the editor on Windows: the back key is the phone's own (each screen's
// controller acts on it). The desktop build's back key steps back, as a phone app's does.
bool UsesPhoneBackKey(PlatformId id);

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
    // The game's name where the device shows it (the window's title); most have no such place.
    virtual void SetTitle(const std::string& title) { (void)title; }
};

// Links a platform hands to the system browser or a new tab: http and https only, at most
// 4096 bytes, without spaces or control characters (a link never turns into a command-line
// flag or a second line).
bool IsWebLink(const std::string& url);
// Whether a platform may open `url`, logged either way: "Open URL: <url>", or an error saying
// it is not a web link and is not opened.
bool ApproveLink(const std::string& url);

// The short notice a platform shows after a share went to the clipboard (or could not), in
// the player's language, for kShowMs on the platform's own millisecond clock.
class ShareNotice {
  public:
    static constexpr double kShowMs = 2500;
    void Show(bool copied, const std::string& language, double nowMs);
    // The text to show at `nowMs`; empty once it has been shown long enough.
    std::string At(double nowMs) const;

  private:
    std::string text_;
    double until_ = 0;
};

// Japanese when LC_ALL, LC_MESSAGES or LANG (the first one set) names Japanese.
std::string LanguageFromEnvironment();

}  // namespace eng
