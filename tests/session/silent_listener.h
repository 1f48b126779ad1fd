#pragma once
// A peer on 127.0.0.1 that never accepts a connection: its listening socket
// has a backlog of 0, which connections of its own fill, so the next
// connection attempt hangs until the caller gives up.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testsupport {

class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 0);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        for (int& f : fill_) {
            f = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(f, F_SETFL, O_NONBLOCK);
            ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
    }
    ~SilentListener() {
        for (int f : fill_) ::close(f);
        ::close(fd_);
    }
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    int fill_[3] = {-1, -1, -1};
    uint16_t port_ = 0;
};

}  // namespace testsupport
