#include "app/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace vexaquz::server {

namespace {

using Clock = std::chrono::steady_clock;

// One thread per connection, counted so that shutdown waits for the last one to end.
class ConnectionThreads : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++active_;
        }
        std::thread([this, fn = std::move(fn)] {
            fn();
            std::lock_guard<std::mutex> lock(mutex_);
            if (--active_ == 0) idle_.notify_all();
        }).detach();
    }
    void shutdown() override {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return active_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int active_ = 0;
};

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

const char* Reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Service Unavailable";
    }
}

thread_local const void* tCurrentOverflow = nullptr;

}  // namespace

// The socket as cpp-httplib reads it: buffered, every wait bounded and cut short by shutdown, the
// body of a chunked request counted as it streams.
class BoundedHttpServer::Connection : public httplib::Stream {
public:
    enum class Head { READY, CLOSED, IDLE_TIMEOUT, SLOW, TOO_LARGE };

    Connection(socket_t fd, const ConnectionLimits& limits, const std::atomic<bool>& stopping)
        : fd_(fd), limits_(limits), stopping_(stopping) {}

    // Waits for the next request head: `first` counts the wait from the connection's start.
    Head ReadHead(bool first) {
        buf_.erase(0, pos_);
        pos_ = 0;
        chunked_ = false;
        overflow_ = false;
        const auto idleEnd = Clock::now() + std::chrono::seconds(first ? limits_.headerTimeoutSeconds
                                                                       : limits_.keepAliveSeconds);
        auto headEnd = Clock::time_point::max();
        for (;;) {
            const size_t end = buf_.find("\r\n\r\n");
            if (end != std::string::npos && end + 4 <= limits_.maxHeaderBytes) {
                headEnd_ = end + 4;
                return Head::READY;
            }
            if (buf_.size() > limits_.maxHeaderBytes) return Head::TOO_LARGE;
            if (!buf_.empty() && headEnd == Clock::time_point::max())
                headEnd = Clock::now() + std::chrono::seconds(limits_.headerTimeoutSeconds);
            const auto deadline = buf_.empty() ? idleEnd : std::min(headEnd, first ? idleEnd : headEnd);
            if (!Wait(POLLIN, deadline)) return buf_.empty() ? Head::IDLE_TIMEOUT : Head::SLOW;
            if (Fill() <= 0) return Head::CLOSED;
        }
    }

    // 0 when the head may go to the handlers, else the status to refuse it with.
    int CheckHead() {
        size_t count = 0, lengths = 0;
        bool chunked = false, expect = false;
        unsigned long long length = 0;
        size_t lineStart = buf_.find("\r\n") + 2;
        while (lineStart + 2 <= headEnd_) {
            const size_t lineEnd = buf_.find("\r\n", lineStart);
            if (lineEnd == lineStart) break;
            if (++count > limits_.maxHeaderCount) return 431;
            const std::string line = buf_.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            const size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0) return 400;
            const std::string name = Lower(line.substr(0, colon));
            const std::string value = Trim(line.substr(colon + 1));
            if (name == "content-length") {
                ++lengths;
                if (value.empty() || value.size() > 18 ||
                    !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    return 400;
                length = std::stoull(value);
            } else if (name == "transfer-encoding") {
                if (Lower(value).find("chunked") != std::string::npos) chunked = true;
            } else if (name == "expect") {
                expect = Lower(value) == "100-continue";
            } else if (name == "range") {
                if (value.find(',') != std::string::npos) return 416;  // one range per request
            }
        }
        if (lengths > 1 || (lengths == 1 && chunked)) return 400;
        if (length > limits_.maxBodyBytes) return 413;  // before any body byte, Expect or not
        (void)expect;
        chunked_ = chunked;
        chunkState_ = ChunkState::SIZE;
        chunkTotal_ = 0;
        sizeText_.clear();
        return 0;
    }

    void Refuse(int status) {
        const std::string body = std::string(Reason(status)) + "\n";
        const std::string head =
            "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
            "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n";
        write(head.data(), head.size());
        write(body.data(), body.size());
    }

    bool Overflow() const { return overflow_; }

