#pragma once
// The HTTP client of the programs (libcurl).
//
// Only http and https are spoken, also across redirects, and an https request is never
// redirected to plain http; https certificates and host names are verified; every
// request has a connect and a total time-out; gzip and deflate bodies are decoded. No
// cookies are kept between requests.
//
// HttpPerformWaiting runs the transfer on a worker thread. Called on the Qt
// application's thread, it keeps processing events while it waits, so windows stay
// alive and other handlers may run inside the call; on any other thread it simply
// blocks.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

struct HttpRequest {
    std::string url;
    std::chrono::seconds connectTimeout{10};
    // 0: no total limit (give lowSpeedTime instead).
    std::chrono::seconds totalTimeout{30};
    // A larger body ends the transfer as a failure (also a body streamed to sink).
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    // The body is held to its Content-Length: one that announces more than
    // maxBodyBytes fails before any of it is taken, and one longer than it announced
    // fails, also where libcurl would stop at the announced length and drop the rest
    // or ignore the length of a chunked answer. Counts the bytes as sent, so it goes
    // with decodeContent false.
    bool refuseExcessBody = false;
    // When given, setting it abandons the transfer (noticed within about a second).
    const std::atomic<bool>* abandon = nullptr;

    // POST sends postData; otherwise the request is a GET.
    bool post = false;
    std::string postData;
    // Extra header lines ("Name: value"); one of a name libcurl sets itself replaces it.
    std::vector<std::string> headers;
    // Empty: libcurl's default agent.
    std::string userAgent;
    // Nothing: the environment's proxy variables apply. "": a direct connection.
    // Otherwise the proxy to use for every host (the environment's exemptions too).
    std::optional<std::string> proxy;
    // Credentials (used when userName is not empty) and a Cookie header (when not empty).
    std::string userName;
    std::string password;
    std::string cookie;
    // Asks for the body from this byte on; an answer without the range fails.
    long long resumeFrom = 0;
    // Offer gzip and deflate and decode them; false asks for the bytes as stored.
    bool decodeContent = true;
    // An answer with status 400 or above fails before its body is taken.
    bool failOnHttpError = false;
    // The transfer fails when it moves under lowSpeedLimit bytes/s for lowSpeedTime
    // (0: no limit).
    std::chrono::seconds lowSpeedTime{0};
    long lowSpeedLimit = 1;
    // When given, the body goes to sink block by block instead of into the response
    // (contentLength: the answer's Content-Length, -1 when unknown); false from the
    // sink ends the transfer as a failure.
    std::function<bool(std::string_view block, long long contentLength)> sink;
};

struct HttpResponse {
    // The transfer ran to its end (whatever the status).
    bool completed = false;
    long status = 0;
    std::string body;
    // What went wrong when the transfer did not complete.
    std::string error;
    // The answer's status line and header lines, as received (also of redirects).
    std::string rawHeaders;

    // Completed with a 2xx status.
    bool Succeeded() const { return completed && status >= 200 && status < 300; }
};

// Runs the request on the calling thread.
HttpResponse HttpPerform(const HttpRequest& request);

// Runs the request on a worker thread while the caller waits (see above).
HttpResponse HttpPerformWaiting(const HttpRequest& request);

// GET of request.url through HttpPerformWaiting: the body as text (raw bytes), or ""
// when the request failed or the status was not 2xx.
std::string HttpGetText(const HttpRequest& request);

}  // namespace common
