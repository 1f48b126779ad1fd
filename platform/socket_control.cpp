#include "platform/socket_control.h"

// Placeholder until the QTcpSocket backend lands.
namespace platform {

struct SocketControl::Impl {};

SocketControl::SocketControl(Container&, std::string name) : impl_(std::make_unique<Impl>()), name_(std::move(name)) {}
SocketControl::~SocketControl() = default;
void SocketControl::connect() { fail(FailureKind::Network, name_ + ": no socket backend"); }
void SocketControl::close() {}
int SocketControl::state() const { return sckClosed; }
void SocketControl::sendData(const Bytes&) { fail(FailureKind::Network, name_ + ": not connected"); }
Bytes SocketControl::getData(long) { return {}; }
long SocketControl::bytesReceived() const { return 0; }

}  // namespace platform
