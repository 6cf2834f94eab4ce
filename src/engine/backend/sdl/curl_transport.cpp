// WebClient's transport on the desktop: libcurl's multi interface, run on a thread of its own.
// libcurl can block its caller: removing a transfer whose name lookup is still running waits
// for the resolver thread, however long the lookup takes. So every libcurl call that touches
// the multi handle happens on the worker; the main loop only hands requests over and collects
// what has ended, under a lock the worker never holds across a libcurl call.
#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/net/url_escape.h"
#include "engine/net/web_transport.h"
#include "engine/render/picture.h"

namespace eng {

namespace {

std::string CapText(size_t cap) {
    return "reply larger than " + std::to_string(cap) + " bytes";
}

// One transfer as the worker holds it.
struct Job {
    int id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t cap = 0;
    bool overCap = false;
    std::string refusedHost;  // a lookup refused because only this machine may be reached
    char errorText[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

struct Ended {
    int id = 0;
    long status = 0;
    std::string body;
    std::string error;
};

// What the main loop and the worker share. It outlives the transport while the worker is
// still caught in a lookup at shutdown.
struct Shared {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::condition_variable changed;  // something ended, or the worker stopped
    std::vector<std::unique_ptr<Job>> starting;
    std::vector<int> cancelling;
    std::vector<Ended> ended;
    std::map<int, long> statusSoFar;
    bool stop = false;
    bool stopped = false;

    ~Shared() {
        if (multi) curl_multi_cleanup(multi);
    }
};

// Keeps the body up to the transfer's cap; past it, ends the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t n = size * count;
    if (job->body.size() + n > job->cap) {
        job->overCap = true;
        return 0;
    }
    job->body.append(data, n);
    return n;
}

// Called before every name lookup, redirects included: only names of this machine pass.
int LoopbackOnly(void*, void*, void* user) {
    auto* job = static_cast<Job*>(user);
    char* url = nullptr;
    curl_easy_getinfo(job->easy, CURLINFO_EFFECTIVE_URL, &url);
    std::string host = UrlHost(url ? url : "");
    if (IsLoopbackHost(host)) return 0;
    job->refusedHost = host;
    return 1;
}

void RunWorker(std::shared_ptr<Shared> s) {
    std::map<int, std::unique_ptr<Job>> jobs;
    for (;;) {
        std::vector<std::unique_ptr<Job>> starting;
        std::vector<int> cancelling;
        bool stop = false;
        {
            std::lock_guard lock(s->mutex);
            starting.swap(s->starting);
            cancelling.swap(s->cancelling);
            stop = s->stop;
        }
        std::vector<Ended> ended;
        for (auto& job : starting) {
            if (curl_multi_add_handle(s->multi, job->easy) != CURLM_OK) {
                ended.push_back({job->id, 0, {}, "web request could not be started"});
                continue;
            }
            int id = job->id;
            jobs[id] = std::move(job);
        }
        for (int id : cancelling) {
            auto it = jobs.find(id);
            if (it == jobs.end()) continue;
            // This is the call that can wait for a lookup; only this thread waits.
            curl_multi_remove_handle(s->multi, it->second->easy);
            jobs.erase(it);
        }
        if (stop) {
            for (auto& [id, job] : jobs)
                curl_multi_remove_handle(s->multi, job->easy);
            jobs.clear();
            std::lock_guard lock(s->mutex);
            s->stopped = true;
            s->changed.notify_all();
            return;
        }
        int running = 0;
        curl_multi_perform(s->multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(s->multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &job);
            if (!job) continue;
            CURLcode code = m->data.result;
            Ended e;
            e.id = job->id;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &e.status);
            if (code == CURLE_OK) {
                e.body = std::move(job->body);
            } else if (job->overCap || code == CURLE_FILESIZE_EXCEEDED) {
                e.error = CapText(job->cap);
            } else if (!job->refusedHost.empty()) {
                e.error =
                    job->refusedHost + " is not on this machine; only local servers are reached";
            } else {
                e.error = job->errorText[0] ? job->errorText : curl_easy_strerror(code);
            }
            ended.push_back(std::move(e));
            curl_multi_remove_handle(s->multi, job->easy);
            jobs.erase(job->id);
        }
        std::map<int, long> status;
        for (auto& [id, job] : jobs) {
            long code = 0;
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &code);
            if (code) status[id] = code;
        }
        {
            std::lock_guard lock(s->mutex);
            s->statusSoFar = std::move(status);
            for (auto& e : ended)
                s->ended.push_back(std::move(e));
            if (!ended.empty()) s->changed.notify_all();
        }
        curl_multi_poll(s->multi, nullptr, 0, 1000, nullptr);
    }
}

class CurlTransport final : public WebTransport {
  public:
    explicit CurlTransport(bool loopbackOnly) : loopbackOnly_(loopbackOnly) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        shared_ = std::make_shared<Shared>();
        shared_->multi = curl_multi_init();
        if (!shared_->multi) return;
        try {
            worker_ = std::thread(RunWorker, shared_);
        } catch (const std::system_error&) {
            curl_multi_cleanup(shared_->multi);
            shared_->multi = nullptr;
        }
    }
    ~CurlTransport() override {
        if (!worker_.joinable()) return;
        std::unique_lock lock(shared_->mutex);
        shared_->stop = true;
        curl_multi_wakeup(shared_->multi);
        // A worker caught in a lookup that never answers is left to finish on its own: the
        // game does not wait for it to quit.
        if (shared_->changed.wait_for(lock, std::chrono::milliseconds(200),
                                      [&] { return shared_->stopped; })) {
            lock.unlock();
            worker_.join();
        } else {
            lock.unlock();
            worker_.detach();
        }
    }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    int Begin(const Request& q, std::string& error) override;
    void Poll(const Done& done) override;
    bool Arrived(int id) const override {
        auto it = transfers_.find(id);
        return it != transfers_.end() && it->second.decoding.valid();
    }
    long StatusSoFar(int id) const override {
        std::lock_guard lock(shared_->mutex);
        auto it = shared_->statusSoFar.find(id);
        return it == shared_->statusSoFar.end() ? 0 : it->second;
    }
    void End(int id) override;
    bool Wait(double seconds) override {
        std::unique_lock lock(shared_->mutex);
        shared_->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return !shared_->ended.empty(); });
        return true;
    }

  private:
    // The main loop's side of a transfer.
    struct Transfer {
        bool picture = false;
        PictureLimit limit;
        long status = 0;
        // A picture that has arrived, being decoded on a worker; it has ended after that.
        struct Decoded {
            std::unique_ptr<Picture> picture;
            std::string error;
        };
        std::future<Decoded> decoding;
    };
    // Starts decoding an arrived picture on a worker; false when no thread is to be had.
    static bool StartDecode(Transfer& t, std::string body);

    bool loopbackOnly_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::map<int, Transfer> transfers_;
    int next_ = 1;
};

