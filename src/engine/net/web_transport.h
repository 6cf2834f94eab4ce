#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/picture.h"

namespace eng {

// What carries WebClient's requests: libcurl on the desktop (backend/sdl/curl_transport.cpp),
// the browser's fetch on the web (backend/web/web_fetch.cpp), and in headless runs one that
// reaches only this machine (backend/headless/served_transport.h). The client keeps what every
// carrier shares: the size caps it hands over, time-outs, cancelling a request nobody holds, the
// status check, and handing completions to the game only from its Poll. A transport starts,
// moves on and drops transfers, and reports each one that ended.
class WebTransport {
  public:
    struct Request {
        std::string url;
        const std::string* form = nullptr;  // a urlencoded POST body; null for a GET
        size_t cap = 0;                     // the most reply bytes to take
        bool picture = false;               // decode the reply off the main loop
        PictureLimit limit;                 // a picture larger than this is refused
    };
    // How a transfer ended. `error` is for no usable reply (no connection, a reply over the
    // cap); an HTTP status outside 2xx is the client's to judge.
    struct Reply {
        long status = 0;
        std::string body;
        std::string error;
        // A picture reply decoded off the main loop: the picture, or why it does not decode.
        // A picture reply not decoded keeps its bytes in `body`.
        bool decoded = false;
        std::unique_ptr<Picture> picture;
        std::string pictureError;
    };
    using Done = std::function<void(int id, Reply reply)>;

    virtual ~WebTransport() = default;
    // Starts a transfer; its id (above 0), or 0 with `error` set when it cannot start.
    virtual int Begin(const Request& request, std::string& error) = 0;
    // Moves the transfers on without waiting and reports each that ended, once.
    virtual void Poll(const Done& done) = 0;
    // True once a transfer's whole reply is in while it is still being finished (a picture
    // decoding): it no longer times out.
    virtual bool Arrived(int id) const = 0;
    // The HTTP status received so far by a running transfer; 0 when none.
    virtual long StatusSoFar(int id) const = 0;
    // Drops a transfer: cancels it when it still runs, forgets it when it has ended.
    virtual void End(int id) = 0;
    // Waits up to `seconds` for something to happen; false when nothing can be waited for in
    // this build (the browser delivers replies only between tasks).
    virtual bool Wait(double seconds) = 0;
};

// Whether an HTTP status is a success (2xx): only then is a reply used, or a picture decoded.
inline bool HttpOk(long status) {
    return status >= 200 && status <= 299;
}

// The transport of this build's platform. With `loopbackOnly` it looks up no name and reaches
// only this machine: any other host fails at once, redirects included.
std::unique_ptr<WebTransport> MakeWebTransport(bool loopbackOnly = false);

// Decodes a picture reply that reached the game undecoded, on the calling thread: nothing,
// with `error` set, when it does not decode (or this build cannot decode pictures itself).
std::optional<Picture> DecodePictureReply(const std::string& body, std::string& error,
                                          PictureLimit limit);

}  // namespace eng
