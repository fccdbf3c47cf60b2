/*
 * The constructor listens on a local port, and each socket's incoming bytes gather in a buffer of
 * its own until one request is complete. That request then goes through the handler, is appended
 * to the log of requests and is answered on the same socket. Everything is driven by Qt signals,
 * so the thread that owns the server must run its event loop while a client waits; a client
 * blocking that thread gets no answer.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: every request is read whole and answered
// by the handler, one request per connection. Tests point the code under test at url().
// A response is framed by Content-Length, or chunked, or misbehaves: it stalls after half
// of its body, or closes the connection there.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zavoro::test {

struct HttpRequest {
    QByteArray method;
    QByteArray target;                        // path and query, as sent
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray path() const {
        // "/a?b=1" gives "/a"; a target without "?" is returned whole.
        return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    }
    // The lookup is exact, so `name` must be in lower case. An absent header and one with an empty
    // value both give an empty result.
    QByteArray header(const QByteArray& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? QByteArray() : it->second;
    }
};

struct HttpResponse {
    enum class Framing { contentLength, chunked, stallHalfway, closeHalfway };
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    Framing framing = Framing::contentLength;
    std::vector<std::pair<QByteArray, QByteArray>> headers; // more header lines
};

class LocalHttpServer : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        // Port 0 lets the system pick a free port, which base() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    // http://127.0.0.1:<port>, without a trailing "/".
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QString url(const QString& path) const { return base() + path; }

    std::vector<HttpRequest> requests; // every request answered, in order

private:
    void read(QTcpSocket* s) {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        HttpRequest request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // Without the header this is 0, so the request is complete once its blank line arrives.
        const int length = request.header("content-length").toInt();
        // With `end` at 60 and a length of 10, 74 bytes are needed; until then the next readyRead
        // parses again from the start.
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        // This ends the life of `buffer`, so the body is copied out first.
        buffers_.erase(s);
        const HttpResponse response = handler_(request);
        // Logged before answering, so a client holding its response finds its request here; the
        // handler itself sees only earlier ones.
        requests.push_back(std::move(request));
        answer(s, response);
    }

    static void answer(QTcpSocket* s, const HttpResponse& r) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) +
                          " X\r\nContent-Type: " + r.contentType + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : r.headers)
            head += name + ": " + value + "\r\n";
        const QByteArray length = "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n";
        switch (r.framing) {
        case HttpResponse::Framing::contentLength:
            s->write(head + length + r.body);
            break;
        case HttpResponse::Framing::chunked: {
            QByteArray out = head + "Transfer-Encoding: chunked\r\n\r\n";
            // 2500 bytes go out as chunks of 3e8, 3e8 and 1f4 (hexadecimal); an empty body leaves
            // only the closing zero chunk.
            for (qsizetype at = 0; at < r.body.size(); at += 1000) {
                const QByteArray piece = r.body.mid(at, 1000);
                out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            s->write(out + "0\r\n\r\n");
            break;
        }
        case HttpResponse::Framing::stallHalfway:
            s->write(head + length + r.body.left(r.body.size() / 2));
            s->flush();
            return; // the connection stays open and silent
        case HttpResponse::Framing::closeHalfway:
            s->write(head + length + r.body.left(r.body.size() / 2));
            // abort() discards unsent data, so the half body is pushed out first.
            s->flush();
            s->abort();
            return;
        }
        // Unlike abort(), this closes only after the pending bytes are written.
        s->disconnectFromHost();
    }

    Handler handler_;
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

} // namespace zavoro::test
