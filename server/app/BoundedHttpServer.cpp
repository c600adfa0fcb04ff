/*
 * Runs cpp-httplib's request handling behind its own connection layer, which limits sizes, times
 * and connection counts. Accept deals each new socket to an event loop, where a Session collects
 * bytes, checks the head, finds the end of the body and passes one whole request to Serve through
 * a BufferStream. The answer is collected in memory and written as the socket takes it, after
 * which the session turns to the next request. Requests under a set-aside prefix run on a thread
 * pool and return to their loop to be written. Listen and SetAside come before Start; Shutdown is
 * final.
 */
#include "app/BoundedHttpServer.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

namespace vexaquz::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::seconds;

constexpr char CONTINUE[] = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr size_t READ_SLICE = 16 * 1024;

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

// Content-Length counts the added newline: for 413 the body is "Payload Too Large\n", 18 bytes.
// The answer announces a close, which Refuse then carries out.
std::string Refusal(int status) {
    const std::string body = std::string(Reason(status)) + "\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// What the head says about the body, or the status to refuse it with.
struct HeadCheck {
    int status = 0;
    bool chunked = false;
    bool expect = false;
    unsigned long long length = 0;
};

// Expects a blank line to end the head at headEnd, as TakeHead has established, so each search for
// a line end succeeds. The request line is stepped over. Checks across headers, such as a repeated
// length, wait until the loop is done.
HeadCheck CheckHead(const std::string& buf, size_t headEnd, const ConnectionLimits& limits) {
    HeadCheck out;
    size_t count = 0, lengths = 0;
    size_t lineStart = buf.find("\r\n") + 2;
    while (lineStart + 2 <= headEnd) {
        const size_t lineEnd = buf.find("\r\n", lineStart);
        if (lineEnd == lineStart) break;
        if (++count > limits.maxHeaderCount) return {431};
        const std::string line = buf.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) return {400};
        const std::string name = Lower(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (name == "content-length") {
            ++lengths;
            // Up to 18 digits fit in 64 bits, so stoull below cannot throw. Signs, inner blanks
            // and an empty value are refused as well.
            if (value.empty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return {400};
            out.length = std::stoull(value);
        } else if (name == "transfer-encoding") {
            if (Lower(value).find("chunked") != std::string::npos) out.chunked = true;
        } else if (name == "expect") {
            out.expect = Lower(value) == "100-continue";
        } else if (name == "range") {
            if (value.find(',') != std::string::npos) return {416};  // one range per request
        }
    }
    // Two lengths, or a length beside chunked framing, leave the end of the body ambiguous, and
    // the next request is looked for right after that end.
    if (lengths > 1 || (lengths == 1 && out.chunked)) return {400};
    if (out.length > limits.maxBodyBytes) return {413};  // before any body byte, Expect or not
    return out;
}

// Follows the framing of a chunked body as its bytes arrive and adds up the declared sizes, so that
// the body is refused as soon as they pass the limit, before its data is read.
class ChunkFramer {
public:
    enum class Result { MORE, DONE, TOO_LARGE, BAD };

    // Scans `n` more bytes; on DONE, `used` is how many of them belong to the body.
    Result Feed(const char* p, size_t n, size_t limit, size_t trailerLimit, size_t& used) {
        for (size_t i = 0; i < n; ++i) {
            const char c = p[i];
            switch (state_) {
                case State::SIZE:
                    if (std::isxdigit(static_cast<unsigned char>(c))) {
                        // The text outlives the call, so a size such as "1F" may arrive as "1" and
                        // "F" in separate reads.
                        sizeText_ += c;
                        // Twelve hex digits stay below 2^48, so the conversion further down cannot
                        // overflow.
                        if (sizeText_.size() > 12) return Result::TOO_LARGE;
                        break;
                    }
                    if (sizeText_.empty()) return Result::BAD;
                    state_ = State::EXTENSION;
                    [[fallthrough]];
                case State::EXTENSION:
                    if (c == '\n') {
                        left_ = std::stoull(sizeText_, nullptr, 16);
                        sizeText_.clear();
                        total_ += left_;
                        // The declared size counts before the data: with a limit of 1000, chunks
                        // of 600 and 500 are refused at the second size line.
                        if (total_ > limit) return Result::TOO_LARGE;
                        state_ = left_ == 0 ? State::TRAILER : State::DATA;
                        line_ = 0;
                    } else if (++line_ > trailerLimit) {
                        return Result::BAD;
                    }
                    break;
                case State::DATA: {
                    // Skips the data in one step. With 5 bytes left and 3 at hand, take is 3 and 2
                    // remain for the next call; i moves on by 2 because the loop adds the last
                    // one. This state is entered with left_ above zero, so take is at least 1.
                    const size_t take = static_cast<size_t>(std::min<unsigned long long>(left_, n - i));
                    left_ -= take;
                    i += take - 1;
                    if (left_ == 0) state_ = State::DATA_END;
                    break;
                }
                case State::DATA_END:
                    if (c == '\n') state_ = State::SIZE;
                    break;
                case State::TRAILER:
                    if (c == '\n') {
                        // An empty line ends the body. Bytes after it belong to the next request,
                        // so used stops just past this newline.
                        if (line_ == 0) {
                            used = i + 1;
                            return Result::DONE;
                        }
                        line_ = 0;
                    } else if (c != '\r') {
                        ++line_;
                        if (++trailer_ > trailerLimit) return Result::BAD;
                    }
                    break;
            }
        }
        used = n;
        return Result::MORE;
    }

private:
    enum class State { SIZE, EXTENSION, DATA, DATA_END, TRAILER };
    State state_ = State::SIZE;
    std::string sizeText_;
    unsigned long long left_ = 0, total_ = 0;
    // line_ starts again with each trailer line, while trailer_ runs on over the whole trailer, so
    // many short lines are bounded too.
    size_t line_ = 0, trailer_ = 0;
};

// One whole request as cpp-httplib reads it, and its answer collected for the event loop to send.
class BufferStream : public httplib::Stream {
public:
    // Keeps only pointers and references: the request bytes and both endpoints must outlive the
    // stream.
    BufferStream(const char* data, size_t size, const tcp::endpoint& peer, const tcp::endpoint& local)
        : data_(data), size_(size), peer_(peer), local_(local) {}

    std::string& Output() { return out_; }

    bool is_readable() const override { return pos_ < size_; }
    bool is_writable() const override { return true; }
    // At the end of the request this gives 0, which cpp-httplib takes as the end of the stream;
    // reading a body never waits for the network here.
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, size_ - pos_);
        std::copy_n(data_ + pos_, n, ptr);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Of(peer_, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Of(local_, ip, port); }
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    static void Of(const tcp::endpoint& e, std::string& ip, int& port) {
        ip = e.address().to_string();
        port = e.port();
    }
    const char* data_;
    size_t size_;
    size_t pos_ = 0;
    const tcp::endpoint& peer_;
    const tcp::endpoint& local_;
    std::string out_;
};

}  // namespace

