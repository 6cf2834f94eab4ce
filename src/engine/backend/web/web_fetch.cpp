// The engine's web requests in the browser: the same WebClient as on the desktop, carried by
// the browser's fetch instead of libcurl. Completions are kept until the next Poll, so they
// arrive on the main loop; caps and time-outs are the desktop's; pictures are decoded by the
// browser and arrive as RGBA pixels.
#include <emscripten.h>

#include <chrono>
#include <map>

#include "engine/backend/web/web_js.h"
#include "engine/net/url_escape.h"
#include "engine/net/web_client.h"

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

int nextFetch = 1;

}  // namespace

void WebRequest::Finish(long status, std::string body, std::string error) {
    done_ = true;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
}

const Picture* WebRequest::picture() {
    if (!decoded_ && done_) {
        decoded_ = true;
        pictureError_ = error_.empty() ? "not a picture reply" : error_;
    }
    return picture_.get();
}

const std::string& WebRequest::pictureError() {
    picture();
    return pictureError_;
}

struct WebClient::Transfer {
    int id = 0;
    std::weak_ptr<WebRequest> request;
    bool picture = false;
    double deadline = 0;
    double timeout = 0;
    std::string failNow;
};

WebClient::WebClient(std::function<double()> clock, std::function<bool()> reachable)
    : clock_(std::move(clock)), reachable_(std::move(reachable)) {}

WebClient::~WebClient() {
    while (!transfers_.empty())
        Remove(transfers_.size() - 1);
}

void WebClient::SetServerBase(std::string base) {
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    serverBase_ = std::move(base);
}

double WebClient::Now() const {
    if (clock_) return clock_();
    return emscripten_get_now() / 1000.0;
}

std::string WebClient::EncodeForm(const std::vector<FormField>& fields) {
    std::string out;
    for (auto& f : fields) {
        if (!out.empty()) out += '&';
        out += EscapeURL(f.name);
        out += '=';
        out += EscapeURL(f.value);
    }
    return out;
}

WebRequestPtr WebClient::PostForm(const std::string& url, const std::vector<FormField>& fields,
                                  double timeoutSeconds) {
    std::string form = EncodeForm(fields);
    return Add(WebRequest::Kind::Text, url, &form, timeoutSeconds, kTextCap);
}

WebRequestPtr WebClient::GetPicture(const std::string& url, double timeoutSeconds,
                                    PictureLimit limit) {
    auto request = std::make_shared<WebRequest>(WebRequest::Kind::Picture, url);
    request->limit_ = limit;
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->picture = true;
    t->timeout = timeoutSeconds;
    if (timeoutSeconds > 0) t->deadline = Now() + timeoutSeconds;
    if (reachable_ && !reachable_()) {
        t->failNow = "network is not reachable";
    } else {
        t->id = nextFetch++;
        ml_js_fetch(t->id, url.c_str(), nullptr, static_cast<int>(kPictureCap), 1, limit.width,
                    limit.height);
    }
    transfers_.push_back(std::move(t));
    return request;
}

WebRequestPtr WebClient::Add(WebRequest::Kind kind, const std::string& url, const std::string* form,
                             double timeoutSeconds, size_t cap) {
    auto request = std::make_shared<WebRequest>(kind, url);
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->timeout = timeoutSeconds;
    if (timeoutSeconds > 0) t->deadline = Now() + timeoutSeconds;
    if (reachable_ && !reachable_()) {
        t->failNow = "network is not reachable";
    } else {
        t->id = nextFetch++;
        ml_js_fetch(t->id, url.c_str(), form ? form->c_str() : nullptr, static_cast<int>(cap), 0, 0,
                    0);
    }
    transfers_.push_back(std::move(t));
    return request;
}

void WebClient::Complete(Transfer& t, std::string error) {
    if (auto r = t.request.lock()) r->Finish(0, "", std::move(error));
}

void WebClient::StartDecode(Transfer&) {}

void WebClient::Remove(size_t index) {
    Transfer& t = *transfers_[index];
    if (t.id) {
        auto& arrivals = Arrivals();
        if (!arrivals.erase(t.id)) ml_js_fetch_abort(t.id);
    }
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void WebClient::Poll() {
    double now = Now();
    auto& arrivals = Arrivals();
    for (size_t i = transfers_.size(); i-- > 0;) {
        Transfer& t = *transfers_[i];
        auto arrived = t.id ? arrivals.find(t.id) : arrivals.end();
        if (arrived != arrivals.end()) {
            Arrival a = std::move(arrived->second);
            if (auto r = t.request.lock()) {
                // A picture that arrived but does not decode: the request itself succeeded.
                bool undecodable = t.picture && a.width < 0;
                std::string error = undecodable ? std::string() : a.error;
                if (error.empty() && (a.status < 200 || a.status > 299))
                    error = "HTTP " + std::to_string(a.status);
                if (t.picture && error.empty()) {
                    r->Finish(a.status, {}, {});
                    r->decoded_ = true;
                    if (a.width > 0 && a.height > 0 &&
                        a.body.size() ==
                            static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 4) {
                        auto pic = std::make_unique<Picture>();
                        pic->width = a.width;
                        pic->height = a.height;
                        pic->rgba.assign(a.body.begin(), a.body.end());
                        r->picture_ = std::move(pic);
                    } else {
                        r->pictureError_ =
                            a.error.empty() ? "not a picture the browser can decode" : a.error;
                    }
                } else {
                    r->Finish(a.status, error.empty() ? std::move(a.body) : "", error);
                }
            }
            Remove(i);
        } else if (t.request.expired()) {
            Remove(i);  // nobody waits for it: cancel
        } else if (!t.failNow.empty()) {
            Complete(t, t.failNow);
            Remove(i);
        } else if (t.deadline > 0 && now >= t.deadline) {
            Complete(t,
                     "timed out after " + std::to_string(static_cast<int>(t.timeout)) + " seconds");
            Remove(i);
        }
    }
}

bool WebClient::WaitAll(double) {
    // The browser delivers replies only between tasks; nothing can be waited for here.
    Poll();
    return transfers_.empty();
}

size_t WebClient::Running() const {
    return transfers_.size();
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
