/*
 * A test builds a server for one fault, checks that it got a port, and points its client at the
 * address. The accepting thread hands each socket to a thread of its own, which reads the request
 * head, acts out the fault and closes the socket. The threads share a stop flag that their loops
 * keep checking; the destructor sets it, then joins the accepting thread before the connection
 * threads.
 */
#pragma once
// Loopback servers that misbehave in one way each, for the HTTP client and everything above it:
// the faults a real network and a real server produce. Plain sockets, one thread for accepting
// and one per connection; every wait is bounded and ends at once when the server stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

enum class Fault {
    Silent,  // accepts, reads, never answers
    Status500,
    Status404,
    Status204,
    Garbage,         // bytes that are not HTTP, then closes
    EndlessBody,     // 200 and a body that never ends
    OneByteASecond,  // a valid response, one byte a second
    RedirectToFile,  // 302 to file:///etc/passwd
    RedirectLoop,    // 302 to itself
    TenMegabytes,    // 200 and a 10 MB body
};

inline const char* faultName(Fault f) {
    switch (f) {
        case Fault::Silent: return "Silent";
        case Fault::Status500: return "Status500";
        case Fault::Status404: return "Status404";
        case Fault::Status204: return "Status204";
        case Fault::Garbage: return "Garbage";
        case Fault::EndlessBody: return "EndlessBody";
        case Fault::OneByteASecond: return "OneByteASecond";
        case Fault::RedirectToFile: return "RedirectToFile";
        case Fault::RedirectLoop: return "RedirectLoop";
        case Fault::TenMegabytes: return "TenMegabytes";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new fault has no name here.
    return "?";
}

class FaultServer {
public:
    explicit FaultServer(Fault fault) : fault_(fault) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The port stays 0, so the system picks a free one and servers can run side by side;
        // getsockname then tells which. If bind or listen fails, port_ stays -1 and ready() is
        // false.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 64) == 0) {
            socklen_t length = sizeof address;
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(address.sin_port);
        }
        // Started in the body, when every member is initialised: the thread uses mutex_ and
        // connections_, which are declared after acceptor_.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~FaultServer() {
        stopping_ = true;
        // Joined first, so no connection can be added while the loop below walks the vector. The
        // connection threads never take mutex_, so joining them under the lock cannot deadlock.
        acceptor_.join();
        std::lock_guard lock(mutex_);
        for (std::thread& t : connections_) t.join();
        close(listener_);
    }
    // The running threads hold `this`, so the object must stay where it is.
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path = "/") const { return origin() + path; }
    // Replies close their connection, so a followed redirect or a retry shows up here as one more.
    int connections() const { return accepted_; }

private:
    // Waits for the socket up to `ms`, or until the server stops; false when it should give up.
    bool waitFor(int fd, short events, int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping_) {
            pollfd p{fd, events, 0};
            // Short slices let a stop be noticed within about 10 ms, however long `ms` is. A
            // hang-up counts as ready: the recv that follows returns what is left, then 0.
            if (poll(&p, 1, 10) > 0) return (p.revents & (POLLERR | POLLNVAL)) == 0;
            if (std::chrono::steady_clock::now() >= until) return false;
        }
        return false;
    }

    void acceptLoop() {
        while (!stopping_) {
            if (!waitFor(listener_, POLLIN, 50)) continue;
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            ++accepted_;
            std::lock_guard lock(mutex_);
            // Finished threads stay in the vector until the destructor joins them. The lambda owns
            // `fd` and closes it on every way out of serve().
            connections_.emplace_back([this, fd] {
                serve(fd);
                close(fd);
            });
        }
    }

    // Reads the request head; the requests of these tests have no body.
    std::string readHead(int fd) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            // The five seconds apply to each piece, not to the whole head. On a timeout or a
            // closed peer the partial head is returned, and serve() still acts out its fault.
            if (!waitFor(fd, POLLIN, 5000)) return head;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return head;
            head.append(buffer, size_t(n));
        }
        return head;
    }

    bool sendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            if (!waitFor(fd, POLLOUT, 5000)) return false;
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone away into an error return instead of a SIGPIPE that would kill the
            // test process.
            ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(size_t(n));
        }
        return true;
    }

    void serve(int fd) {
        // Read even for faults that ignore it: closing a socket with unread bytes can reset the
        // connection and lose the reply.
        std::string head = readHead(fd);
        std::string path = "/";
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 give "/a".
        // Without a space the path stays "/".
        if (auto space = head.find(' '); space != std::string::npos)
            path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        switch (fault_) {
            case Fault::Silent:
                while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return;
            case Fault::Status500: sendAll(fd, response("500 Internal Server Error", "it broke")); return;
            case Fault::Status404: sendAll(fd, response("404 Not Found", "no such page")); return;
            case Fault::Status204: sendAll(fd, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"); return;
            case Fault::Garbage:
                // The length is explicit because the bytes include zeros; without it the string
                // would end at the first one.
                sendAll(fd, std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\0\xff", 20));
                return;
            case Fault::EndlessBody: {
                if (!sendAll(fd,
                             "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n"))
                    return;
                const std::string chunk(64 * 1024, 'x');
                while (!stopping_ && sendAll(fd, chunk)) {
                }
                return;
            }
            case Fault::OneByteASecond: {
                // These are 85 bytes, so the reply takes about 85 seconds, while no gap is much
                // over one second.
                const std::string whole = response("200 OK", "{}");
                for (char c : whole) {
                    if (!sendAll(fd, std::string_view(&c, 1))) return;
                    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                    while (!stopping_ && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    if (stopping_) return;
                }
                return;
            }
            case Fault::RedirectToFile: sendAll(fd, redirect("file:///etc/passwd")); return;
            case Fault::RedirectLoop: sendAll(fd, redirect(origin() + path)); return;
            case Fault::TenMegabytes: {
                // 10,485,760 bytes, exactly 160 chunks of 65,536, so a full run matches the
                // Content-Length.
                const std::size_t size = 10u << 20;
                if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                     std::to_string(size) + "\r\nConnection: close\r\n\r\n"))
                    return;
                const std::string chunk(64 * 1024, 'y');
                for (std::size_t sent = 0; sent < size && !stopping_ && sendAll(fd, chunk); sent += chunk.size()) {
                }
                return;
            }
        }
    }

    static std::string response(const std::string& status, const std::string& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    static std::string redirect(const std::string& location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

    Fault fault_;
    int listener_ = -1;
    int port_ = -1;
    // Atomic because the destructor's thread writes it while the others read it.
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

}  // namespace testsupport