// One event loop per worker thread; connections are dealt out to them in turn and stay on theirs,
// so a request is read, handled and answered on one thread without a hand-over. Requests of the
// routes set aside (long by nature) run on `aside` instead, so as not to hold up their loop.
struct BoundedHttpServer::Loop {
    // Loop 0 also carries the acceptor and the retry timer, so at least one loop is required.
    explicit Loop(int loops) : aside(static_cast<size_t>(loops)) {
        for (int i = 0; i < loops; ++i) {
            ios.push_back(std::make_unique<asio::io_context>(1));
            work.push_back(asio::make_work_guard(*ios.back()));  // run() waits for connections
        }
        acceptor = std::make_unique<tcp::acceptor>(*ios[0]);
        retry = std::make_unique<asio::steady_timer>(*ios[0]);
    }
    ~Loop() {
        aside.join();  // what it runs posts back to the loops, which are still there
        retry.reset();
        acceptor.reset();
        work.clear();
        // Destroying a context destroys its pending handlers and with them the sessions they hold;
        // ~Session then uses the owner's counters, which must still exist.
        ios.clear();  // drops the connections still open
    }
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> retry;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    asio::thread_pool aside;
    size_t next = 0;
};

// One connection; all its handlers run on its loop's thread.
class BoundedHttpServer::Session : public std::enable_shared_from_this<Session> {
public:
    Session(BoundedHttpServer& owner, tcp::socket socket, tcp::endpoint peer, tcp::endpoint local)
        : owner_(owner),
          limits_(owner.limits_),
          socket_(std::move(socket)),
          timer_(socket_.get_executor()),
          peer_(std::move(peer)),
          local_(std::move(local)),
          address_(peer_.address().to_string()) {}

