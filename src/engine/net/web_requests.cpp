// WebRequest and WebClient's bookkeeping, the same in every build; the transfers themselves
// go through the build's WebTransport.
#include <chrono>

#include "engine/net/url_escape.h"
#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"

namespace eng {

void WebRequest::Finish(long status, std::string body, std::string error) {
    done_ = true;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
}

// Gives null while the request runs and leaves decoded_ unset, so asking early does no harm. The
// first call after completion decodes at most once; later calls give the same result. The request
// owns the picture, so the pointer lives no longer than the request.
const Picture* WebRequest::picture() {
    if (!decoded_ && done_) {
        // A picture request the transport decoded has its picture already; this is for a text
        // reply read as a picture, a picture left undecoded, or a failed request.
        decoded_ = true;
        if (!error_.empty()) {
            pictureError_ = error_;
        } else {
            decodedOnPoller_ = true;
            if (auto pic = DecodePictureReply(body_, pictureError_, limit_))
                picture_ = std::make_unique<Picture>(std::move(*pic));
        }
    }
    return picture_.get();
}

const std::string& WebRequest::pictureError() {
    // Runs the decoding if it is still due, so the reason is there even when picture() was not
    // asked first.
    picture();
    return pictureError_;
}

struct WebClient::Transfer {
    int id = 0;  // the transport's; 0 when none was started
    // Weak, so that the client does not keep a request alive: Poll sees it expire once the game
    // lets go, and cancels the transfer.
    std::weak_ptr<WebRequest> request;
    bool picture = false;
    double deadline = 0;  // 0: none
    double timeout = 0;
    std::string failNow;  // decided before any transfer started
};

WebClient::WebClient(std::unique_ptr<WebTransport> transport, std::function<double()> clock,
                     std::function<bool()> reachable)
    : transport_(std::move(transport)),
      clock_(std::move(clock)),
      reachable_(std::move(reachable)) {}

// Ends each started transfer while the transport still exists. Requests the game still holds are
// not finished by this and stay not done.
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
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string WebClient::EncodeForm(const std::vector<FormField>& fields) {
    std::string out;
    for (auto& f : fields) {
        // Even a field with an empty name adds '=', so out is empty only before the first field.
        // Fields a="1 2" and b="" give "a=1+2&b=".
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
    // The body is passed by pointer and lives only until this call returns, so a transport cannot
    // keep the pointer after Begin.
    return Add(WebRequest::Kind::Text, url, &form, timeoutSeconds, kTextCap, {});
}

WebRequestPtr WebClient::GetPicture(const std::string& url, double timeoutSeconds,
                                    PictureLimit limit) {
    return Add(WebRequest::Kind::Picture, url, nullptr, timeoutSeconds, kPictureCap, limit);
}

// A request that cannot start is still returned running, with the reason in failNow; the next Poll
// finishes it. Callers thus meet every failure the same way, and never inside the call that made
// the request.
WebRequestPtr WebClient::Add(WebRequest::Kind kind, const std::string& url, const std::string* form,
                             double timeoutSeconds, size_t cap, PictureLimit limit) {
    auto request = std::make_shared<WebRequest>(kind, url);
    request->limit_ = limit;
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->picture = kind == WebRequest::Kind::Picture;
    t->timeout = timeoutSeconds;
    if (timeoutSeconds > 0) t->deadline = Now() + timeoutSeconds;

    if (reachable_ && !reachable_()) {
        t->failNow = "network is not reachable";
    } else if (!transport_) {
        t->failNow = "web requests are not available";
    } else {
        std::string error;
        t->id = transport_->Begin({url, form, cap, t->picture, limit}, error);
        if (!t->id) t->failNow = error.empty() ? "web request could not be started" : error;
    }
    transfers_.push_back(std::move(t));
    return request;
}

void WebClient::Complete(Transfer& t, long status, std::string error) {
    if (auto r = t.request.lock()) r->Finish(status, "", std::move(error));
}

void WebClient::Remove(size_t index) {
    // Id 0 means the transport never started anything, so there is nothing to end. The erase
    // destroys the Transfer and moves later ones down: references to it and indices after it are
    // stale from here on.
    if (int id = transfers_[index]->id) transport_->End(id);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Replies that ended are handed out before the time-outs are checked, so a reply reported in the
// same poll as its deadline still counts.
void WebClient::Poll() {
    if (transfers_.empty()) return;
    // Gathered first: the transport is not touched while it reports.
    std::vector<std::pair<int, WebTransport::Reply>> ended;
    if (transport_)
        transport_->Poll(
            [&](int id, WebTransport::Reply reply) { ended.emplace_back(id, std::move(reply)); });
    for (auto& [id, reply] : ended) {
        for (size_t i = 0; i < transfers_.size(); ++i) {
            Transfer& t = *transfers_[i];
            if (t.id != id) continue;
            if (auto r = t.request.lock()) {
                std::string error = std::move(reply.error);
                // The transport's own error wins; the status is judged only without one, so a 404
                // reply becomes "HTTP 404" and its body is dropped.
                if (error.empty() && !HttpOk(reply.status))
                    error = "HTTP " + std::to_string(reply.status);
                if (!error.empty()) {
                    r->Finish(reply.status, "", std::move(error));
                } else if (t.picture && reply.decoded) {
                    r->Finish(reply.status, {}, {});
                    // Marks the decoding as done, or picture() would try to decode the empty body.
                    r->decoded_ = true;
                    r->picture_ = std::move(reply.picture);
                    r->pictureError_ = std::move(reply.pictureError);
                } else {
                    r->Finish(reply.status, std::move(reply.body), {});
                }
            }
            // Ends the transfer even when nobody holds the request. The loop must stop here, as t
            // no longer exists.
            Remove(i);
            break;
        }
    }
    double now = Now();
    // Runs backwards, so a Remove shifts only entries already visited and none is skipped.
    for (size_t i = transfers_.size(); i-- > 0;) {
        Transfer& t = *transfers_[i];
        // Tested first, so a reply that is all in is neither timed out nor dropped here. A nonzero
        // id came from Begin, so transport_ is not null.
        if (t.id && transport_->Arrived(t.id)) {
            continue;  // being finished off the main loop, which is never waited for in a frame
        } else if (t.request.expired()) {
            Remove(i);  // nobody waits for it: cancel
        } else if (!t.failNow.empty()) {
            Complete(t, 0, t.failNow);
            // The deadline is inclusive: a request made at 10 with a 5 second time-out ends at the
            // first poll at 15 or later.
            Remove(i);
        } else if (t.deadline > 0 && now >= t.deadline) {
            Complete(t, t.id ? transport_->StatusSoFar(t.id) : 0,
                     "timed out after " + std::to_string(static_cast<int>(t.timeout)) + " seconds");
            Remove(i);
        }
    }
}

// Polls before looking at the time, so even 0 seconds moves the transfers on once. The limit is
// real time, whatever clock the request time-outs count on.
bool WebClient::WaitAll(double wallSeconds) {
    using clock = std::chrono::steady_clock;
    auto until = clock::now() + std::chrono::duration<double>(wallSeconds);
    for (;;) {
        Poll();
        if (transfers_.empty()) return true;
        if (clock::now() >= until) return false;
        // Short waits of 10 ms keep Poll running, so time-outs and dropped requests are noticed
        // while the sockets are quiet.
        if (!transport_ || !transport_->Wait(0.01)) return false;
    }
}

size_t WebClient::Running() const {
    // Includes requests that failed to start, until a Poll has completed them.
    return transfers_.size();
}

}  // namespace eng
