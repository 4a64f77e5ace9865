#pragma once
// A small HTTP/1.1 server for tests: listens on 127.0.0.1 (a free port), answers each
// request with the canned response of its path, records every request, and closes
// the connection after each answer. It runs on a thread of its own, so it answers
// whatever the test's thread is doing.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::string head;    // request line and header lines
    std::string body;

    // Value of the first header of that name (ASCII case ignored), "" when missing.
    std::string Header(const std::string& name) const;
};

struct CannedResponse {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    std::chrono::milliseconds delay{0};
    // When not 0, the body goes out trickleBytes at a time, one piece every
    // trickleInterval, until it is sent, the client has gone or the server stops.
    std::size_t trickleBytes = 0;
    std::chrono::milliseconds trickleInterval{0};
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;

    // Answers requests whose path (the target before any "?") is path; any other
    // path gets 404.
    void Serve(const std::string& path, const CannedResponse& response);
    // Answers requests for path with these bytes as they are (status line, header
    // lines, body), for answers that break the rules.
    void ServeRaw(const std::string& path, const std::string& answer);
    // Runs on the server's thread for each request, before it is answered.
    void OnRequest(std::function<void(const RecordedRequest&)> hook);

    std::vector<RecordedRequest> Requests() const;
    // True once at least count requests have arrived, false after the time-out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void Run();
    void Answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;  // a request arrived, or stopping
    std::map<std::string, CannedResponse> responses_;
    std::map<std::string, std::string> rawAnswers_;
    std::function<void(const RecordedRequest&)> hook_;
    std::vector<RecordedRequest> requests_;
    bool stopping_ = false;
    std::thread thread_;
};

// A base URL on 127.0.0.1 where nothing listens (a port bound and released again).
std::string UnreachableBaseUrl();

}  // namespace testing_support