    bool is_readable() const override {
        return pos_ < buf_.size() || const_cast<Connection*>(this)->Wait(POLLIN, BodyDeadline());
    }
    bool is_writable() const override { return const_cast<Connection*>(this)->Wait(POLLOUT, BodyDeadline()); }
    ssize_t read(char* ptr, size_t size) override {
        if (overflow_) return -1;
        if (pos_ >= buf_.size()) {
            buf_.clear();
            pos_ = 0;
            headEnd_ = 0;
            if (!Wait(POLLIN, BodyDeadline()) || Fill() <= 0) return -1;
        }
        const size_t n = std::min(size, buf_.size() - pos_);
        std::memcpy(ptr, buf_.data() + pos_, n);
        if (chunked_ && pos_ + n > headEnd_)
            Count(buf_.data() + std::max(pos_, headEnd_), pos_ + n - std::max(pos_, headEnd_));
        pos_ += n;
        if (overflow_) return -1;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        size_t sent = 0;
        while (sent < size) {
            if (!Wait(POLLOUT, BodyDeadline())) return sent ? static_cast<ssize_t>(sent) : -1;
            const ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return sent ? static_cast<ssize_t>(sent) : -1;
            sent += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(sent);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    socket_t socket() const override { return fd_; }

    static std::string PeerOf(socket_t fd) {
        std::string ip;
        int port = 0;
        Connection(fd, ConnectionLimits{}, std::atomic<bool>{}).Address(true, ip, port);
        return ip;
    }

private:
    enum class ChunkState { SIZE, EXTENSION, DATA, DATA_END, DONE };

    Clock::time_point BodyDeadline() const {
        return Clock::now() + std::chrono::seconds(limits_.headerTimeoutSeconds * 2);
    }

    // Waits in short slices so that a shutdown ends every connection promptly.
    bool Wait(short events, Clock::time_point deadline) {
        for (;;) {
            if (stopping_) return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd_, events, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) return false;
        }
    }
    ssize_t Fill() {
        char chunk[8192];
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) buf_.append(chunk, static_cast<size_t>(n));
            return n;
        }
    }
    // Follows the chunk framing and adds up the declared sizes: the body is refused as soon as they
    // pass the limit, before the data is read.
    void Count(const char* p, size_t n) {
        for (size_t i = 0; i < n && !overflow_; ++i) {
            const char c = p[i];
            switch (chunkState_) {
                case ChunkState::SIZE:
                    if (std::isxdigit(static_cast<unsigned char>(c))) {
                        sizeText_ += c;
                        if (sizeText_.size() > 12) overflow_ = true;
                        break;
                    }
                    chunkState_ = ChunkState::EXTENSION;
                    [[fallthrough]];
                case ChunkState::EXTENSION:
                    if (c == '\n') {
                        chunkLeft_ = sizeText_.empty() ? 0 : std::stoull(sizeText_, nullptr, 16);
                        sizeText_.clear();
                        chunkTotal_ += chunkLeft_;
                        if (chunkTotal_ > limits_.maxBodyBytes) overflow_ = true;
                        chunkState_ = chunkLeft_ == 0 ? ChunkState::DONE : ChunkState::DATA;
                    }
                    break;
                case ChunkState::DATA: {
                    const size_t take = std::min<size_t>(chunkLeft_, n - i);
                    chunkLeft_ -= take;
                    i += take - 1;
                    if (chunkLeft_ == 0) chunkState_ = ChunkState::DATA_END;
                    break;
                }
                case ChunkState::DATA_END:
                    if (c == '\n') chunkState_ = ChunkState::SIZE;
                    break;
                case ChunkState::DONE:
                    break;
            }
        }
        if (overflow_) tCurrentOverflow = this;
    }
    void Address(bool peer, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        auto* sa = reinterpret_cast<sockaddr*>(&addr);
        if ((peer ? ::getpeername(fd_, sa, &len) : ::getsockname(fd_, sa, &len)) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<sockaddr_in*>(&addr);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto* in = reinterpret_cast<sockaddr_in6*>(&addr);
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
            port = ntohs(in->sin6_port);
        }
        ip = text;
    }

    socket_t fd_;
    const ConnectionLimits& limits_;
    const std::atomic<bool>& stopping_;
    std::string buf_;
    size_t pos_ = 0;
    size_t headEnd_ = 0;
    bool chunked_ = false;
    bool overflow_ = false;
    ChunkState chunkState_ = ChunkState::SIZE;
    std::string sizeText_;
    unsigned long long chunkLeft_ = 0, chunkTotal_ = 0;
};

BoundedHttpServer::BoundedHttpServer(ConnectionLimits limits)
    : limits_(limits), workerSlots_(std::max(1, limits.workers)) {
    // cpp-httplib takes ownership of the queue it is handed.
    new_task_queue = [] { return new ConnectionThreads(); };
    set_payload_max_length(limits_.maxBodyBytes);
    // A chunked body cut off at the limit reaches here as a failed read: answer what it was.
    set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (tCurrentOverflow == nullptr) return HandlerResponse::Unhandled;
        res.status = 413;
        res.set_content("Payload Too Large\n", "text/plain");
        return HandlerResponse::Handled;
    }));
}

BoundedHttpServer::~BoundedHttpServer() {
    Shutdown();
}

void BoundedHttpServer::Shutdown() {
    stopping_ = true;
    stop();
}

bool BoundedHttpServer::AdmitAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    int& n = perAddress_[address];
    if (n >= limits_.connectionsPerAddress) {
        if (n == 0) perAddress_.erase(address);
        return false;
    }
    ++n;
    return true;
}

void BoundedHttpServer::ReleaseAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    const int open = ++open_;
    const std::string address = Connection::PeerOf(sock);
    Connection conn(sock, limits_, stopping_);
    const bool admitted = open <= limits_.maxConnections && AdmitAddress(address);
    bool ok = true;
    if (!admitted) {
        conn.Refuse(503);
    } else {
        for (int n = 0; n < limits_.keepAliveMaxRequests && !stopping_; ++n) {
            const auto head = conn.ReadHead(n == 0);
            if (head == Connection::Head::SLOW) conn.Refuse(408);
            if (head == Connection::Head::TOO_LARGE) conn.Refuse(431);
            if (head != Connection::Head::READY) break;
            if (const int status = conn.CheckHead(); status != 0) {
                conn.Refuse(status);
                break;
            }
            bool closed = false;
            workerSlots_.acquire();
            tCurrentOverflow = nullptr;
            ok = process_request(conn, n + 1 == limits_.keepAliveMaxRequests, closed, nullptr);
            tCurrentOverflow = nullptr;
            workerSlots_.release();
            if (!ok || closed || conn.Overflow()) break;
        }
        ReleaseAddress(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    --open_;
    return ok;
}

}  // namespace vexaquz::server