    ~Session() {
        // A refused connection was not counted for its address; releasing it would take away
        // another connection's place.
        if (admitted_) owner_.ReleaseAddress(address_);
        --owner_.open_;
    }

    const std::string& Address() const { return address_; }
    tcp::socket::executor_type Executor() { return socket_.get_executor(); }

    void Start(bool admitted) {
        boost::system::error_code ec;
        // Non-blocking mode makes read_some and write_some report would_block instead of holding
        // up the other connections of the loop.
        socket_.non_blocking(true, ec);
        socket_.set_option(tcp::no_delay(true), ec);
        if (!admitted) return Refuse(503);
        admitted_ = true;
        Arm(Seconds(limits_.headerTimeoutSeconds));
        Advance();
    }

private:
    enum class Phase { HEAD, BODY, ASIDE, WRITE };

    void Arm(Clock::duration within) {
        // A new expiry cancels the earlier wait, but a handler that was already queued still
        // arrives without an error; the generation tells it that it is out of date.
        timer_.expires_after(within);
        timer_.async_wait(
            [self = shared_from_this(), generation = ++generation_](boost::system::error_code ec) {
                if (!ec && generation == self->generation_) self->OnTimeout();
            });
    }

    void OnTimeout() {
        if (closed_) return;
        // The peer has stopped taking the answer, and a second answer cannot be put in the middle
        // of it.
        if (phase_ == Phase::WRITE) return Close();
        if (phase_ == Phase::HEAD && buf_.empty()) return Close();  // idle: no answer owed
        Refuse(408);
    }

