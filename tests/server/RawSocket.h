/*
 * Gives tests a blocking TCP client on the loopback address that sends bytes exactly as written
 * and reads answers under a deadline. The constructor connects, so a test checks Connected()
 * first, then calls Send and then ReadAll or Status. PostForm runs that whole sequence for one
 * form request. The object owns its descriptor and closes it on destruction.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace vexaquz::server::test {

using Clock = std::chrono::steady_clock;

// A raw client socket: the tests need to send what no HTTP library would.
class RawSocket {
public:
    // Binding before connecting sets the source address the server sees, so one test can pose as
    // several clients. The local port stays 0, which lets the system pick a free one.
    RawSocket(int port, const std::string& from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    // The source gives up its descriptor, or both destructors would close the same number.
    RawSocket(RawSocket&& o) noexcept : fd_(o.fd_), connected_(o.connected_) { o.fd_ = -1; }

    bool Connected() const { return connected_; }
    bool Send(const std::string& s) {
        size_t sent = 0;
        while (sent < s.size()) {
            // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed connection into an error instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(fd_, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Everything until the server closes or `seconds` pass.
    std::string ReadAll(double seconds) {
        std::string out;
        // The deadline is fixed once and poll gets what is left of it, so a server that trickles
        // bytes cannot stretch the wait. On timeout, close or error the bytes gathered so far are
        // returned.
        const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // The status of the first answer, 0 when none came in time.
    int Status(double seconds) {
        // Reads byte by byte up to the first line end, so the headers and body stay in the socket
        // for a later ReadAll. For "HTTP/1.1 404 Not Found" the number starts at offset 9 and
        // gives 404; a connection closed early gives 0, as a timeout does.
        std::string out;
        const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (out.find("\r\n") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return 0;
            char c;
            if (::recv(fd_, &c, 1, 0) != 1) return 0;
            out += c;
        }
        return out.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(out.c_str() + 9) : 0;
    }
    // One form POST on its own connection; the whole answer, head and body.
    static std::string PostForm(int port, const std::string& from, const std::string& path,
                                const std::string& form) {
        RawSocket s(port, from);
        // "Connection: close" asks the server to hang up after answering, which lets ReadAll
        // return then instead of waiting out its 10 seconds.
        s.Send("POST " + path +
               " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Connection: close\r\nContent-Length: " +
               std::to_string(form.size()) + "\r\n\r\n" + form);
        return s.ReadAll(10);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace vexaquz::server::test
