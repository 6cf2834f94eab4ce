#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/picture.h"

namespace eng {

class WebTransport;

// One web request, as the game holds it: running until the client's poll marks it done, then
// either an error text or a status and a body. Dropping the last reference to a running
// request cancels its transfer.
class WebRequest {
  public:
    enum class Kind { Text, Picture };

    WebRequest(Kind kind, std::string url) : kind_(kind), url_(std::move(url)) {}
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    Kind kind() const { return kind_; }
    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Empty on success; otherwise why there is no usable reply (no connection, time-out, an
    // HTTP error status, a reply over the size cap).
    const std::string& error() const { return error_; }
    long responseCode() const { return status_; }
    const std::string& text() const { return body_; }
    // The downloaded picture of a picture request, decoded off the main loop before the
    // request is done; null when the reply does not decode, with the reason in pictureError().
    const Picture* picture();
    const std::string& pictureError();
    // Whether the picture was decoded on the thread that polls (never, for a picture request
    // the client completed; for tests).
    bool decodedOnPollingThread() const { return decodedOnPoller_; }

  private:
    friend class WebClient;
    void Finish(long status, std::string body, std::string error);

    Kind kind_;
    std::string url_;
    bool done_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;
    bool decoded_ = false;
    bool decodedOnPoller_ = false;
    PictureLimit limit_;
    std::unique_ptr<Picture> picture_;
    std::string pictureError_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

// A field of a form POST; fields are sent in the order given.
struct FormField {
    std::string name;
    std::string value;
};

// The engine's web requests, carried by the backend's transport (libcurl on the desktop, the
// browser's fetch on the web, the loopback alone in headless runs): nothing blocks; Poll(), once
// per frame on the main loop, moves the transfers on and completes them, so every completion is
// seen on the main loop. Replies are capped in size. Time-outs count on the given clock (game
// time), so simulated runs time out on simulated time.
class WebClient {
  public:
    static constexpr size_t kTextCap = 64 * 1024;
    static constexpr size_t kPictureCap = 2 * 1024 * 1024;

    // Requests go over `transport` (the backend's). `clock` gives the time in seconds that
    // time-outs count on (empty: the steady clock); `reachable` says whether the device has a
    // network at all (requests made without one fail at the next poll).
    WebClient(std::unique_ptr<WebTransport> transport, std::function<double()> clock = {},
              std::function<bool()> reachable = {});
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The base address of the game's own server ("http://host:port", no trailing slash).
    void SetServerBase(std::string base);
    const std::string& ServerBase() const { return serverBase_; }

    // A POST of the fields as application/x-www-form-urlencoded, reply read as text.
    // timeoutSeconds 0 means no time-out of our own.
    WebRequestPtr PostForm(const std::string& url, const std::vector<FormField>& fields,
                           double timeoutSeconds = 0);
    // A GET of a picture, decoded on a worker thread once it has arrived (the request is done
    // after that) and refused when larger than `limit`.
    WebRequestPtr GetPicture(const std::string& url, double timeoutSeconds,
                             PictureLimit limit = {});

    // Moves every transfer on without waiting; completes those that ended.
    void Poll();
    // Polls, waiting on the sockets, until no transfer is running or `wallSeconds` of real
    // time have passed; gives true when none is running. For tests and tools.
    bool WaitAll(double wallSeconds);
    size_t Running() const;

    // The form body for the fields: name=value pairs joined by '&', both escaped.
    static std::string EncodeForm(const std::vector<FormField>& fields);

  private:
    struct Transfer;
    WebRequestPtr Add(WebRequest::Kind kind, const std::string& url, const std::string* form,
                      double timeoutSeconds, size_t cap, PictureLimit limit);
    void Complete(Transfer& t, long status, std::string error);
    void Remove(size_t index);
    double Now() const;

    std::unique_ptr<WebTransport> transport_;
    std::function<double()> clock_;
    std::function<bool()> reachable_;
    std::string serverBase_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace eng
