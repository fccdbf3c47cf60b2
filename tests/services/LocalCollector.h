#pragma once
// A small HTTP collector on 127.0.0.1 for the analytics tests: it answers each POST with
// the next status of its script (200 once the script is used up) and keeps the JSON
// bodies of the requests it answered with 200.

#include "support/LocalHttpServer.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <vector>

namespace zavoro::test {

class LocalCollector {
public:
    QString url() const { return server_.url(QStringLiteral("/events")); }
    void answerNext(int status) { script_.push_back(status); }

    int requests = 0;
    std::vector<nlohmann::json> accepted; // every event of every batch answered with 200

private:
    HttpResponse answer(const HttpRequest& request) {
        ++requests;
        const int status = script_.empty() ? 200 : script_.front();
        if (!script_.empty()) script_.pop_front();
        if (status == 200) {
            const auto batch = nlohmann::json::parse(request.body.toStdString());
            for (const auto& e : batch.at("events"))
                accepted.push_back(e);
        }
        return {status, {}};
    }

    std::deque<int> script_;
    LocalHttpServer server_{[this](const HttpRequest& r) { return answer(r); }};
};

} // namespace zavoro::test
