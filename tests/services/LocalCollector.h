#pragma once
// A small HTTP collector on 127.0.0.1 for the analytics tests: it answers each POST with
// the next status of its script (200 once the script is used up) and keeps the JSON
// bodies of the requests it answered with 200.

#include <QTcpServer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <vector>

namespace zavoro::test {

class LocalCollector : public QObject {
public:
    LocalCollector() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/events").arg(server_.serverPort()); }
    void answerNext(int status) { script_.push_back(status); }

    int requests = 0;
    std::vector<nlohmann::json> accepted; // every event of every batch answered with 200

private:
    void read(QTcpSocket* s) {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        int length = 0;
        for (const QByteArray& line : buffer.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
        if (buffer.size() < end + 4 + length) return;
        const QByteArray body = buffer.mid(end + 4, length);
        buffers_.erase(s);
        ++requests;
        const int status = script_.empty() ? 200 : script_.front();
        if (!script_.empty()) script_.pop_front();
        if (status == 200) {
            const auto batch = nlohmann::json::parse(body.toStdString());
            for (const auto& e : batch.at("events"))
                accepted.push_back(e);
        }
        s->write(QStringLiteral("HTTP/1.1 %1 X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                     .arg(status)
                     .toUtf8());
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::deque<int> script_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

} // namespace zavoro::test
