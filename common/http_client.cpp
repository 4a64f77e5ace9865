/*
 * Runs one HTTP or HTTPS request through a libcurl easy handle and gathers the status, raw headers
 * and body into an HttpResponse. ConfigureHandle and ConfigureExtras apply the options, and all of
 * them must succeed before the transfer starts. During the transfer, the header callback records
 * each answer's Content-Length in a shared BodySink, and the body callback checks that length and
 * the byte limit before appending or streaming the bytes. HttpPerformWaiting runs the transfer on
 * a worker thread when called on the application's thread, and HttpGetText keeps only a successful
 * body.
 */
#include "common/http_client.h"

#include <curl/curl.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <memory>
#include <system_error>
#include <thread>

namespace common {

namespace {

// State shared by the header, body and debug callbacks of one transfer. It lives on HttpPerform's
// stack for the whole transfer.
struct BodySink {
    std::string* body;
    std::size_t limit;
    CURL* curl = nullptr;
    // When this points at a non-empty function, accepted bytes go to it instead of body, along
    // with libcurl's total length (-1 when unknown). A false answer ends the transfer.
    const std::function<bool(std::string_view, long long)>* stream = nullptr;
    std::string* rawHeaders = nullptr;
    bool refuseExcess = false;
    // The Content-Length header of the answer being received; -1 when it has none.
    long long announced = -1;
    std::size_t received = 0;
    // Why the body was refused; "" while it is not.
    const char* refusal = "";
};

constexpr const char* kBodyTooLarge = "the body is larger than allowed";
constexpr const char* kBodyBeyondLength = "the body is longer than its Content-Length";

// The reason to refuse the body once it has reached sink->received bytes, or "".
const char* BodyRefusal(const BodySink& sink)
{
    // With refuseExcess, a Content-Length above the limit refuses the body at its first bytes:
    // with limit 1000 and length 5000, a first chunk of 100 bytes is already refused. Without
    // refuseExcess, only received bytes above the limit count.
    const bool announcedTooLarge =
        sink.refuseExcess && sink.announced >= 0 && static_cast<unsigned long long>(sink.announced) > sink.limit;
    if (sink.received > sink.limit || announcedTooLarge) {
        return kBodyTooLarge;
    }
    if (sink.refuseExcess && sink.announced >= 0 && sink.received > static_cast<std::size_t>(sink.announced)) {
        return kBodyBeyondLength;
    }
    return "";
}

size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    // received grows before the check, so the chunk that crosses the limit is refused rather than
    // appended. Streamed bytes count toward the limit too.
    sink->received += bytes;
    // The first reason found is kept, including one already set by NoteDroppedExcess.
    if (*sink->refusal == '\0') {
        sink->refusal = BodyRefusal(*sink);
    }
    if (*sink->refusal != '\0') {
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    if (sink->stream != nullptr && *sink->stream) {
        curl_off_t length = -1;
        curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return (*sink->stream)(std::string_view(data, bytes), static_cast<long long>(length)) ? bytes : 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

// Notes the Content-Length of each answer (a status line starts the next answer).
void NoteAnnouncedLength(BodySink& sink, std::string_view line)
{
    constexpr std::string_view kName = "content-length:";
    // A status line resets the length, so a Content-Length from an earlier answer, such as a
    // redirect, does not apply to the next one.
    if (line.size() >= 5 && curl_strnequal(line.data(), "HTTP/", 5) != 0) {
        sink.announced = -1;
    } else if (line.size() > kName.size() && curl_strnequal(line.data(), kName.data(), kName.size()) != 0) {
        line.remove_prefix(kName.size());
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        long long length = -1;
        // from_chars reads the leading digits and stops at the CR LF: "Content-Length: 512\r\n"
        // gives 512. A value without digits leaves the length unchanged.
        if (std::from_chars(line.data(), line.data() + line.size(), length).ec == std::errc()) {
            sink.announced = length;
        }
    }
}

size_t AppendHeader(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    sink->rawHeaders->append(data, size * count);
    NoteAnnouncedLength(*sink, std::string_view(data, size * count));
    return size * count;
}

// libcurl stops reading at the announced length and drops what came beyond it in the
// same read, telling only its debug output ("Excess found ..."); that refuses the body.
int NoteDroppedExcess(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    constexpr std::string_view kNotice = "Excess found";
    // Only informational text lines that start with the notice match; libcurl produces them only
    // with CURLOPT_VERBOSE on.
    if (type == CURLINFO_TEXT && std::string_view(data, size).substr(0, kNotice.size()) == kNotice) {
        static_cast<BodySink*>(user)->refusal = kBodyBeyondLength;
    }
    return 0;
}

// libcurl calls this progress callback repeatedly during the transfer, so another thread that sets
// the flag stops the transfer at the next call.
int CheckAbandon(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* abandon = static_cast<const std::atomic<bool>*>(user);
    return abandon->load() ? 1 : 0;  // non-zero ends the transfer
}

long Milliseconds(std::chrono::seconds seconds)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(seconds).count());
}

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The request's optional parts: method, headers, agent, proxy, credentials, cookie,
// range, error status and low-speed limit.
bool ConfigureExtras(CURL* curl, const HttpRequest& request, HeaderList& headers)
{
    for (const std::string& line : request.headers) {
        curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
        if (extended == nullptr) {
            return false;
        }
        // Once the list exists, curl_slist_append returns the same head pointer that headers
        // already holds. Releasing first keeps reset from freeing the list it is handed. On
        // failure, the list built so far stays owned by headers.
        headers.release();
        headers.reset(extended);
    }
    // POSTFIELDS switches the handle from the GET set earlier in ConfigureHandle to POST. libcurl
    // does not copy these bytes, so postData must stay alive until the transfer ends.
    const bool post =
        !request.post || (curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                                           static_cast<curl_off_t>(request.postData.size())) == CURLE_OK &&
                          curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.postData.c_str()) == CURLE_OK);
    return post && (!headers || curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK) &&
           (request.userAgent.empty() ||
            curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str()) == CURLE_OK) &&
           (!request.proxy || curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy->c_str()) == CURLE_OK) &&
           (!request.proxy || request.proxy->empty() || curl_easy_setopt(curl, CURLOPT_NOPROXY, "") == CURLE_OK) &&
           (request.userName.empty() ||
            (curl_easy_setopt(curl, CURLOPT_USERNAME, request.userName.c_str()) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str()) == CURLE_OK)) &&
           (request.cookie.empty() || curl_easy_setopt(curl, CURLOPT_COOKIE, request.cookie.c_str()) == CURLE_OK) &&
           (request.resumeFrom <= 0 || curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE,
                                                        static_cast<curl_off_t>(request.resumeFrom)) == CURLE_OK) &&
           (!request.failOnHttpError || curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK) &&
           (request.lowSpeedTime.count() <= 0 ||
            (curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(request.lowSpeedLimit, 1L)) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.lowSpeedTime.count())) ==
                 CURLE_OK));
}

