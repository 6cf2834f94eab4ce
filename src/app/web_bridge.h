#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/host.h"
#include "app/replay.h"

namespace app {

// The door through which browser tests reach the game a page runs. Calls (name, text) give
// a JSON text back:
// - "line", text {"file":F,"line":N,"text":T}: runs one replay line against the live game.
//   Checks run here; what only the page and its driver can do comes back for them to do:
//   {"code":0} done; {"code":0,"pointer":"tap"|"press"|"release","x":X,"y":Y,"screen":[W,H],
//   "frames":1,"before":B} a click (or half of one) to make at pixel (X, Y) of the game's W x H
//   screen after B frames (the hold on taps after a change of view, waited out), then frames
//   to run; {"code":0,"frames":N}; {"code":0,"key":"back","frames":1};
//   {"code":0,"driver":[words]} a line for the driver (start, restart, server replies,
//   screenshot); {"code":0,"settle":true} wait until "running" is 0 (server wait);
//   {"code":1|2,"message":"file:line: ..."} a failed check or a script error, as the
//   desktop replay prints them.
// - "run", text {"file":F,"text":SCRIPT,"from":N}: runs the script's lines from line N inside
//   the page, clicks and waits made on the game as the headless replay makes them (nothing is
//   drawn, the log not echoed), until its end ({"code":0,"done":true}) or a line for the driver,
//   which comes back as above with "next": the line to go on from. For timing the game itself.
// - "running": hands over the answers that have arrived (as `server wait` does, no frame runs),
//   then how many web requests are still in flight, as decimal text.
// - "state": {"scene":S,"views":[...],"frame":N,"screen":[W,H]}.
// An unknown call or a malformed text gives {"code":2,"message":...}.
class WebBridge {
  public:
    explicit WebBridge(Host& game);
    std::string Call(std::string_view name, std::string_view text);

  private:
    std::string Answer(const LiveResult& r);
    std::string RunScript(const std::string& file, const std::string& text, size_t from);
    Host& game_;
    LiveReplay replay_;
};

// The advertising provider the page's address asks for (ads=house|offline|scripted; the
// browser tests play with the scripted one, as replays do), house otherwise. Web build only.
std::string WebAdsFromPage();

// A bridge for the game, as the function the web backend registers.
std::function<std::string(std::string_view, std::string_view)> MakeWebBridge(Host& game);

}  // namespace app
