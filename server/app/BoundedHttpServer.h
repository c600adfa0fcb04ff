#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vexaquz::server {

// Limits applied to every connection before a handler sees its request.
struct ConnectionLimits {
    size_t maxBodyBytes = 64 * 1024;    // also counted on chunked bodies as they stream
    size_t maxHeaderBytes = 16 * 1024;  // request line and headers together
    size_t maxHeaderCount = 64;
    int headerTimeoutSeconds = 5;  // from the first byte (or the connection) to the blank line
    int keepAliveSeconds = 5;      // idle time between requests on one connection
    int keepAliveMaxRequests = 1000;
    int connectionsPerAddress = 64;
    int maxConnections = 4096;  // beyond this a new connection is answered 503 and closed
    int workers = 32;           // event loops, one thread each: requests processed at once
};

// The routes and handlers are cpp-httplib's as registered; the connections are not. `workers` event
// loops (Boost.Asio on epoll), one thread each, hold the sockets: a connection costs a socket and
// its unread bytes until its whole request has arrived and passed the limits (size, count, time,
// Content-Length, Range, Expect, chunked body as it streams). Only then does its loop's thread
// parse and route it from memory (one request per loop at a time) and send the answer.
class BoundedHttpServer : public httplib::Server {
public:
    explicit BoundedHttpServer(ConnectionLimits limits);
    ~BoundedHttpServer() override;
    BoundedHttpServer(const BoundedHttpServer&) = delete;
    BoundedHttpServer& operator=(const BoundedHttpServer&) = delete;

    // Binds and listens (port 0 picks one); the port, or -1 when binding fails.
    int Listen(const std::string& host, int port);
    // Serves on `workers` threads of its own until Shutdown().
    void Start();
    bool Running() const { return running_.load(); }
    // Stops accepting, lets the requests being handled finish, closes every connection.
    void Shutdown();
    int OpenConnections() const { return open_.load(); }
    // Requests whose path starts so are long by nature (a search, say): they run on a pool beside
    // the loops, so the other connections of their loop are not held up. Before Start().
    void SetAside(const std::string& pathPrefix);

private:
    class Session;
    struct Loop;
    bool Serve(httplib::Stream& stream, bool last, bool& closed);
    void Accept();
    bool IsAside(const std::string& request) const;
    bool AdmitAddress(const std::string& address);
    void ReleaseAddress(const std::string& address);

    ConnectionLimits limits_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::atomic<int> open_{0};
    std::mutex mutex_;
    std::map<std::string, int> perAddress_;
    std::vector<std::string> aside_;
    std::unique_ptr<Loop> loop_;  // last: its sessions release their addresses as it goes
};

}  // namespace vexaquz::server
