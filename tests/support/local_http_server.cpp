/*
 * Runs a loopback HTTP server on one background thread: Run polls the listening socket every 50 ms
 * and hands each accepted connection to Answer, one at a time. Answer reads the request, looks up
 * a raw or canned answer by path, calls the hook, records the request and writes the reply, and
 * Run then closes the connection. The test threads and the server thread share the maps, the hook,
 * the recorded requests and the stopping flag under mutex_. changed_ wakes waiters both when a
 * request is recorded and when the destructor sets stopping_.
 */
#include "tests/support/local_http_server.h"

#include "platform/gbk_case.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace testing_support {
namespace {

// One MiB cap on a request's head or body; past it ReadMore fails and the connection is dropped
// unanswered.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

// A listening socket on 127.0.0.1 with a free port, or -1.
int Listen(int* port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port lets bind pick a free one, and getsockname reads back which it chose.
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// Reads more bytes into buffer; false on end, error or two seconds of silence.
bool ReadMore(int connection, std::string& buffer)
{
    pollfd ready{connection, POLLIN, 0};
    // A timeout of 2000 ms or a poll error ends the read, so a silent client cannot hold the
    // single server thread for good.
    if (poll(&ready, 1, 2000) <= 0) {
        return false;
    }
    char chunk[4096];
    const ssize_t count = read(connection, chunk, sizeof chunk);
    if (count <= 0) {
        return false;
    }
    buffer.append(chunk, static_cast<size_t>(count));
    return buffer.size() <= kMaxRequestBytes;
}

bool ReadRequest(int connection, RecordedRequest& request)
{
    std::string data;
    std::size_t headEnd;
    // Reads until the blank line that ends the head appears; bytes read past it start the body.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadMore(connection, data)) {
            return false;
        }
    }
    request.head = data.substr(0, headEnd);
    // The request line is "method target version": "GET /a?b=1 HTTP/1.1" gives method "GET" and
    // target "/a?b=1".
    const std::size_t firstBlank = request.head.find(' ');
    const std::size_t secondBlank = request.head.find(' ', firstBlank + 1);
    if (firstBlank == std::string::npos || secondBlank == std::string::npos) {
        return false;
    }
    request.method = request.head.substr(0, firstBlank);
    request.target = request.head.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    // A missing or non-numeric Content-Length gives 0, so the body is whatever arrived with the
    // head.
    const std::size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < length) {
        if (!ReadMore(connection, request.body)) {
            return false;
        }
    }
    return true;
}

// False when the client has gone.
bool WriteAll(int connection, const std::string& data)
{
    std::size_t written = 0;
    while (written < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process.
        const ssize_t count = send(connection, data.data() + written, data.size() - written, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const
{
    const std::string wanted = name + ":";
    // The first CRLF ends the request line, so matching starts at the header lines. Example:
    // "content-length:  12" asked for as Content-Length gives "12".
    std::size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos) {
        lineStart += 2;
        // The last line has no CRLF after it, because head stops before the blank line.
        const std::size_t lineEnd = std::min(head.find("\r\n", lineStart), head.size());
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        if (platform::GbkEqualsIgnoreAsciiCase(std::string_view(line).substr(0, wanted.size()), wanted)) {
            const std::size_t valueStart = line.find_first_not_of(' ', wanted.size());
            return valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        lineStart = lineEnd < head.size() ? lineEnd : std::string::npos;
    }
    return "";
}

LocalHttpServer::LocalHttpServer()
{
    listener_ = Listen(&port_);
    if (listener_ >= 0) {
        thread_ = std::thread(&LocalHttpServer::Run, this);
    }
}

LocalHttpServer::~LocalHttpServer()
{
    {
        // stopping_ changes under the lock, and notify_all ends a delay or trickle wait at once
        // instead of at its timeout.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joining before the listener is closed keeps Run from polling a closed descriptor.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        close(listener_);
    }
}

std::string LocalHttpServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LocalHttpServer::Serve(const std::string& path, const CannedResponse& response)
{
    std::lock_guard lock(mutex_);
    responses_[path] = response;
}

void LocalHttpServer::ServeRaw(const std::string& path, const std::string& answer)
{
    std::lock_guard lock(mutex_);
    rawAnswers_[path] = answer;
}

void LocalHttpServer::OnRequest(std::function<void(const RecordedRequest&)> hook)
{
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

std::vector<RecordedRequest> LocalHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LocalHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // Wakes on each recorded request and on stopping, but only the count decides the result.
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void LocalHttpServer::Run()
{
    for (;;) {
        {
            // Checked between polls, so a stop takes effect within about 50 ms, or once the
            // current answer ends.
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
        }
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) {
            continue;
        }
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            // Connections are served one at a time, so a slow answer delays the next accept.
            Answer(connection);
            close(connection);
        }
    }
}

void LocalHttpServer::Answer(int connection)
{
    RecordedRequest request;
    if (!ReadRequest(connection, request)) {
        return;
    }
    CannedResponse response{404, "not found", {}, {}};
    std::string raw;
    std::function<void(const RecordedRequest&)> hook;
    {
        std::lock_guard lock(mutex_);
        // The query is dropped before lookup, so "/x?a=1" finds "/x". A raw answer wins over a
        // canned one, but the delay still comes from the canned entry.
        const std::string path = request.target.substr(0, request.target.find('?'));
        const auto found = responses_.find(path);
        if (found != responses_.end()) {
            response = found->second;
        }
        const auto foundRaw = rawAnswers_.find(path);
        if (foundRaw != rawAnswers_.end()) {
            raw = foundRaw->second;
        }
        hook = hook_;
    }
    // Outside the lock, so the hook may call Serve or Requests.
    if (hook) {
        hook(request);
    }
    {
        std::unique_lock lock(mutex_);
        // Recorded before the delay, so WaitForRequests sees the request while its answer is still
        // held back.
        requests_.push_back(request);
        changed_.notify_all();
        // A delayed answer gives up early when the server stops.
        if (changed_.wait_for(lock, response.delay, [&] { return stopping_; })) {
            return;
        }
    }
    if (!raw.empty()) {
        WriteAll(connection, raw);
        return;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " Canned\r\n";
    answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
    for (const std::string& header : response.headers) {
        answer += header + "\r\n";
    }
    if (response.trickleBytes == 0) {
        WriteAll(connection, answer + "\r\n" + response.body);
        return;
    }
    bool going = WriteAll(connection, answer + "\r\n");
    // Example: a 10-byte body at 4 bytes goes out as 4, 4 and 2, with a trickleInterval wait after
    // every piece, the last one included.
    for (std::size_t sent = 0; going && sent < response.body.size(); sent += response.trickleBytes) {
        going = WriteAll(connection, response.body.substr(sent, response.trickleBytes));
        std::unique_lock lock(mutex_);
        going = going && !changed_.wait_for(lock, response.trickleInterval, [&] { return stopping_; });
    }
}

std::string UnreachableBaseUrl()
{
    // Falls back to port 1 when no socket can be had.
    int port = 0;
    const int fd = Listen(&port);
    if (fd < 0) {
        return "http://127.0.0.1:1";
    }
    close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace testing_support
