#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>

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
    int workers = 32;           // requests processed at once
};

// cpp-httplib's server with its connection handling replaced: each connection gets a light
// thread that waits for and checks the request head (size, count, time, Content-Length, Range,
// Expect) and only then takes one of `workers` slots to read the body and run the handler. A slow
// or idle client costs that thread and a small buffer, never a worker; the routes and handlers
// are cpp-httplib's as registered.
class BoundedHttpServer : public httplib::Server {
public:
    explicit BoundedHttpServer(ConnectionLimits limits);
    ~BoundedHttpServer() override;
    BoundedHttpServer(const BoundedHttpServer&) = delete;
    BoundedHttpServer& operator=(const BoundedHttpServer&) = delete;

    // Ends the idle connections' waits too (cpp-httplib's stop() only closes the listener).
    void Shutdown();
    int OpenConnections() const { return open_.load(); }

private:
    class Connection;
    bool process_and_close_socket(socket_t sock) override;
    bool AdmitAddress(const std::string& address);
    void ReleaseAddress(const std::string& address);

    ConnectionLimits limits_;
    std::counting_semaphore<> workerSlots_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> open_{0};
    std::mutex mutex_;
    std::map<std::string, int> perAddress_;
};

}  // namespace vexaquz::server