// Applies the request's options. False when any cannot be set; the request is then
// not made, so it never runs without its protocol, certificate or time-out limits.
bool ConfigureHandle(CURL* curl, const HttpRequest& request, BodySink* sink, char* errorBuffer, HeaderList& headers)
{
    // An empty encoding list offers every encoding libcurl decodes (gzip, deflate).
    // A request begun over https is never redirected to plain http.
    const bool secure = curl_strnequal(request.url.c_str(), "https://", 8) != 0;
    // The && chain stops at the first option libcurl refuses. Redirects are followed at most 5
    // times, and the peer certificate and host name are always checked.
    return curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout)) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeout)) == CURLE_OK &&
           (!request.decodeContent || curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK) &&
           curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendHeader) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_HEADERDATA, sink) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
           ConfigureExtras(curl, request, headers) &&
           (!request.refuseExcessBody ||
            (curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, NoteDroppedExcess) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_DEBUGDATA, sink) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L) == CURLE_OK)) &&
           (request.abandon == nullptr || (curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckAbandon) == CURLE_OK &&
                                           curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.abandon) == CURLE_OK &&
                                           curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK));
}

}  // namespace

HttpResponse HttpPerform(const HttpRequest& request)
{
    HttpResponse response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        response.error = "the HTTP library could not be initialised";
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = "";
    // The sink points into response and request, and both outlive curl_easy_perform below.
    BodySink sink{&response.body, request.maxBodyBytes, curl.get(), &request.sink, &response.rawHeaders};
    sink.refuseExcess = request.refuseExcessBody;
    HeaderList headers(nullptr, curl_slist_free_all);
    if (!ConfigureHandle(curl.get(), request, &sink, errorBuffer, headers)) {
        response.error = errorBuffer[0] ? errorBuffer : "the request could not be prepared";
        return response;
    }
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK || *sink.refusal != '\0') {
        // A refusal takes precedence over libcurl's text. A refusal in AppendBody shows only as a
        // write error, and NoteDroppedExcess can refuse while the transfer still reports success.
        response.error = *sink.refusal != '\0' ? sink.refusal : errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        // A failed or refused transfer returns no partial body and is not marked completed.
        response.body.clear();
        return response;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    response.completed = true;
    return response;
}

HttpResponse HttpPerformWaiting(const HttpRequest& request)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application, or off the application's thread, there is no event loop to keep
    // serving, so the call simply blocks.
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        return HttpPerform(request);
    }
    HttpResponse response;
    QEventLoop loop;
    std::thread worker;
    try {
        // The worker writes response while this thread only runs the loop; the join below
        // completes that write before response is returned.
        worker = std::thread([&response, &request, &loop] {
            response = HttpPerform(request);
            // Posted: the loop's thread leaves exec() when it gets to it. The loop
            // outlives the worker, which is joined before the loop is destroyed.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error& error) {
        response.error = std::string("no worker thread: ") + error.what();
        return response;
    }
    // This thread keeps processing its events while the worker transfers.
    loop.exec();
    // exec() also returns when the application quits; the transfer is bounded by its
    // time-outs, so waiting for it here ends.
    worker.join();
    return response;
}

std::string HttpGetText(const HttpRequest& request)
{
    HttpResponse response = HttpPerformWaiting(request);
    // Any failure by Succeeded()'s measure gives an empty text, so an empty body and a failure
    // look alike.
    return response.Succeeded() ? std::move(response.body) : std::string();
}

}  // namespace common
