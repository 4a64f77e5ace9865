#pragma once
// The HTTP client of the programs (libcurl).
//
// Only http and https are spoken, also across redirects; https certificates and host
// names are verified; every request has a connect and a total time-out; gzip and
// deflate bodies are decoded. No cookies are kept between requests.
//
// HttpPerformWaiting runs the transfer on a worker thread. Called on the Qt
// application's thread, it keeps processing events while it waits, so windows stay
// alive and other handlers may run inside the call; on any other thread it simply
// blocks.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

struct HttpRequest {
    std::string url;
    std::chrono::seconds connectTimeout{10};
    std::chrono::seconds totalTimeout{30};
    // A larger body ends the transfer as a failure.
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    // When given, setting it abandons the transfer (noticed within about a second).
    const std::atomic<bool>* abandon = nullptr;
};

struct HttpResponse {
    // The transfer ran to its end (whatever the status).
    bool completed = false;
    long status = 0;
    std::string body;
    // What went wrong when the transfer did not complete.
    std::string error;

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
