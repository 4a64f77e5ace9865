/*
 * Builds the updater's HTTP requests through common::HttpRequest. One is a download that writes
 * each received block into a file and reports progress; the other is a timed request whose default
 * headers are added only where the caller's header text lacks them. Both share the user-agent text
 * and the proxy rule of ProxyFor. The response is reduced to 0/-1 or to the body, and the URL
 * helpers split a URL by plain text search.
 */
#include "updater/updater_http.h"

#include "common/http_client.h"
#include "platform/gbk_case.h"
#include "platform/native_path.h"
#include "platform/writable_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

namespace updater {

namespace {

using platform::GbkAsciiLower;

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
constexpr int kDefaultTimeoutSeconds = 90;

// True also for an empty text, since all_of holds over no characters; only spaces count, not tabs.
bool Blank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Blank: a direct connection, also ignoring the environment's proxy variables.
// Otherwise the proxy serves http URLs only, as the proxy text names an http proxy.
std::optional<std::string> ProxyFor(const std::string& url, const std::string& proxy)
{
    if (Blank(proxy) || GbkAsciiLower(url.substr(0, 7)) != "http://") {
        return std::string();
    }
    return proxy;
}

// Values beyond the int range are pinned to INT_MIN or INT_MAX instead of wrapping.
int Clamp32(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The header lines of a CR LF separated text, empty lines dropped.
std::vector<std::string> HeaderLines(const std::string& text)
{
    // Example: "A: 1\r\n\r\nB: 2" gives "A: 1" and "B: 2", and an empty text gives no lines.
    // Looping while start <= size keeps a last line without CR LF; start = size + 2 then ends the
    // loop.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 2;
    }
    return lines;
}

bool HasHeader(const std::vector<std::string>& lines, const std::string& name)
{
    // Compares the first name-length-plus-one characters, lower-cased, with "name:", so
    // "Accept-Language: x" does not count as Accept, and "Accept : x" matches nothing.
    const std::string wanted = GbkAsciiLower(name) + ":";
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return GbkAsciiLower(line.substr(0, wanted.size())) == wanted; });
}

}  // namespace

int HttpDownloadToFile(const std::string& url, const std::string& directory, const std::string& fileName,
                       const DownloadProgressCallback& progress, int startOffset, bool resume, const std::string& proxy,
                       const DownloadOptions& options)
{
    int ignoredError = 0;
    // fileError refers to the caller's int when one is given, and to a local otherwise, so the
    // code below can always set it; it stays 0 for failures the file did not cause.
    int& fileError = options.fileError != nullptr ? *options.fileError : ignoredError;
    fileError = 0;
    platform::WritableFile file = platform::WritableFile::Open(platform::FsPath(directory + fileName), resume);
    if (!file.IsOpen()) {
        fileError = errno;
        return -1;
    }
    common::HttpRequest request;
    request.url = url;
    request.totalTimeout = std::chrono::seconds(0);
    request.lowSpeedTime = options.stallWindow;
    request.lowSpeedLimit = options.minBytesPerSecond;
    request.abandon = options.abandon;
    request.proxy = ProxyFor(url, proxy);
    request.userAgent = kUserAgent;
    // The archive is stored as the server holds it, so its MD5 can be checked.
    request.decodeContent = false;
    request.headers = {"Accept: */*", "Accept-Language: zh-cn",
                       "User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)"};
    request.failOnHttpError = true;
    // A negative startOffset counts as 0, and without resume the offset is 0 whatever startOffset
    // says.
    const long long offset = resume ? std::max(startOffset, 0) : 0;
    request.resumeFrom = offset;
    if (offset > options.maxBytes) {
        return -1;
    }
    // The body may carry only what is left below maxBytes, so offset plus body stays within the
    // limit: at 256 MiB and offset 1000, at most 256 MiB minus 1000 bytes are accepted.
    request.maxBodyBytes = static_cast<std::size_t>(options.maxBytes - offset);
    request.refuseExcessBody = true;
    long long received = offset;
    const auto started = std::chrono::steady_clock::now();
    // Runs once per block; returning false on a failed write stops the transfer, with that write's
    // errno kept. received counts from the offset: 500 new bytes at offset 1000 report 1500
    // received and 500 this run.
    request.sink = [&](std::string_view block, long long contentLength) {
        if (!file.Write(block)) {
            fileError = errno;
            return false;
        }
        received += static_cast<long long>(block.size());
        if (progress) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                    .count();
            // A negative content length is reported as 0, and an elapsed time of 0 ms as 10,
            // keeping the reported time above zero.
            progress(Clamp32(std::max(contentLength, 0LL)), Clamp32(received), Clamp32(elapsed == 0 ? 10 : elapsed),
                     Clamp32(received - offset));
        }
        return true;
    };
    const common::HttpResponse response = common::HttpPerform(request);
    return response.Succeeded() ? 0 : -1;
}

