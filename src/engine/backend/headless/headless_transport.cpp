/*
 * Puts a host check in front of another transport: Begin turns away hosts that are not loopback,
 * and what passes goes on to the carrier, whose ids are returned unchanged so the other calls can
 * hand them straight back.
 */
#include "engine/backend/headless/headless_transport.h"

#include "engine/net/url_escape.h"

namespace eng {

HeadlessTransport::HeadlessTransport(std::unique_ptr<WebTransport> carrier)
    : carrier_(std::move(carrier)) {}

int HeadlessTransport::Begin(const Request& request, std::string& error) {
    std::string host = UrlHost(request.url);
    if (!IsLoopbackHost(host)) {
        error = (host.empty() ? request.url : host) +
                " is not served in this run: a headless run reaches only this machine";
        return 0;
    }
    // Without a carrier Begin fails with 0 and a message, and the other calls answer as if nothing
    // were under way.
    if (!carrier_) {
        error = "web requests are not available";
        return 0;
    }
    return carrier_->Begin(request, error);
}

void HeadlessTransport::Poll(const Done& done) {
    if (carrier_) carrier_->Poll(done);
}

bool HeadlessTransport::Arrived(int id) const {
    return carrier_ && carrier_->Arrived(id);
}

long HeadlessTransport::StatusSoFar(int id) const {
    return carrier_ ? carrier_->StatusSoFar(id) : 0;
}

void HeadlessTransport::End(int id) {
    if (carrier_) carrier_->End(id);
}

bool HeadlessTransport::Wait(double seconds) {
    return carrier_ && carrier_->Wait(seconds);
}

}  // namespace eng
