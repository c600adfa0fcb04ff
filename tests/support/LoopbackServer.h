#pragma once

// A cpp-httplib server on 127.0.0.1 at a free port, running on its own thread for the life of the
// object. Register handlers on Http() before Start(); the destructor stops and joins the server.

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace vxtest {

class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
                            bool tls = false, int workers = 48)
        : server_(std::move(server)), tls_(tls) {
        server_->set_tcp_nodelay(true);
        // cpp-httplib takes ownership of the queue it gets from this factory.
        server_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
        server_->set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                res.status = 500;
                res.set_content("handler failed", "text/plain");
            });
        server_->set_payload_max_length(std::size_t{64} << 20);
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Http() { return *server_; }

    bool Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (int i = 0; i < 500 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return server_->is_running();
    }

    void Stop() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace vxtest
