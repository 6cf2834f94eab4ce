// WebClient's transport in the browser: the browser's fetch instead of libcurl. Replies are
// kept until the client's next Poll, so they arrive on the main loop; pictures are decoded by
// the browser and arrive as RGBA pixels.
#include <emscripten.h>

#include <map>

#include "engine/backend/web/web_js.h"
#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"

namespace eng {

namespace {

struct Arrival {
    long status = 0;
    std::string body;
    int width = 0, height = 0;
    std::string error;
};

std::map<int, Arrival>& Arrivals() {
    static std::map<int, Arrival> arrivals;
    return arrivals;
}

// Fetch ids name replies in the one table above, whichever client started them.
int nextFetch = 1;

class FetchTransport final : public WebTransport {
  public:
    ~FetchTransport() override {
        while (!running_.empty())
            End(running_.begin()->first);
    }

    int Begin(const Request& q, std::string&) override {
        int id = nextFetch++;
        ml_js_fetch(id, q.url.c_str(), q.form ? q.form->c_str() : nullptr, static_cast<int>(q.cap),
                    q.picture ? 1 : 0, q.picture ? q.limit.width : 0,
                    q.picture ? q.limit.height : 0);
        running_[id] = q.picture;
        return id;
    }

    void Poll(const Done& done) override {
        auto& arrivals = Arrivals();
        for (auto it = running_.begin(); it != running_.end();) {
            auto arrived = arrivals.find(it->first);
            if (arrived == arrivals.end()) {
                ++it;
                continue;
            }
            int id = it->first;
            bool picture = it->second;
            Arrival a = std::move(arrived->second);
            arrivals.erase(arrived);
            it = running_.erase(it);
            done(id, ToReply(picture, std::move(a)));
        }
    }

    bool Arrived(int) const override { return false; }
    long StatusSoFar(int) const override { return 0; }

    void End(int id) override {
        if (running_.erase(id) && !Arrivals().erase(id)) ml_js_fetch_abort(id);
    }

    // The browser delivers replies only between tasks; nothing can be waited for here.
    bool Wait(double) override { return false; }

  private:
    static Reply ToReply(bool picture, Arrival a) {
        Reply r;
        r.status = a.status;
        // A picture that arrived but does not decode: the request itself succeeded.
        if (picture && (a.width < 0 || a.error.empty())) {
            r.decoded = true;
            if (a.width > 0 && a.height > 0 &&
                a.body.size() == static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 4) {
                auto pic = std::make_unique<Picture>();
                pic->width = a.width;
                pic->height = a.height;
                pic->rgba.assign(a.body.begin(), a.body.end());
                r.picture = std::move(pic);
            } else {
                r.pictureError = a.error.empty() ? "not a picture the browser can decode" : a.error;
            }
        } else {
            r.body = std::move(a.body);
            r.error = std::move(a.error);
        }
        return r;
    }

    std::map<int, bool> running_;  // fetch id: whether a picture
};

}  // namespace

// Headless runs, the only ones that ask for the loopback alone, do not run in the browser.
std::unique_ptr<WebTransport> MakeWebTransport(bool) {
    return std::make_unique<FetchTransport>();
}

std::optional<Picture> DecodePictureReply(const std::string&, std::string& error, PictureLimit) {
    error = "not a picture reply";
    return std::nullopt;
}

}  // namespace eng

// The browser's report of a finished fetch: a status and the body (a text reply) or the
// decoded picture's RGBA pixels and size; or an error text with status 0 (no connection, a
// reply over the cap); or, for a picture that arrived but does not decode or exceeds its
// limit, width -1 and the reason as the error.
extern "C" EMSCRIPTEN_KEEPALIVE void ml_fetch_done(int id, int status, const char* data, int length,
                                                   int width, int height, const char* error) {
    eng::Arrival a;
    a.status = status;
    if (data && length > 0) a.body.assign(data, static_cast<size_t>(length));
    a.width = width;
    a.height = height;
    if (error) a.error = error;
    eng::Arrivals()[id] = std::move(a);
}