    void WaitForBytes() {
        // Only readiness is awaited, so no read buffer is tied up meanwhile. The captured pointer
        // keeps the session alive until the handler has run.
        socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](boost::system::error_code ec) {
            if (self->closed_) return;
            if (ec) return self->Close();
            self->Advance();
        });
    }

    // Takes what the socket has without waiting, up to what one request may hold.
    void ReadAvailable() {
        const size_t cap = limits_.maxHeaderBytes + limits_.maxBodyBytes + 2 * READ_SLICE;
        char slice[READ_SLICE];
        while (buf_.size() < cap) {
            boost::system::error_code ec;
            const size_t n =
                socket_.read_some(asio::buffer(slice, std::min(sizeof slice, cap - buf_.size())), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) return;
            if (ec) {
                // Bytes already received are still worked through; the session closes once it
                // would need more.
                peerClosed_ = true;
                return;
            }
            buf_.append(slice, n);
        }
    }

    // Moves through as many requests as the bytes at hand allow, then waits for more.
    void Advance() {
        ReadAvailable();
        while (!closed_) {
            if (phase_ == Phase::HEAD && !TakeHead()) return;
            if (phase_ != Phase::BODY) return;
            const size_t end = BodyEnd();
            if (closed_) return;
            if (end == std::string::npos) {
                if (peerClosed_) return Close();
                return WaitForBytes();
            }
            if (!Handle(end)) return;  // set aside: it comes back to Send() when done
            if (!Send()) return;
            ReadAvailable();
        }
    }

    // True once a whole, acceptable head is in the buffer.
    bool TakeHead() {
        const size_t end = buf_.find("\r\n\r\n");
        if (end == std::string::npos || end + 4 > limits_.maxHeaderBytes) {
            if (buf_.size() > limits_.maxHeaderBytes) {
                Refuse(431);
            } else if (peerClosed_) {
                Close();
            } else {
                if (!buf_.empty() && !headStarted_) {
                    headStarted_ = true;
                    // The first head counts from the connection's start; later ones from their first byte.
                    if (served_ > 0) Arm(Seconds(limits_.headerTimeoutSeconds));
                }
                WaitForBytes();
            }
            return false;
        }
        headEnd_ = end + 4;
        head_ = CheckHead(buf_, headEnd_, limits_);
        if (head_.status != 0) {
            Refuse(head_.status);
            return false;
        }
        phase_ = Phase::BODY;
        framer_ = ChunkFramer();
        scanned_ = headEnd_;
        continued_ = false;
        // One deadline for the whole body, not renewed as bytes arrive.
        Arm(Seconds(2 * limits_.headerTimeoutSeconds));
        // A client that has sent its whole body along needs no interim answer from here.
        const bool bodyMissing = head_.chunked || buf_.size() < headEnd_ + head_.length;
        if (head_.expect && bodyMissing) {
            boost::system::error_code ec;
            asio::write(socket_, asio::buffer(CONTINUE, sizeof CONTINUE - 1), ec);
            continued_ = !ec;
        }
        return true;
    }

    // Where the request's body ends in the buffer, npos while it has not all arrived.
    size_t BodyEnd() {
        // With a head of 120 bytes and a length of 30, the body ends at 150; bytes beyond that
        // stay in the buffer for the next request.
        if (!head_.chunked)
            return buf_.size() >= headEnd_ + head_.length ? headEnd_ + static_cast<size_t>(head_.length)
                                                          : std::string::npos;
        size_t used = 0;
        // Only bytes not scanned before are fed, since the framer remembers its place.
        const auto r = framer_.Feed(buf_.data() + scanned_, buf_.size() - scanned_, limits_.maxBodyBytes,
                                    limits_.maxHeaderBytes, used);
        scanned_ += used;
        if (r == ChunkFramer::Result::TOO_LARGE) Refuse(413);
        if (r == ChunkFramer::Result::BAD) Refuse(400);
        return r == ChunkFramer::Result::DONE ? scanned_ : std::string::npos;
    }

    // Runs the request in the buffer's first `end` bytes; false when it went to the aside pool.
    bool Handle(size_t end) {
        // With a limit of 100, the 100th request is the last. This is settled before the request
        // runs, because Serve is told about it.
        const bool last = ++served_ >= limits_.keepAliveMaxRequests || owner_.stopping_;
        if (owner_.IsAside(buf_)) {
            // The pool gets its own copy, because buf_ belongs to the loop's thread. Pipelined
            // bytes after the request stay behind in buf_.
            auto request = std::make_shared<std::string>(buf_, 0, end);
            buf_.erase(0, end);
            phase_ = Phase::ASIDE;
            ++generation_;  // no time-out while it runs: the handler bounds its own time
            timer_.cancel();
            asio::post(owner_.loop_->aside, [self = shared_from_this(), request, last] {
                BufferStream stream(request->data(), request->size(), self->peer_, self->local_);
                bool closed = false;
                const bool ok = self->owner_.Serve(stream, last, closed);
                // Session state is changed on the loop's thread only, so the result is posted back
                // before Answer and Send touch it.
                asio::post(self->Executor(),
                           [self, out = std::move(stream.Output()), ok, closed, last]() mutable {
                               self->Answer(std::move(out), ok, closed, last);
                               if (self->Send()) self->Advance();
                           });
            });
            return false;
        }
        BufferStream stream(buf_.data(), end, peer_, local_);
        bool closed = false;
        const bool ok = owner_.Serve(stream, last, closed);
        // Only now, since the stream reads straight from buf_.
        buf_.erase(0, end);
        Answer(std::move(stream.Output()), ok, closed, last);
        return true;
    }

    void Answer(std::string out, bool ok, bool closed, bool last) {
        out_ = std::move(out);
        sent_ = 0;
        // cpp-httplib answers Expect itself; the client already had its 100 from here.
        if (continued_ && out_.rfind(CONTINUE, 0) == 0) sent_ = sizeof CONTINUE - 1;
        closeAfter_ = !ok || closed || last;
        phase_ = Phase::WRITE;
    }

    // Ends in a close, because the rest of the refused request may be unread and the start of a
    // next one could not be found.
    void Refuse(int status) {
        out_ = Refusal(status);
        sent_ = 0;
        closeAfter_ = true;
        phase_ = Phase::WRITE;
        Send();
    }

    // Writes what the socket takes now; true when the answer is out and the next request may
    // follow, false when the connection closed or waits to write the rest.
    bool Send() {
        while (sent_ < out_.size()) {
            boost::system::error_code ec;
            const size_t n = socket_.write_some(asio::buffer(out_.data() + sent_, out_.size() - sent_), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) {
                Arm(Seconds(2 * limits_.headerTimeoutSeconds));  // counted from the last progress
                // Send resumes at sent_; when the rest is out, Advance goes on with requests
                // already in buf_.
                socket_.async_wait(tcp::socket::wait_write,
                                   [self = shared_from_this()](boost::system::error_code ec2) {
                                       if (self->closed_) return;
                                       if (ec2) return self->Close();
                                       if (self->Send()) self->Advance();
                                   });
                return false;
            }
            if (ec) {
                Close();
                return false;
            }
            sent_ += n;
        }
        out_.clear();
        // Gives back the memory of a large answer while the connection is idle.
        out_.shrink_to_fit();
        if (closeAfter_ || owner_.stopping_) {
            Close();
            return false;
        }
        phase_ = Phase::HEAD;
        headStarted_ = false;
        Arm(Seconds(limits_.keepAliveSeconds));
        return true;
    }

    // May be called repeatedly. Handlers still queued see closed_ and return; the session itself,
    // with its place in the counts, goes when the last of them lets go of it.
    void Close() {
        if (closed_) return;
        closed_ = true;
        ++generation_;
        boost::system::error_code ec;
        timer_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
    }

    BoundedHttpServer& owner_;
    const ConnectionLimits& limits_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    tcp::endpoint peer_, local_;
    std::string address_;
    bool admitted_ = false;
    bool closed_ = false;
    bool peerClosed_ = false;
    Phase phase_ = Phase::HEAD;
    bool headStarted_ = false;
    uint64_t generation_ = 0;
    int served_ = 0;
    std::string buf_;  // bytes received and not yet handled
    size_t headEnd_ = 0;
    HeadCheck head_;
    ChunkFramer framer_;
    size_t scanned_ = 0;
    bool continued_ = false;
    std::string out_;
    size_t sent_ = 0;
    bool closeAfter_ = false;
};