int CurlTransport::Begin(const Request& q, std::string& error) {
    auto job = std::make_unique<Job>();
    if (!worker_.joinable() || !(job->easy = curl_easy_init())) {
        error = "web requests are not available";
        return 0;
    }
    job->id = next_++;
    job->cap = q.cap;
    CURL* e = job->easy;
    curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only the web: a redirect must not lead to file:// or another scheme.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "mothlight");
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(q.cap));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
    if (loopbackOnly_) {
        curl_easy_setopt(e, CURLOPT_RESOLVER_START_FUNCTION, &LoopbackOnly);
        curl_easy_setopt(e, CURLOPT_RESOLVER_START_DATA, job.get());
        curl_easy_setopt(e, CURLOPT_PROXY, "");
    }
    if (q.form) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.form->size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, q.form->c_str());
        job->headers =
            curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, job->headers);
    }
    int id = job->id;
    Transfer& t = transfers_[id];
    t.picture = q.picture;
    t.limit = q.limit;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->starting.push_back(std::move(job));
    }
    curl_multi_wakeup(shared_->multi);
    return id;
}

bool CurlTransport::StartDecode(Transfer& t, std::string body) {
    try {
        auto decode = [body = std::move(body), limit = t.limit] {
            Transfer::Decoded d;
            if (auto pic = DecodePng(body, d.error, limit))
                d.picture = std::make_unique<Picture>(std::move(*pic));
            return d;
        };
        t.decoding = std::async(std::launch::async, std::move(decode));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void CurlTransport::Poll(const Done& done) {
    std::vector<Ended> ended;
    {
        std::lock_guard lock(shared_->mutex);
        ended.swap(shared_->ended);
    }
    for (auto& e : ended) {
        auto it = transfers_.find(e.id);
        if (it == transfers_.end()) continue;
        Transfer& t = it->second;
        Reply reply;
        reply.status = e.status;
        reply.error = std::move(e.error);
        if (reply.error.empty()) {
            t.status = e.status;
            // Without a thread to be had, the picture goes over undecoded and decodes when
            // first asked.
            if (t.picture && HttpOk(e.status)) {
                std::string body = std::move(e.body);
                if (StartDecode(t, body)) continue;
                e.body = std::move(body);
            }
            reply.body = std::move(e.body);
        }
        done(e.id, std::move(reply));
    }
    for (auto& [id, t] : transfers_) {
        // A decode is short (the picture is capped) and is never waited for in a frame.
        if (!t.decoding.valid() ||
            t.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        Transfer::Decoded d = t.decoding.get();
        Reply reply;
        reply.status = t.status;
        reply.decoded = true;
        reply.picture = std::move(d.picture);
        reply.pictureError = std::move(d.error);
        done(id, std::move(reply));
    }
}

void CurlTransport::End(int id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    transfers_.erase(it);
    {
        std::lock_guard lock(shared_->mutex);
        std::erase_if(shared_->ended, [id](const Ended& e) { return e.id == id; });
        shared_->statusSoFar.erase(id);
        shared_->cancelling.push_back(id);
    }
    curl_multi_wakeup(shared_->multi);
}

}  // namespace

std::unique_ptr<WebTransport> MakeWebTransport(bool loopbackOnly) {
    return std::make_unique<CurlTransport>(loopbackOnly);
}

}  // namespace eng
