// WebClient's transport on the desktop: libcurl's multi interface, no thread of its own but a
// worker for each picture's decode. The file keeps the client's name because the browser
// build leaves it out by that name; what every build shares is in web_requests.cpp.
#include <curl/curl.h>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"
#include "engine/render/picture.h"

namespace eng {

namespace {

// Serves both cap checks, so a cap of 65536 reads "reply larger than 65536 bytes" whichever of
// them caught it.
std::string CapText(size_t cap) {
    return "reply larger than " + std::to_string(cap) + " bytes";
}

class CurlTransport final : public WebTransport {
  public:
    CurlTransport() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
    }
    ~CurlTransport() override {
        // End erases the entry it is given, so this drains the map; the easy handles must leave
        // the multi handle before it is cleaned up.
        while (!transfers_.empty())
            End(transfers_.begin()->first);
        if (multi_) curl_multi_cleanup(multi_);
    }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    int Begin(const Request& q, std::string& error) override;
    void Poll(const Done& done) override;
    bool Arrived(int id) const override {
        // The future is valid from StartDecode until Poll takes its result, the stretch in which
        // the client must not time the transfer out.
        auto it = transfers_.find(id);
        return it != transfers_.end() && it->second->decoding.valid();
    }
    long StatusSoFar(int id) const override {
        long status = 0;
        auto it = transfers_.find(id);
        if (it != transfers_.end() && it->second->easy)
            curl_easy_getinfo(it->second->easy, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    void End(int id) override;
    bool Wait(double seconds) override {
        if (multi_) curl_multi_poll(multi_, nullptr, 0, static_cast<int>(seconds * 1000), nullptr);
        return true;
    }

  private:
    // libcurl holds raw pointers to this struct and to errorText, so it lives on the heap and
    // keeps its address when the map takes it over. An entry stays after its transfer is reported,
    // until End.
    struct Transfer {
        int id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        size_t cap = 0;
        bool overCap = false;
        bool picture = false;
        PictureLimit limit;
        // A picture that has arrived, being decoded on a worker; it has ended after that.
        struct Decoded {
            std::unique_ptr<Picture> picture;
            std::string error;
        };
        std::future<Decoded> decoding;
        long status = 0;
        char errorText[CURL_ERROR_SIZE] = {};
    };
    static size_t WriteBody(char* data, size_t size, size_t count, void* user);
    // Starts decoding an arrived picture on a worker; false when no thread is to be had.
    static bool StartDecode(Transfer& t);

    CURLM* multi_ = nullptr;
    std::map<int, std::unique_ptr<Transfer>> transfers_;
    int next_ = 1;
};

// Keeps the body up to the transfer's cap; past it, ends the transfer.
size_t CurlTransport::WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // A reply of exactly cap bytes passes; with a cap of 65536 and 60000 held, a chunk of 16384
    // would make 76384 and is refused whole. Returning less than n makes libcurl abort the
    // transfer, and overCap lets Poll give the real reason.
    if (t->body.size() + n > t->cap) {
        t->overCap = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

// Only sets the transfer up and queues it on the multi handle; Poll moves it on. Each failure path
// gives 0 and leaves no entry in the map.
int CurlTransport::Begin(const Request& q, std::string& error) {
    auto t = std::make_unique<Transfer>();
    if (!multi_ || !(t->easy = curl_easy_init())) {
        error = "web requests are not available";
        return 0;
    }
    t->cap = q.cap;
    t->picture = q.picture;
    t->limit = q.limit;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only the web: a redirect must not lead to file:// or another scheme.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "mothlight");
    // Refuses a reply whose announced length is over the cap; WriteBody catches one that announces
    // none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(q.cap));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (q.form) {
        // The size is set first because COPYPOSTFIELDS copies that many bytes. A copy is needed:
        // the form string belongs to the client's PostForm call and is gone before the transfer
        // runs.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.form->size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, q.form->c_str());
        t->headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        if (t->headers) curl_slist_free_all(t->headers);
        error = "web request could not be started";
        return 0;
    }
    t->id = next_++;
    int id = t->id;
    transfers_[id] = std::move(t);
    return id;
}

bool CurlTransport::StartDecode(Transfer& t) {
    try {
        // The worker gets its own copy of the bytes and touches nothing of the transfer. The body
        // is emptied only once the thread exists, so when async throws, Poll still has the bytes
        // to pass on.
        auto decode = [body = t.body, limit = t.limit] {
            Transfer::Decoded d;
            if (auto pic = DecodePng(body, d.error, limit))
                d.picture = std::make_unique<Picture>(std::move(*pic));
            return d;
        };
        t.decoding = std::async(std::launch::async, std::move(decode));
        t.body.clear();
        t.body.shrink_to_fit();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// Reports in two passes: transfers libcurl has finished, then pictures whose decode is ready. A
// picture handed to a worker is left out of the first pass and reported by the second, in this
// call or a later one. The callback must not call End, because the second pass is walking the map.
void CurlTransport::Poll(const Done& done) {
    if (!multi_) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        CURLcode code = m->data.result;
        Reply reply;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &reply.status);
        if (code == CURLE_OK) {
            t->status = reply.status;
            // Without a thread to be had, the picture goes over undecoded and decodes when
            // first asked.
            if (t->picture && HttpOk(reply.status) && StartDecode(*t)) continue;
            reply.body = std::move(t->body);
        } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
            // For a body cut off by WriteBody, libcurl's own code would only say that writing
            // failed.
            reply.error = CapText(t->cap);
        } else {
            reply.error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
        }
        done(t->id, std::move(reply));
    }
    for (auto& [id, t] : transfers_) {
        // A decode is short (the picture is capped) and is never waited for in a frame.
        if (!t->decoding.valid() ||
            t->decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        // Taking the result leaves the future invalid, so the picture is reported once and Arrived
        // turns false.
        Transfer::Decoded d = t->decoding.get();
        Reply reply;
        reply.status = t->status;
        reply.decoded = true;
        reply.picture = std::move(d.picture);
        reply.pictureError = std::move(d.error);
        done(id, std::move(reply));
    }
}

void CurlTransport::End(int id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Transfer& t = *it->second;
    if (t.easy) {
        // The order matters: out of the multi handle first, then the easy handle goes, then the
        // header list it points to.
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
    }
    if (t.headers) curl_slist_free_all(t.headers);
    // This destroys the future too, and one from std::async waits in its destructor: ending a
    // transfer in mid-decode blocks until the worker has finished.
    transfers_.erase(it);
}

}  // namespace

std::unique_ptr<WebTransport> MakeWebTransport() {
    return std::make_unique<CurlTransport>();
}

std::optional<Picture> DecodePictureReply(const std::string& body, std::string& error,
                                          PictureLimit limit) {
    return DecodePng(body, error, limit);
}

}  // namespace eng
