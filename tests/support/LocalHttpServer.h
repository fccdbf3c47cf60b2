#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it keeps every request it receives
// (method, path, headers, body as sent) and answers each with the next response of its
// script, or from `fallback` once the script is used up. A response can be framed by
// Content-Length or chunked, or misbehave: stall after part of the body, or close the
// connection after part of it.

#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zavoro::test {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray head; // request line and headers, as sent
    QByteArray body;

    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

struct HttpResponse {
    enum class Framing { contentLength, chunked, stallHalfway, closeHalfway };
    int status = 200;
    QByteArray body;
    Framing framing = Framing::contentLength;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

class LocalHttpServer : public QObject {
public:
    LocalHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString& path = QString()) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) + path;
    }
    void answerNext(HttpResponse response) { script_.push_back(std::move(response)); }

    std::function<HttpResponse(const HttpRequest&)> fallback = [](const HttpRequest&) { return HttpResponse{}; };
    std::vector<HttpRequest> requests;

private:
    void read(QTcpSocket* s) {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        HttpRequest request;
        request.head = buffer.left(end);
        const QList<QByteArray> first = request.head.left(request.head.indexOf('\r')).split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        const int length = request.header("content-length").toInt();
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        buffers_.erase(s);
        requests.push_back(request);
        HttpResponse response = script_.empty() ? fallback(request) : script_.front();
        if (!script_.empty()) script_.pop_front();
        answer(s, response);
    }

    static void answer(QTcpSocket* s, const HttpResponse& r) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Scripted\r\nConnection: close\r\n";
        for (const auto& [name, value] : r.headers)
            head += name + ": " + value + "\r\n";
        const QByteArray half = r.body.left(r.body.size() / 2);
        switch (r.framing) {
        case HttpResponse::Framing::contentLength:
            s->write(head + "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n" + r.body);
            break;
        case HttpResponse::Framing::chunked: {
            QByteArray out = head + "Transfer-Encoding: chunked\r\n\r\n";
            for (int at = 0; at < r.body.size(); at += 1000) {
                const QByteArray piece = r.body.mid(at, 1000);
                out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            s->write(out + "0\r\n\r\n");
            break;
        }
        case HttpResponse::Framing::stallHalfway:
            s->write(head + "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n" + half);
            s->flush();
            return; // keeps the connection open, sending nothing more
        case HttpResponse::Framing::closeHalfway:
            s->write(head + "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n" + half);
            s->flush();
            s->abort();
            return;
        }
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::deque<HttpResponse> script_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

} // namespace zavoro::test
