#pragma once
// The updater's HTTP routines (libcurl): a download streamed into a file with a
// progress callback, and a request on a worker thread with a time-out while the
// calling thread keeps processing events.
//
// Only http and https are spoken (also across redirects); https is verified. An HTTP
// error status (400 and above) is a failure. Texts are GBK; bodies are raw bytes.

#include "common/http_client.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace updater {

// The largest file a download stores: far beyond any update of this system.
constexpr long long kMaxDownloadBytes = 256LL * 1024 * 1024;

// Progress of a download, after every block: total length (Content-Length of the
// answer, 0 when the server sends none), bytes received so far (counting from the
// start offset when resuming), milliseconds since the transfer began (10 instead of
// 0), bytes received minus the start offset.
using DownloadProgressCallback = std::function<void(int total, int received, int elapsedMs, int receivedThisRun)>;

// Limits and controls of a download.
struct DownloadOptions {
    // The file never grows beyond this; an answer that announces more is refused at once.
    long long maxBytes = kMaxDownloadBytes;
    // A transfer slower than minBytesPerSecond over a whole stallWindow fails.
    long minBytesPerSecond = 1024;
    std::chrono::seconds stallWindow{60};
    // Setting it abandons the download (noticed within about a second).
    const std::atomic<bool>* abandon = nullptr;
    // When given, receives the errno of a failed open or write of the file, and 0 when
    // the file was not the cause of a failure.
    int* fileError = nullptr;
};

// Streams url into directory + fileName (joined directly; the directory ends in "/"
// or "\"). With resume, an existing file is appended to from byte startOffset on
// ("Range: bytes=N-"); a server that ignores the range is a failure, and the file
// keeps the bytes it had. Without resume the file is created or truncated. proxy:
// blank means a direct connection (also ignoring proxy variables of the environment),
// anything else is the proxy for http URLs. Runs on the calling thread; the callback
// is called there. A body longer than its Content-Length fails, and so do the limits
// of options. 0 when the body was stored completely, -1 on any failure (a partial
// file may stay, never beyond the limit).
int HttpDownloadToFile(const std::string& url, const std::string& directory, const std::string& fileName,
                       const DownloadProgressCallback& progress = {}, int startOffset = 0, bool resume = false,
                       const std::string& proxy = "", const DownloadOptions& options = {});

// One request on a worker thread; the calling thread waits (processing events when it
// is the application's thread) for at most timeoutSeconds (0 or less: 90) in all.
// verb: "" or GET, or POST (any case); anything else sends nothing and gives "". The
// default headers Accept, Referer (= url), Accept-Language, Pragma and Cache-Control
// are added unless headers (CR LF separated lines) already hold them (names compared
// ignoring case). POST data goes as application/x-www-form-urlencoded. User name and
// password are used unless blank; cookies are sent as a Cookie header unless blank.
// The body, or "" when the request failed, timed out or the status is not 2xx.
// rawHeaders (when given) receives the response's header lines, also when the body
// is discarded. A worker still running at the time-out is abandoned and ends by
// itself; its answer is discarded.
std::string HttpRequestWithTimeout(const std::string& url, const std::string& verb = "", const std::string& proxy = "",
                                   const std::string& headers = "", const std::string& data = "",
                                   int timeoutSeconds = 90, std::string* rawHeaders = nullptr,
                                   const std::string& user = "", const std::string& password = "",
                                   const std::string& cookies = "");

// The request that HttpRequestWithTimeout makes of these arguments (its default
// headers added), for a caller that wants the whole response or to abandon the
// request; nothing for a verb it refuses.
std::optional<common::HttpRequest> TimedRequest(const std::string& url, const std::string& verb = "",
                                                const std::string& proxy = "", const std::string& headers = "",
                                                const std::string& data = "", int timeoutSeconds = 90,
                                                const std::string& user = "", const std::string& password = "",
                                                const std::string& cookies = "");

// Parts of a URL: the host in lower case (the port cut off unless keepPort), the path
// with its query ("/" when none), and the port (80 when none is written; 443 for an
// https URL without one).
std::string UrlHost(const std::string& url, bool keepPort = false);
std::string UrlPath(const std::string& url);
int UrlPort(const std::string& url);

}  // namespace updater