std::optional<common::HttpRequest> TimedRequest(const std::string& url, const std::string& verb,
                                                const std::string& proxy, const std::string& headers,
                                                const std::string& data, int timeoutSeconds, const std::string& user,
                                                const std::string& password, const std::string& cookies)
{
    // Only an empty verb, GET or POST, in any case, passes; anything else yields nothing.
    const std::string method = GbkAsciiLower(verb);
    if (!method.empty() && method != "get" && method != "post") {
        return std::nullopt;
    }
    common::HttpRequest request;
    request.url = url;
    request.totalTimeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds);
    // The connect time-out is cut to the total, so a 5-second request never waits longer than 5
    // seconds to connect.
    request.connectTimeout = std::min(request.connectTimeout, request.totalTimeout);
    request.proxy = ProxyFor(url, proxy);
    request.userAgent = kUserAgent;
    request.headers = HeaderLines(headers);
    std::vector<std::string>& lines = request.headers;
    // The presence checks look only at a copy of the caller's own lines, never at the defaults
    // appended below.
    const std::vector<std::string> given = lines;
    if (!HasHeader(given, "Accept")) {
        lines.push_back(
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*");
    }
    if (!HasHeader(given, "Referer")) {
        lines.push_back("Referer: " + url);
    }
    if (!HasHeader(given, "Accept-Language")) {
        lines.push_back("Accept-Language: zh-cn");
    }
    if (!HasHeader(given, "Pragma")) {
        lines.push_back("Pragma: no-cache");
    }
    if (!HasHeader(given, "Cache-Control")) {
        lines.push_back("Cache-Control: no-cache");
    }
    if (method == "post") {
        request.post = true;
        request.postData = data;
        if (!data.empty()) {
            lines.push_back("Content-Type: application/x-www-form-urlencoded");
        }
        lines.push_back("Expect:");  // no 100-continue round trip
    }
    // Credentials are set when either one is non-blank; the blank one goes as an empty string.
    if (!Blank(user) || !Blank(password)) {
        request.userName = Blank(user) ? "" : user;
        request.password = Blank(password) ? "" : password;
    }
    // Cookies are trimmed of spaces at both ends, so "  a=1; b=2 " becomes "a=1; b=2"; an empty or
    // all-space text sends no cookie.
    const auto first = cookies.find_first_not_of(' ');
    if (first != std::string::npos) {
        request.cookie = cookies.substr(first, cookies.find_last_not_of(' ') - first + 1);
    }
    return request;
}

std::string HttpRequestWithTimeout(const std::string& url, const std::string& verb, const std::string& proxy,
                                   const std::string& headers, const std::string& data, int timeoutSeconds,
                                   std::string* rawHeaders, const std::string& user, const std::string& password,
                                   const std::string& cookies)
{
    const std::optional<common::HttpRequest> request =
        TimedRequest(url, verb, proxy, headers, data, timeoutSeconds, user, password, cookies);
    if (!request) {
        return "";
    }
    common::HttpResponse response = common::HttpPerformWaiting(*request);
    // Header lines are handed out even when the body is dropped because the request failed.
    if (rawHeaders != nullptr) {
        *rawHeaders = response.rawHeaders;
    }
    return response.Succeeded() ? std::move(response.body) : std::string();
}

std::string UrlHost(const std::string& url, bool keepPort)
{
    std::size_t start = 0;
    if (const auto at = url.find("http://"); at != std::string::npos) {
        start = at + 7;
    } else if (const auto secure = url.find("https://"); secure != std::string::npos) {
        start = secure + 8;
    }
    std::string host = url.substr(start, url.find('/', start) - start);
    if (!keepPort) {
        host = host.substr(0, host.find(':'));
    }
    return GbkAsciiLower(host);
}

std::string UrlPath(const std::string& url)
{
    const std::string host = UrlHost(url);
    const auto at = GbkAsciiLower(url).find(host);
    const auto slash = url.find('/', at == std::string::npos ? 0 : at);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

int UrlPort(const std::string& url)
{
    const std::string host = UrlHost(url, true);
    const auto colon = host.find(':');
    if (colon == std::string::npos) {
        return url.find("http://") == std::string::npos && url.find("https://") != std::string::npos ? 443 : 80;
    }
    return std::atoi(host.c_str() + colon + 1);
}

}  // namespace updater