// Loop is built before the body corrects limits_, so the minimum of one worker is applied in both
// places.
BoundedHttpServer::BoundedHttpServer(ConnectionLimits limits)
    : limits_(limits), loop_(std::make_unique<Loop>(std::max(1, limits.workers))) {
    limits_.workers = std::max(1, limits_.workers);
    set_payload_max_length(limits_.maxBodyBytes);
}

BoundedHttpServer::~BoundedHttpServer() {
    Shutdown();
}

// Called from the loop threads and from the aside pool, so handlers must bear running in parallel.
bool BoundedHttpServer::Serve(httplib::Stream& stream, bool last, bool& closed) {
    return process_request(stream, last, closed, nullptr);
}

// Tries the resolved addresses in turn and keeps the first that can be bound and listened on. The
// returned port is the bound one, so asking for port 0 gives the port the system chose; -1 means
// none worked.
int BoundedHttpServer::Listen(const std::string& host, int port) {
    if (!loop_) return -1;
    boost::system::error_code ec;
    tcp::resolver resolver(*loop_->ios[0]);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec) return -1;
    for (const auto& entry : found) {
        auto& acceptor = *loop_->acceptor;
        // An earlier attempt may have left the acceptor open, and opening it twice is an error.
        acceptor.close(ec);
        acceptor.open(entry.endpoint().protocol(), ec);
        if (ec) continue;
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        acceptor.bind(entry.endpoint(), ec);
        if (ec) continue;
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) continue;
        return acceptor.local_endpoint(ec).port();
    }
    return -1;
}

