#include "engine/net/web_client.h"

#include <curl/curl.h>

#include <chrono>
#include <future>
#include <mutex>
#include <system_error>

#include "engine/net/url_escape.h"
#include "engine/render/picture.h"

namespace eng {

void WebRequest::Finish(long status, std::string body, std::string error) {
    done_ = true;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
}

const Picture* WebRequest::picture() {
    if (!decoded_ && done_) {
        // A request the client completed was decoded on the worker; this is for a text reply
        // read as a picture, or a failed request.
        decoded_ = true;
        if (!error_.empty()) {
            pictureError_ = error_;
        } else {
            decodedOnPoller_ = true;
            if (auto pic = DecodePng(body_, pictureError_, limit_))
                picture_ = std::make_unique<Picture>(std::move(*pic));
        }
    }
    return picture_.get();
}

const std::string& WebRequest::pictureError() {
    picture();
    return pictureError_;
}

struct WebClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::weak_ptr<WebRequest> request;
    std::string body;
    size_t cap = 0;
    bool overCap = false;
    double deadline = 0;  // 0: none
    double timeout = 0;
    std::string failNow;  // decided before any transfer started
    bool finished = false;
    bool picture = false;
    PictureLimit limit;
    // A picture that has arrived, being decoded on a worker; the request is done after it.
    struct Decoded {
        std::unique_ptr<Picture> picture;
        std::string error;
    };
    std::future<Decoded> decoding;
    long status = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

std::string CapText(size_t cap) {
    return "reply larger than " + std::to_string(cap) + " bytes";
}

}  // namespace

// Keeps the body up to the transfer's cap; past it, ends the transfer.
size_t WebClient::WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->overCap = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

WebClient::WebClient(std::function<double()> clock, std::function<bool()> reachable)
    : clock_(std::move(clock)), reachable_(std::move(reachable)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

WebClient::~WebClient() {
    while (!transfers_.empty())
        Remove(transfers_.size() - 1);
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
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
    WebRequestPtr r = Add(WebRequest::Kind::Picture, url, nullptr, timeoutSeconds, kPictureCap);
    r->limit_ = limit;
    transfers_.back()->picture = true;
    transfers_.back()->limit = limit;
    return r;
}

WebRequestPtr WebClient::Add(WebRequest::Kind kind, const std::string& url, const std::string* form,
                             double timeoutSeconds, size_t cap) {
    auto request = std::make_shared<WebRequest>(kind, url);
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->cap = cap;
    t->timeout = timeoutSeconds;
    if (timeoutSeconds > 0) t->deadline = Now() + timeoutSeconds;

    if (reachable_ && !reachable_()) {
        t->failNow = "network is not reachable";
    } else if (!multi_ || !(t->easy = curl_easy_init())) {
        t->failNow = "web requests are not available";
    } else {
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Only the web: a redirect must not lead to file:// or another scheme.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "mothlight");
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        if (form) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, form->c_str());
            t->headers =
                curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        }
        if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
            t->failNow = "web request could not be started";
    }
    transfers_.push_back(std::move(t));
    return request;
}

void WebClient::Complete(Transfer& t, std::string error) {
    long status = 0;
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (auto r = t.request.lock()) r->Finish(status, error.empty() ? std::move(t.body) : "", error);
}

void WebClient::StartDecode(Transfer& t) {
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
    try {
        auto decode = [body = t.body, limit = t.limit] {
            Transfer::Decoded d;
            if (auto pic = DecodePng(body, d.error, limit))
                d.picture = std::make_unique<Picture>(std::move(*pic));
            return d;
        };
        t.decoding = std::async(std::launch::async, std::move(decode));
        t.body.clear();
        t.body.shrink_to_fit();
    } catch (const std::system_error&) {
        // No thread to be had: the request is done now and decodes when first asked.
        Complete(t, {});
        t.finished = true;
    }
}

void WebClient::Remove(size_t index) {
    auto& t = *transfers_[index];
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
    }
    if (t.headers) curl_slist_free_all(t.headers);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void WebClient::Poll() {
    if (transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    if (multi) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            CURLcode code = m->data.result;
            std::string error;
            if (code == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
                if (status < 200 || status > 299) error = "HTTP " + std::to_string(status);
            } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
                error = CapText(t->cap);
            } else {
                error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
            }
            if (error.empty() && t->picture) {
                StartDecode(*t);
                continue;
            }
            Complete(*t, std::move(error));
            t->finished = true;
        }
    }
    double now = Now();
    for (size_t i = transfers_.size(); i-- > 0;) {
        Transfer& t = *transfers_[i];
        if (t.decoding.valid()) {
            // A decode is short (the picture is capped) and is never waited for in a frame.
            if (t.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
            Transfer::Decoded d = t.decoding.get();
            if (auto r = t.request.lock()) {
                r->Finish(t.status, {}, {});
                r->decoded_ = true;
                r->picture_ = std::move(d.picture);
                r->pictureError_ = std::move(d.error);
            }
            Remove(i);
        } else if (t.finished) {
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

bool WebClient::WaitAll(double wallSeconds) {
    using clock = std::chrono::steady_clock;
    auto until = clock::now() + std::chrono::duration<double>(wallSeconds);
    for (;;) {
        Poll();
        if (transfers_.empty()) return true;
        if (clock::now() >= until) return false;
        if (multi_) curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 10, nullptr);
    }
}

size_t WebClient::Running() const {
    return transfers_.size();
}

}  // namespace eng
