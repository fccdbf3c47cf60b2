#pragma once
// A local HTTP server on 127.0.0.1 that answers each request with the next response of
// the test's script (an empty 200 once the script is used up).

#include "support/LocalHttpServer.h"

#include <deque>

namespace zavoro::test {

inline HttpResponse respond(int status, QByteArray body,
                            HttpResponse::Framing framing = HttpResponse::Framing::contentLength,
                            std::vector<std::pair<QByteArray, QByteArray>> headers = {}) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.framing = framing;
    r.headers = std::move(headers);
    return r;
}

class ScriptedHttpServer {
public:
    void answerNext(HttpResponse response) { script_.push_back(std::move(response)); }
    QString url(const QString& path = QString()) const { return server_.url(path); }

private:
    std::deque<HttpResponse> script_;
    LocalHttpServer server_{[this](const HttpRequest&) {
        if (script_.empty()) return HttpResponse{};
        HttpResponse next = std::move(script_.front());
        script_.pop_front();
        return next;
    }};

public:
    std::vector<HttpRequest>& requests = server_.requests; // every request answered, in order
};

} // namespace zavoro::test