// The loops read this list without a lock, so prefixes are to be added before Start.
void BoundedHttpServer::SetAside(const std::string& pathPrefix) {
    aside_.push_back(pathPrefix);
}

bool BoundedHttpServer::IsAside(const std::string& request) const {
    // For "GET /a/b HTTP/1.1" the space is at 3 and the path starts at 4. The comparison is by
    // prefix, so "/a" also takes "/ab".
    const size_t path = request.find(' ') + 1;
    for (const auto& prefix : aside_)
        if (request.compare(path, prefix.size(), prefix) == 0) return true;
    return false;
}

void BoundedHttpServer::Start() {
    if (!loop_ || !loop_->acceptor->is_open() || running_) return;
    // Queued before the threads exist; loop 0 runs it, which keeps the acceptor on one thread.
    asio::post(*loop_->ios[0], [this] { Accept(); });
    running_ = true;
    for (auto& io : loop_->ios)
        loop_->threads.emplace_back([&io] { io->run(); });
}

void BoundedHttpServer::Accept() {
    auto& io = *loop_->ios[loop_->next++ % loop_->ios.size()];
    loop_->acceptor->async_accept(io, [this](boost::system::error_code ec, tcp::socket socket) {
        if (stopping_ || ec == asio::error::operation_aborted) return;
        if (ec) {  // out of descriptors, say: try again shortly rather than spin
            loop_->retry->expires_after(std::chrono::milliseconds(50));
            loop_->retry->async_wait([this](boost::system::error_code e) {
                if (!e) Accept();
            });
            return;
        }
        tcp::endpoint peer = socket.remote_endpoint(ec);
        tcp::endpoint local = socket.local_endpoint(ec);
        // Counted before the session exists, because ~Session takes one off. The count includes
        // this connection: with a maximum of 1000, the 1001st is refused.
        const int open = ++open_;
        auto session = std::make_shared<Session>(*this, std::move(socket), peer, local);
        const bool admitted = open <= limits_.maxConnections && AdmitAddress(session->Address());
        asio::post(session->Executor(), [session, admitted] { session->Start(admitted); });
        Accept();
    });
}

// Must be called from outside the loops and the aside pool, since it waits for their threads to
// end. A second call finds no loop and returns, so the destructor may follow an explicit call.
void BoundedHttpServer::Shutdown() {
    if (!loop_) return;
    // Set before the loops stop, so that answers finished from now on close their connection.
    stopping_ = true;
    // The threads finish the handlers they are in (their answers are written as they end), then
    // the loop and with it every connection goes.
    for (auto& io : loop_->ios)
        io->stop();
    for (auto& t : loop_->threads)
        t.join();
    loop_->threads.clear();
    running_ = false;
    loop_.reset();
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

// Runs on whichever thread drops the last reference to a session, hence the lock. An entry goes
// when its count reaches zero, so addresses without connections do not pile up in the map.
void BoundedHttpServer::ReleaseAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

}  // namespace vexaquz::server
